/*
 * Translates between key codes and readable names, with one table serving both directions. Going
 * to text, modifier bits become prefixes and a code missing from the table is written as its
 * character. Going back, only a bare key name is understood, so callers split off modifiers and
 * handle single letters themselves.
 */
#include "engine/core/input/Key.h"

#include <strings.h>

namespace engine {

namespace {
struct KeyName {
    Key Code;
    const char* Name;
};

// Both lookups scan from the top, so the first matching entry wins. Letters are left out because
// their codes are their upper-case characters. Signs are listed under words, so the plus key
// prints as "Ctrl+Plus" and does not blur with the separator.
constexpr KeyName Names[] = {
    {Key::Escape, "Escape"}, {Key::Tab, "Tab"}, {Key::Backtab, "Backtab"}, {Key::Backspace, "Backspace"},
    {Key::Enter, "Enter"}, {Key::KpEnter, "Kp Enter"}, {Key::Insert, "Insert"}, {Key::Delete, "Delete"},
    {Key::Pause, "Pause"}, {Key::Print, "Print"}, {Key::Sysreq, "SysReq"}, {Key::Clear, "Clear"},
    {Key::Home, "Home"}, {Key::End, "End"}, {Key::Left, "Left"}, {Key::Up, "Up"}, {Key::Right, "Right"},
    {Key::Down, "Down"}, {Key::Pageup, "PageUp"}, {Key::Pagedown, "PageDown"}, {Key::Shift, "Shift"},
    {Key::Ctrl, "Ctrl"}, {Key::Meta, "Meta"}, {Key::Alt, "Alt"}, {Key::Capslock, "CapsLock"},
    {Key::Numlock, "NumLock"}, {Key::Scrolllock, "ScrollLock"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::F13, "F13"}, {Key::F14, "F14"}, {Key::F15, "F15"}, {Key::F16, "F16"}, {Key::F17, "F17"},
    {Key::F18, "F18"}, {Key::F19, "F19"}, {Key::F20, "F20"}, {Key::F21, "F21"}, {Key::F22, "F22"},
    {Key::F23, "F23"}, {Key::F24, "F24"},
    {Key::KpMultiply, "Kp Multiply"}, {Key::KpDivide, "Kp Divide"}, {Key::KpSubtract, "Kp Subtract"},
    {Key::KpPeriod, "Kp Period"}, {Key::KpAdd, "Kp Add"},
    {Key::Kp0, "Kp 0"}, {Key::Kp1, "Kp 1"}, {Key::Kp2, "Kp 2"}, {Key::Kp3, "Kp 3"}, {Key::Kp4, "Kp 4"},
    {Key::Kp5, "Kp 5"}, {Key::Kp6, "Kp 6"}, {Key::Kp7, "Kp 7"}, {Key::Kp8, "Kp 8"}, {Key::Kp9, "Kp 9"},
    {Key::Menu, "Menu"}, {Key::Help, "Help"},
    {Key::Space, "Space"}, {Key::Exclam, "Exclam"}, {Key::Quotedbl, "QuoteDbl"}, {Key::Numbersign, "NumberSign"},
    {Key::Dollar, "Dollar"}, {Key::Percent, "Percent"}, {Key::Ampersand, "Ampersand"},
    {Key::Apostrophe, "Apostrophe"}, {Key::Parenleft, "ParenLeft"}, {Key::Parenright, "ParenRight"},
    {Key::Asterisk, "Asterisk"}, {Key::Plus, "Plus"}, {Key::Comma, "Comma"}, {Key::Minus, "Minus"},
    {Key::Period, "Period"}, {Key::Slash, "Slash"},
    {Key::Key0, "0"}, {Key::Key1, "1"}, {Key::Key2, "2"}, {Key::Key3, "3"}, {Key::Key4, "4"},
    {Key::Key5, "5"}, {Key::Key6, "6"}, {Key::Key7, "7"}, {Key::Key8, "8"}, {Key::Key9, "9"},
    {Key::Colon, "Colon"}, {Key::Semicolon, "Semicolon"}, {Key::Less, "Less"}, {Key::Equal, "Equal"},
    {Key::Greater, "Greater"}, {Key::Question, "Question"}, {Key::At, "At"},
    {Key::Bracketleft, "BracketLeft"}, {Key::Backslash, "BackSlash"}, {Key::Bracketright, "BracketRight"},
    {Key::Asciicircum, "AsciiCircum"}, {Key::Underscore, "UnderScore"}, {Key::Quoteleft, "QuoteLeft"},
    {Key::Braceleft, "BraceLeft"}, {Key::Bar, "Bar"}, {Key::Braceright, "BraceRight"},
    {Key::Asciitilde, "AsciiTilde"}, {Key::Yen, "Yen"}, {Key::Section, "Section"},
};

// Writes one code point as one to four bytes: the first byte's high bits tell the length, and each
// following byte carries six more bits. For "é", 0xE9, the top part is 3 and the low six bits are
// 0x29, giving C3 A9. Values from 0x110000 up append nothing.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace

// Prefixes come in a fixed order, Meta, Ctrl, Alt, Shift, so the same combination always gives the
// same text. Ctrl and Shift with code 65 give "Ctrl+Shift+A".
std::string GetKeycodeString(int64_t code) {
    std::string out;
    if (code & int64_t(KeyModifierMask::Meta)) out += "Meta+";
    if (code & int64_t(KeyModifierMask::Ctrl)) out += "Ctrl+";
    if (code & int64_t(KeyModifierMask::Alt)) out += "Alt+";
    if (code & int64_t(KeyModifierMask::Shift)) out += "Shift+";
    // The modifier bits have to be masked off before the search, because the table holds plain
    // codes.
    int64_t plain = code & int64_t(KeyModifierMask::CodeMask);
    for (const KeyName& k : Names)
        if (int64_t(k.Code) == plain) return out + k.Name;
    // Codes from Key::Special up are not characters, so one without a name must not be encoded as
    // text.
    if (plain > 0 && plain < int64_t(Key::Special)) {
        // Letters outside the table (a layout's own keys) show as their upper-case character.
        AppendUtf8(out, char32_t(plain));
        return out;
    }
    // With neither a name nor a character, what remains is the modifier prefix alone, or an empty
    // string without modifiers.
    return out;
}

std::string GetKeycodeString(Key code) { return GetKeycodeString(int64_t(code)); }

// Compares whole names without regard to case, so "pageup" finds "PageUp". It does not undo
// GetKeycodeString in full: "A" and "Ctrl+Tab" both give Key::None, as does an empty name.
Key FindKeycode(const std::string& name) {
    for (const KeyName& k : Names)
        if (strcasecmp(k.Name, name.c_str()) == 0) return k.Code;
    return Key::None;
}

} // namespace engine
