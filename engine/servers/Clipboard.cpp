/*
 * Keeps one process-wide text and one replaceable backend, writing to both and reading the backend
 * first.
 */
#include "engine/servers/Clipboard.h"

#include <utility>

namespace engine::Clipboard {

namespace {
struct State {
    std::string local;
    Backend backend;
};
State& S() {
    static State* s = new State(); // never destroyed: drivers register from static initialisers
    return *s;
}
} // namespace

Backend RegisterBackend(Backend backend) { return std::exchange(S().backend, backend); }

void Set(const std::string& text) {
    S().local = text;
    if (S().backend.Set) S().backend.Set(text);
}

std::string Get() {
    std::string text;
    // Only a false answer falls back to the local copy; a true one with empty text is returned as
    // is.
    if (S().backend.Get && S().backend.Get(text)) return text;
    return S().local;
}

bool Has() { return !Get().empty(); }

} // namespace engine::Clipboard
