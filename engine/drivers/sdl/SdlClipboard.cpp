// The clipboard through SDL while SDL video runs (window and offscreen displays).
#include <SDL.h>

#include "engine/servers/Clipboard.h"

namespace engine {

namespace {
bool HaveVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SetText(const std::string& text) { return HaveVideo() && SDL_SetClipboardText(text.c_str()) == 0; }

bool GetText(std::string& text) {
    if (!HaveVideo() || !SDL_HasClipboardText()) return false;
    char* raw = SDL_GetClipboardText();
    text = raw ? raw : "";
    SDL_free(raw);
    return true;
}

const bool gRegistered = [] {
    Clipboard::RegisterBackend({&SetText, &GetText});
    return true;
}();
} // namespace

} // namespace engine
