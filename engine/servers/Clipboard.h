#pragma once
// The system clipboard: SDL's when a window exists, an in-process one otherwise (tests, null mode).
#include <string>

namespace engine::Clipboard {
void Set(const std::string& text);
std::string Get();
bool Has();
} // namespace engine::Clipboard
