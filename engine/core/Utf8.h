#pragma once
// The one strict UTF-8 decoder: every reader of UTF-8 text (the string helpers, the fonts, the protocol's
// text check, typed text) goes through it, so a byte sequence is a character everywhere or nowhere.
#include <cstddef>
#include <string_view>

namespace engine::Str {

// One character of UTF-8 text: its code point and its length in bytes.
struct Utf8Char {
    char32_t CodePoint = 0;
    size_t Length = 0; // 0: the bytes at that place are not a character
};

// The character at `pos`, which must be inside the text. Length 0 for a stray continuation byte, a lead byte
// without its continuations (also when the text ends first), an overlong form, a UTF-16 surrogate
// (U+D800..U+DFFF) or a value past U+10FFFF.
inline Utf8Char DecodeUtf8(std::string_view text, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1};
    size_t len = 0;
    char32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return {};
    if (text.size() - pos < len) return {};
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(pos + k);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, len};
}

// True when every byte belongs to a character.
bool IsValidUtf8(std::string_view text);

} // namespace engine::Str
