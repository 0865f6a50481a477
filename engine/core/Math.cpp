/*
 * Converts colours between text, packed integers and float channels. Parsing tries hex digits
 * first, then the table of names in lower case, and hands back the caller's fallback when both
 * fail. Writing rounds each channel to a byte and clamps it, so values outside 0 to 1 still give
 * two digits.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstdio>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every character is checked before the lambdas run, so the -1 of HexDigit never enters the
// arithmetic. `out` is written only on success.
bool ParseHex(const std::string& text, Color& out) {
    std::string s = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    for (char c : s)
        if (HexDigit(c) < 0) return false;
    auto byte = [&](size_t i) { return HexDigit(s[i]) * 16 + HexDigit(s[i + 1]); };
    // Times 17 repeats the digit: 'a' is 10, 10 * 17 = 170 = 0xaa, so "#abc" equals "#aabbcc".
    auto nib = [&](size_t i) { return HexDigit(s[i]) * 17; };
    switch (s.size()) {
    case 3: out = Color8(nib(0), nib(1), nib(2)); return true;
    case 4: out = Color8(nib(0), nib(1), nib(2), nib(3)); return true;
    case 6: out = Color8(byte(0), byte(2), byte(4)); return true;
    case 8: out = Color8(byte(0), byte(2), byte(4), byte(6)); return true;
    default: return false;
    }
}

struct Named { const char* name; Color color; };
const Named kNamed[] = {
    {"white", Color(1, 1, 1)}, {"black", Color(0, 0, 0)}, {"red", Color(1, 0, 0)},
    {"green", Color(0, 1, 0)}, {"blue", Color(0, 0, 1)}, {"yellow", Color(1, 1, 0)},
    {"gray", Color8(190, 190, 190)}, {"orange", Color8(255, 165, 0)}, {"gold", Color8(255, 215, 0)},
    {"transparent", Color(1, 1, 1, 0)},
};
} // namespace

std::string Color::ToHtml(bool withAlpha) const {
    auto b = [](float v) { return Mathf::Clamp(int(std::nearbyint(v * 255.0f)), 0, 255); };
    char buf[16];
    if (withAlpha) std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", b(R), b(G), b(B), b(A));
    else std::snprintf(buf, sizeof buf, "%02x%02x%02x", b(R), b(G), b(B));
    return buf;
}

Color Color::FromHtml(const std::string& text, Color fallback) {
    Color c;
    if (ParseHex(text, c)) return c;
    std::string lower;
    for (char ch : text) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& n : kNamed)
        if (lower == n.name) return n.color;
    return fallback;
}

Color Color::FromHtml(const std::string& text) { return FromHtml(text, Color(0, 0, 0, 1)); }

// Hex forms only: "red" is not valid here although FromHtml accepts it.
bool Color::HtmlIsValid(const std::string& text) { Color c; return ParseHex(text, c); }

uint32_t Color::ToRgba32() const {
    auto b = [](float v) { return uint32_t(Mathf::Clamp(int(std::nearbyint(v * 255.0f)), 0, 255)); };
    // Red is the top byte, so opaque red gives 0xff0000ff. The bytes are unsigned before the
    // shift, as 255 << 24 does not fit an int.
    return b(R) << 24 | b(G) << 16 | b(B) << 8 | b(A);
}

} // namespace engine
