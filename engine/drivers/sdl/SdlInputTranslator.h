#pragma once
// Turns SDL2 events into engine input events. Pure over its inputs apart from the small state SDL
// does not repeat in every event (held modifiers, held buttons, the last pointer position).
#include <vector>

#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"

namespace engine {

class Image;

class SdlInputTranslator {
public:
    // The engine events for one SDL_Event (none for events that carry no input). A wheel step gives
    // a press and a release; text input gives one key event per typed character.
    std::vector<Ref<InputEvent>> Translate(const void* sdlEvent);

    // Pointer positions arrive in window pixels; events carry logical units (pixels / factor).
    void SetContentScale(float factor) { _scale = factor > 0 ? factor : 1; }
    float ContentScale() const { return _scale; }

    // The key at an SDL scancode's position on a US layout.
    static Key PhysicalFromScancode(int scancode);
    // The key an SDL keycode means under the current layout (the scancode serves keys SDL has no
    // character for).
    static Key KeycodeFromSdl(int sdlKeycode, int scancode);

    // A copy of the image as an SDL_Surface with RGBA bytes (for colour cursors), or null for an
    // empty image; the caller frees it with SDL_FreeSurface.
    static void* CursorSurfaceFromImage(const Image& image);

    // Routes the display's native events through one translator into Input, and shows the GUI's
    // cursor shapes: the custom image set for a shape, otherwise SDL's system cursor. Safe to call more than once.
    static void Install();
    static SdlInputTranslator& Instance();

private:
    float _scale = 1;
    int _buttonMask = 0;
    Vector2 _mouse;
    bool _shift = false, _ctrl = false, _alt = false, _meta = false;
};

} // namespace engine
