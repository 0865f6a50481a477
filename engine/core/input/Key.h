#pragma once
// Key and mouse-button numbers. Stored key bindings use these values, so they never change:
// printable keys are the upper-case code of their US label, special keys live above 2^22.
#include <cstdint>
#include <string>

namespace engine {

enum class Key : int64_t {
    None = 0,
    Special = 1 << 22,
    Escape = Special | 0x01,
    Tab = Special | 0x02,
    Backtab = Special | 0x03,
    Backspace = Special | 0x04,
    Enter = Special | 0x05,
    KpEnter = Special | 0x06,
    Insert = Special | 0x07,
    Delete = Special | 0x08,
    Pause = Special | 0x09,
    Print = Special | 0x0A,
    Sysreq = Special | 0x0B,
    Clear = Special | 0x0C,
    Home = Special | 0x0D,
    End = Special | 0x0E,
    Left = Special | 0x0F,
    Up = Special | 0x10,
    Right = Special | 0x11,
    Down = Special | 0x12,
    Pageup = Special | 0x13,
    Pagedown = Special | 0x14,
    Shift = Special | 0x15,
    Ctrl = Special | 0x16,
    Meta = Special | 0x17,
    Alt = Special | 0x18,
    Capslock = Special | 0x19,
    Numlock = Special | 0x1A,
    Scrolllock = Special | 0x1B,
    F1 = Special | 0x1C, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    KpMultiply = Special | 0x81,
    KpDivide = Special | 0x82,
    KpSubtract = Special | 0x83,
    KpPeriod = Special | 0x84,
    KpAdd = Special | 0x85,
    Kp0 = Special | 0x86, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
    Menu = Special | 0x42,
    Help = Special | 0x45,

    Space = 0x20,
    Exclam = 0x21,
    Quotedbl = 0x22,
    Numbersign = 0x23,
    Dollar = 0x24,
    Percent = 0x25,
    Ampersand = 0x26,
    Apostrophe = 0x27,
    Parenleft = 0x28,
    Parenright = 0x29,
    Asterisk = 0x2A,
    Plus = 0x2B,
    Comma = 0x2C,
    Minus = 0x2D,
    Period = 0x2E,
    Slash = 0x2F,
    Key0 = 0x30, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
    Colon = 0x3A,
    Semicolon = 0x3B,
    Less = 0x3C,
    Equal = 0x3D,
    Greater = 0x3E,
    Question = 0x3F,
    At = 0x40,
    A = 0x41, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Bracketleft = 0x5B,
    Backslash = 0x5C,
    Bracketright = 0x5D,
    Asciicircum = 0x5E,
    Underscore = 0x5F,
    Quoteleft = 0x60,
    Braceleft = 0x7B,
    Bar = 0x7C,
    Braceright = 0x7D,
    Asciitilde = 0x7E,
    Yen = 0xA5,
    Section = 0xA7,
};

// Modifier bits that may be or-ed into a key code (as in "Shift+A").
enum class KeyModifierMask : int64_t {
    Shift = 1 << 25,
    Alt = 1 << 26,
    Meta = 1 << 27,
    Ctrl = 1 << 28,
    Kpad = 1 << 29,
    CodeMask = (1 << 23) - 1,
};

enum class MouseButton : int {
    None = 0, Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5, WheelLeft = 6, WheelRight = 7,
    Xbutton1 = 8, Xbutton2 = 9,
};

enum class MouseButtonMask : int { None = 0, Left = 1, Right = 2, Middle = 4, MbXbutton1 = 128, MbXbutton2 = 256 };

inline int MouseButtonToMask(MouseButton b) { return b == MouseButton::None ? 0 : 1 << (int(b) - 1); }

// The engine's English name of a key ("A", "Space", "Escape", "F1", "Kp 1"); modifier bits in the
// code come first ("Ctrl+Shift+A"). An unnamed printable code gives its character.
std::string GetKeycodeString(Key code);
std::string GetKeycodeString(int64_t code);
// The reverse of GetKeycodeString for a plain key name; Key::None when unknown.
Key FindKeycode(const std::string& name);

} // namespace engine

namespace engine::OS {
// The engine's English key name (see engine::GetKeycodeString).
inline std::string GetKeycodeString(Key code) { return engine::GetKeycodeString(code); }
inline std::string GetKeycodeString(int64_t code) { return engine::GetKeycodeString(code); }
} // namespace engine::OS
