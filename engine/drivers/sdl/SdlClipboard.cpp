#include <SDL.h>

#include "engine/servers/Clipboard.h"

namespace engine::Clipboard {

namespace {
std::string& Local() {
    static std::string text;
    return text;
}
bool HaveVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Set(const std::string& text) {
    Local() = text;
    if (HaveVideo()) SDL_SetClipboardText(text.c_str());
}

std::string Get() {
    if (HaveVideo() && SDL_HasClipboardText()) {
        char* raw = SDL_GetClipboardText();
        std::string text = raw ? raw : "";
        SDL_free(raw);
        return text;
    }
    return Local();
}

bool Has() { return !Get().empty(); }

} // namespace engine::Clipboard
