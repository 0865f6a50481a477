#pragma once
// The system clipboard: the display driver's while it has one, an in-process one otherwise (tests,
// null mode). Every text set is also kept in process, so Get answers it when the driver has none.
#include <string>

namespace engine::Clipboard {
void Set(const std::string& text);
std::string Get();
bool Has();

// What a display driver provides; it registers itself from a static initialiser in its own source.
// Each call answers false when the driver cannot serve it now (no video), and the local text serves.
struct Backend {
    bool (*Set)(const std::string& text) = nullptr;
    bool (*Get)(std::string& text) = nullptr;
};
// Returns the backend it replaces.
Backend RegisterBackend(Backend backend);
} // namespace engine::Clipboard
