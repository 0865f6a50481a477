/*
 * Turns SDL events into engine input events and puts the GUI's cursor shapes on screen. A static
 * initialiser gives Install to the DisplayServer; Install sets a raw event handler that sends each
 * native event through one shared translator and passes the results to Input in order. Key events
 * refresh the held modifiers, which mouse and text events then copy, so events have to be
 * translated in the order SDL delivers them. Cursors go the other way: a hook set on Input looks
 * for a custom image first and falls back to a system cursor.
 */
#include "engine/drivers/sdl/SdlInputTranslator.h"

#include <SDL.h>

#include "engine/core/Utf8.h"
#include "engine/core/input/Input.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/servers/DisplayServer.h"

namespace engine {

// The ranges work by offset, which needs SDL and Key to number each run without gaps:
// SDL_SCANCODE_C is SDL_SCANCODE_A + 2 and so gives Key::A + 2. Zero sits in the switch because
// SDL places it after 9. Left and right modifiers become one key, and an unlisted scancode gives
// Key::None.
Key SdlInputTranslator::PhysicalFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Key(int64_t(Key::A) + scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Key(int64_t(Key::Key1) + scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return Key(int64_t(Key::F1) + scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return Key(int64_t(Key::F13) + scancode - SDL_SCANCODE_F13);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return Key(int64_t(Key::Kp1) + scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return Key::Key0;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_RETURN2: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equal;
    case SDL_SCANCODE_LEFTBRACKET: return Key::Bracketleft;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::Bracketright;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_NONUSHASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
    case SDL_SCANCODE_GRAVE: return Key::Quoteleft;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_NONUSBACKSLASH: return Key::Section;
    case SDL_SCANCODE_CAPSLOCK: return Key::Capslock;
    case SDL_SCANCODE_PRINTSCREEN: return Key::Print;
    case SDL_SCANCODE_SCROLLLOCK: return Key::Scrolllock;
    case SDL_SCANCODE_PAUSE: return Key::Pause;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_PAGEUP: return Key::Pageup;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEDOWN: return Key::Pagedown;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key::Numlock;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KpDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KpMultiply;
    case SDL_SCANCODE_KP_MINUS: return Key::KpSubtract;
    case SDL_SCANCODE_KP_PLUS: return Key::KpAdd;
    case SDL_SCANCODE_KP_ENTER: return Key::KpEnter;
    case SDL_SCANCODE_KP_0: return Key::Kp0;
    case SDL_SCANCODE_KP_PERIOD: return Key::KpPeriod;
    case SDL_SCANCODE_APPLICATION: return Key::Menu;
    case SDL_SCANCODE_MENU: return Key::Menu;
    case SDL_SCANCODE_HELP: return Key::Help;
    case SDL_SCANCODE_CLEAR: return Key::Clear;
    case SDL_SCANCODE_SYSREQ: return Key::Sysreq;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return Key::Ctrl;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::Shift;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return Key::Alt;
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI: return Key::Meta;
    default: return Key::None;
    }
}

namespace {
// Upper case for the letters a layout may put on a key (ASCII and Latin-1; others stay as typed).
char32_t KeyUpper(char32_t c) {
    // In both ranges the capital lies 32 below: 'a' (97) becomes 65 and 0xF1 becomes 0xD1. 0xF7 is
    // the division sign, which has no capital.
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

// The typed characters; bytes that are not part of a character are skipped.
std::vector<char32_t> TypedChars(const char* s) {
    std::vector<char32_t> out;
    std::string_view text(s);
    for (size_t pos = 0; pos < text.size();) {
        Str::Utf8Char c = Str::DecodeUtf8(text, pos);
        // Length 0 marks a byte that does not decode; stepping over that one byte keeps the loop
        // moving towards the next valid character.
        if (c.Length == 0) { ++pos; continue; }
        out.push_back(c.CodePoint);
        pos += c.Length;
    }
    return out;
}

MouseButton ButtonFromSdl(int b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_X1: return MouseButton::Xbutton1;
    case SDL_BUTTON_X2: return MouseButton::Xbutton2;
    default: return MouseButton::None;
    }
}

// Rebuilds the whole mask from SDL's state bits. Translate does this on each motion event, which
// brings the tracked mask back in line with SDL; button events only change their own bit.
int MaskFromSdl(uint32_t state) {
    int m = 0;
    if (state & SDL_BUTTON_LMASK) m |= int(MouseButtonMask::Left);
    if (state & SDL_BUTTON_RMASK) m |= int(MouseButtonMask::Right);
    if (state & SDL_BUTTON_MMASK) m |= int(MouseButtonMask::Middle);
    if (state & SDL_BUTTON_X1MASK) m |= int(MouseButtonMask::MbXbutton1);
    if (state & SDL_BUTTON_X2MASK) m |= int(MouseButtonMask::MbXbutton2);
    return m;
}
} // namespace

// These keys come first because SDL gives them plain character codes, for example 13 for Return,
// which would otherwise leave the character path below as Key(13).
Key SdlInputTranslator::KeycodeFromSdl(int sdlKeycode, int scancode) {
    switch (sdlKeycode) {
    case SDLK_RETURN: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_SPACE: return Key::Space;
    default: break;
    }
    // Keys without a character, such as the arrows, carry this bit in their keycode and are looked
    // up by position instead.
    if (sdlKeycode & SDLK_SCANCODE_MASK || sdlKeycode == SDLK_UNKNOWN) return PhysicalFromScancode(scancode);
    // Keypad keys report characters under some layouts; they keep their keypad meaning.
    Key physical = PhysicalFromScancode(scancode);
    // Compares by enum order, so the keypad keys have to stay together between KpMultiply and Kp9
    // in Key.
    if (physical >= Key::KpMultiply && physical <= Key::Kp9) return physical;
    // The upper-case character itself becomes the key value, so 'a' gives Key(65). 0x110000 is one
    // past the last Unicode code point.
    if (sdlKeycode > 0 && sdlKeycode < 0x110000) return Key(int64_t(KeyUpper(char32_t(sdlKeycode))));
    return physical;
}

std::vector<Ref<InputEvent>> SdlInputTranslator::Translate(const void* native) {
    std::vector<Ref<InputEvent>> out;
    const auto& e = *static_cast<const SDL_Event*>(native);
    // Stamps the modifiers left by the latest key event, since SDL's mouse and text events do not
    // carry them.
    auto withMods = [&](InputEventWithModifiers& ev) {
        ev.SetShiftPressed(_shift);
        ev.SetCtrlPressed(_ctrl);
        ev.SetAltPressed(_alt);
        ev.SetMetaPressed(_meta);
    };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Read before withMods runs, so a key event carries its own modifier state. Each KMOD mask
        // used here covers the left and the right key.
        uint16_t mod = e.key.keysym.mod;
        _shift = mod & KMOD_SHIFT;
        _ctrl = mod & KMOD_CTRL;
        _alt = mod & KMOD_ALT;
        _meta = mod & KMOD_GUI;
        auto k = MakeRef<InputEventKey>();
        k->SetPressed(e.type == SDL_KEYDOWN);
        k->SetEcho(e.key.repeat != 0);
        k->SetPhysicalKeycode(PhysicalFromScancode(e.key.keysym.scancode));
        k->SetKeycode(KeycodeFromSdl(e.key.keysym.sym, e.key.keysym.scancode));
        withMods(*k);
        // A key unknown to both the layout and the position table is dropped, though its modifier
        // state has already been kept.
        if (k->Keycode() == Key::None && k->PhysicalKeycode() == Key::None) break;
        out.push_back(k);
        break;
    }
    case SDL_TEXTINPUT: {
        for (char32_t c : TypedChars(e.text.text)) {
            // Control characters are not text; keys such as Enter and Tab are reported by the key
            // events above.
            if (c < 0x20 || c == 0x7F) continue;
            auto k = MakeRef<InputEventKey>();
            k->SetPressed(true);
            k->SetUnicode(c);
            withMods(*k);
            out.push_back(k);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        auto m = MakeRef<InputEventMouseMotion>();
        // With a scale of 1.5, pixel 300 becomes 200. SetContentScale replaces zero and negative
        // factors with 1, so the division holds.
        Vector2 pos{e.motion.x / _scale, e.motion.y / _scale};
        m->SetPosition(pos);
        m->SetGlobalPosition(pos);
        m->SetRelative({e.motion.xrel / _scale, e.motion.yrel / _scale});
        _buttonMask = MaskFromSdl(e.motion.state);
        m->SetButtonMask(_buttonMask);
        withMods(*m);
        _mouse = pos;
        out.push_back(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseButton b = ButtonFromSdl(e.button.button);
        if (b == MouseButton::None) break;
        bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
        // Updated before the event is filled in, so a press has its own button in the mask and a
        // release does not.
        if (pressed) _buttonMask |= MouseButtonToMask(b);
        else _buttonMask &= ~MouseButtonToMask(b);
        auto mb = MakeRef<InputEventMouseButton>();
        Vector2 pos{e.button.x / _scale, e.button.y / _scale};
        mb->SetButtonIndex(b);
        mb->SetPressed(pressed);
        // SDL counts clicks in a row: 2 and 4 are double clicks, 3 is not, so four quick clicks
        // read as two double clicks. A release is never one.
        mb->SetDoubleClick(pressed && e.button.clicks >= 2 && e.button.clicks % 2 == 0);
        mb->SetPosition(pos);
        mb->SetGlobalPosition(pos);
        mb->SetButtonMask(_buttonMask);
        withMods(*mb);
        _mouse = pos;
        out.push_back(mb);
        break;
    }
    case SDL_MOUSEWHEEL: {
        float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
        // A flipped wheel reports both axes with the opposite sign, so negating them gives the
        // usual direction.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dy = -dy;
            dx = -dx;
        }
        Vector2 pos{e.wheel.mouseX / _scale, e.wheel.mouseY / _scale};
        _mouse = pos;
        auto step = [&](MouseButton b, float amount) {
            for (bool pressed : {true, false}) {
                auto mb = MakeRef<InputEventMouseButton>();
                mb->SetButtonIndex(b);
                mb->SetPressed(pressed);
                mb->SetFactor(amount);
                mb->SetPosition(pos);
                mb->SetGlobalPosition(pos);
                // The wheel bit shows only in the press; _buttonMask stays as it is because a
                // wheel is not held down.
                mb->SetButtonMask(pressed ? (_buttonMask | MouseButtonToMask(b)) : _buttonMask);
                withMods(*mb);
                out.push_back(mb);
            }
        };
        // The direction is in the button and the factor stays positive: a dy of -1.5 gives a
        // WheelDown pair with factor 1.5. The axes are tested separately, so a diagonal scroll
        // gives four events.
        if (dy > 0) step(MouseButton::WheelUp, dy);
        else if (dy < 0) step(MouseButton::WheelDown, -dy);
        if (dx > 0) step(MouseButton::WheelRight, dx);
        else if (dx < 0) step(MouseButton::WheelLeft, -dx);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while another window has the focus are never reported.
            Input::ReleaseAll();
            // Cleared along with Input's state, or the next mouse event would still report buttons
            // and modifiers from before the focus was lost.
            _buttonMask = 0;
            _shift = _ctrl = _alt = _meta = false;
        }
        break;
    default: break;
    }
    return out;
}

void* SdlInputTranslator::CursorSurfaceFromImage(const Image& image) {
    int w = image.GetWidth(), h = image.GetHeight();
    if (w <= 0 || h <= 0) return nullptr;
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which the byte
    // writes below rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const std::vector<uint8_t>& data = image.GetData();
    int bpp = Image::BytesPerPixel(image.GetFormat());
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        for (int x = 0; x < w; ++x) {
            // The source rows are read as tightly packed, while the surface's rows are pitch bytes
            // apart. In a 16 pixel wide image of 3 bytes per pixel, x 2 and y 1 starts at (16 + 2)
            // * 3 = 54.
            const uint8_t* p = data.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(bpp);
            uint8_t* q = row + size_t(x) * 4;
            // One byte per pixel is spread as grey; without a fourth byte the pixel is opaque.
            if (bpp == 1) q[0] = q[1] = q[2] = p[0], q[3] = 255;
            else q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = bpp == 4 ? p[3] : 255;
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

SdlInputTranslator& SdlInputTranslator::Instance() {
    static SdlInputTranslator t;
    return t;
}

namespace {
SDL_SystemCursor SystemCursorFor(CursorShape shape) {
    switch (shape) {
    case CursorShape::Ibeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::PointingHand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case CursorShape::Busy: return SDL_SYSTEM_CURSOR_WAITARROW;
    case CursorShape::Drag:
    case CursorShape::Move: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorShape::CanDrop: return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::Forbidden: return SDL_SYSTEM_CURSOR_NO;
    case CursorShape::Vsize:
    case CursorShape::Vsplit: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::Hsize:
    case CursorShape::Hsplit: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::Bdiagsize: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorShape::Fdiagsize: return SDL_SYSTEM_CURSOR_SIZENWSE;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Colour cursors made from custom images, one per shape, kept while that image stays set.
struct CustomCursor {
    SDL_Cursor* Cursor = nullptr;
    Ref<Texture2D> Texture;
    // Catches an image changed in place, where the texture Ref still compares equal.
    uint64_t Version = 0;
    Vector2 Hotspot;
};

// Reuses the shape's cursor while texture, version and hotspot all match, and builds a new one
// otherwise. Null sends the caller to the system cursor; those paths leave the stored entry
// untouched. The shape indexes the array, so it must lie below CursorShapeCount.
SDL_Cursor* CustomCursorFor(CursorShape shape) {
    // Never destroyed: the cursors live as long as the display.
    static auto* custom = new CustomCursor[Input::CursorShapeCount];
    CustomCursor& c = custom[int(shape)];
    Ref<Texture2D> texture = Input::GetCustomMouseCursor(shape);
    if (!texture) return nullptr;
    Vector2 hotspot = Input::GetCustomMouseCursorHotspot(shape);
    if (c.Cursor && c.Texture == texture && c.Version == texture->ContentVersion() && c.Hotspot == hotspot)
        return c.Cursor;
    Ref<Image> image = texture->GetImage();
    if (!image) return nullptr;
    auto* surface = static_cast<SDL_Surface*>(SdlInputTranslator::CursorSurfaceFromImage(*image));
    if (!surface) return nullptr;
    SDL_Cursor* made = SDL_CreateColorCursor(surface, int(hotspot.X), int(hotspot.Y));
    // SDL copies the pixels into the cursor, so the surface is freed at once, also when no cursor
    // was made.
    SDL_FreeSurface(surface);
    if (!made) return nullptr; // the video driver has no colour cursors: the system one stays
    // The old one may be the cursor shown now; it goes once the new one is set.
    SDL_Cursor* old = c.Cursor;
    c.Cursor = made;
    c.Texture = texture;
    c.Version = texture->ContentVersion();
    c.Hotspot = hotspot;
    if (old) {
        SDL_SetCursor(made);
        SDL_FreeCursor(old);
    }
    return made;
}

void ShowCursorShape(CursorShape shape) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_Cursor* custom = CustomCursorFor(shape)) {
        SDL_SetCursor(custom);
        return;
    }
    static SDL_Cursor* cursors[SDL_NUM_SYSTEM_CURSORS] = {};
    SDL_SystemCursor id = SystemCursorFor(shape);
    // System cursors are made on first use and kept. A failed one stays null: the cursor on screen
    // does not change and the next call tries again.
    if (!cursors[id]) cursors[id] = SDL_CreateSystemCursor(id);
    if (cursors[id]) SDL_SetCursor(cursors[id]);
}
} // namespace

namespace {
// The variable exists for its initialiser, which registers the driver during static initialisation
// without other code having to name this class.
const bool gRegistered = [] {
    DisplayServer::RegisterInputDriver(&SdlInputTranslator::Install);
    return true;
}();
} // namespace

// The handler captures nothing and reaches the translator through Instance(), so a repeated call
// sets the same two hooks again.
void SdlInputTranslator::Install() {
    DisplayServer::SetRawEventHandler([](const void* native) {
        for (auto& ev : Instance().Translate(native)) Input::ParseInputEvent(ev);
    });
    Input::SetCursorHook(ShowCursorShape);
}

} // namespace engine
