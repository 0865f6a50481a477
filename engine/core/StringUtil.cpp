/*
 * Implements the UTF-8 helpers on top of DecodeAt, which steps through the text one code point at
 * a time, and AppendUtf8, which writes one back. Because DecodeAt moves at least one byte whenever
 * text remains, the loops that call it end even on broken input. Casing, trimming and comparison
 * go through these decoders, while searching, splitting and replacing work on bytes.
 */
#include "engine/core/StringUtil.h"

#include "engine/core/Utf8.h"

namespace engine::Str {

char32_t DecodeAt(std::string_view text, size_t& pos) {
    if (pos >= text.size()) return 0;
    Utf8Char c = DecodeUtf8(text, pos);
    // A length of 0 marks an invalid sequence; skipping a single byte lets decoding pick up again
    // at the next valid character.
    if (c.Length == 0) { ++pos; return ReplacementChar; }
    pos += c.Length;
    return c.CodePoint;
}

// Looks at the decoded length and not at DecodeAt's result, because a correctly encoded U+FFFD in
// the text is valid and would look the same as an error.
bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) { ++pos; continue; }
        size_t len = DecodeUtf8(text, pos).Length;
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so the output stays valid for any
    // input.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = ReplacementChar;
    // Each form puts the high bits in the lead byte and six bits in each byte after it: U+00E9
    // becomes C3 A9, from 0xE9 >> 6 = 3 and 0xE9 & 0x3F = 0x29.
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
    else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so this is enough for the whole result.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out += DecodeAt(text, pos);
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

size_t CodePointCount(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) DecodeAt(text, pos);
    return n;
}

// Walks from the start, so the cost grows with the index. In "aéb" index 2 gives byte 3, as "é"
// takes two bytes.
size_t ByteOffsetOf(std::string_view text, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < text.size(); ++i) DecodeAt(text, pos);
    return pos;
}

std::string Substr(std::string_view text, size_t start, size_t count) {
    // Never past the text's size, so the substr calls below can't throw.
    size_t from = ByteOffsetOf(text, start);
    if (count == std::string::npos) return std::string(text.substr(from));
    size_t to = from;
    for (size_t i = 0; i < count && to < text.size(); ++i) DecodeAt(text, to);
    return std::string(text.substr(from, to - from));
}

// Maps one code point to exactly one other, so letters whose upper case is several characters,
// such as U+00DF, come back unchanged.
char32_t ToUpperChar(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    // U+00F7 is the division sign, which sits among the letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        // In these blocks upper and lower case alternate, with the capital on the even code in
        // some runs and on the odd code in others: 0x101 goes to 0x100, but 0x13A to 0x139. U+0138
        // and U+0149 lie outside both runs and stay as they are.
        bool evenUpper = (c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (evenUpper && (c & 1)) return c - 1;
        if (oddUpper && !(c & 1)) return c - 1;
        return c;
    }
    // Final sigma (0x3C2) shares its capital with the ordinary one; subtracting 0x20 would give
    // the unassigned 0x3A2.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// Not a full inverse of ToUpperChar: dotless U+0131 goes up to 'I', which comes down as 'i', and a
// capital sigma always becomes 0x3C3, never the final form.
char32_t ToLowerChar(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        bool evenUpper = (c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (evenUpper && !(c & 1)) return c + 1;
        if (oddUpper && (c & 1)) return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

namespace {
template <typename F> std::string MapChars(std::string_view text, F f) {
    std::string out;
    // Only a hint, since a mapped character may take a different number of bytes: U+0131 uses two,
    // its capital 'I' one.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) AppendUtf8(out, f(DecodeAt(text, pos)));
    return out;
}
} // namespace

std::string ToUpper(std::string_view text) { return MapChars(text, ToUpperChar); }
std::string ToLower(std::string_view text) { return MapChars(text, ToLowerChar); }

bool IsWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {
size_t LeadingSpaceBytes(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // Decodes with a copy, so pos stays in front of the first character that isn't white
        // space.
        size_t next = pos;
        if (!IsWhiteSpace(DecodeAt(text, next))) break;
        pos = next;
    }
    return pos;
}
// Scans forward because characters decode from their lead byte, noting the position after each one
// that isn't white space. "a b " gives 3; text of white space alone gives 0.
size_t EndWithoutTrailingSpace(std::string_view text) {
    size_t end = 0;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = DecodeAt(text, pos);
        if (!IsWhiteSpace(cp)) end = pos;
    }
    return end;
}
} // namespace

std::string TrimStart(std::string_view text) { return std::string(text.substr(LeadingSpaceBytes(text))); }
std::string TrimEnd(std::string_view text) { return std::string(text.substr(0, EndWithoutTrailingSpace(text))); }
std::string Trim(std::string_view text) {
    size_t start = LeadingSpaceBytes(text);
    size_t end = EndWithoutTrailingSpace(text);
    // For white space alone start is past end ("  " gives 2 and 0), and end - start would wrap
    // around.
    return end <= start ? std::string() : std::string(text.substr(start, end - start));
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test comes first, as the subtraction would wrap for a suffix longer than the text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::vector<std::string> Split(std::string_view text, std::string_view separator, bool skipEmpty) {
    std::vector<std::string> out;
    // An empty separator would match without moving forward, so the text is returned as a single
    // part.
    if (separator.empty()) {
        if (!(skipEmpty && text.empty())) out.emplace_back(text);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        std::string_view part = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // A separator at either end yields an empty part there, and "a,,b" gives "a", "" and "b".
        if (!(skipEmpty && part.empty())) out.emplace_back(part);
        if (at == std::string_view::npos) break;
        start = at + separator.size();
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern matches everywhere and would loop forever.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out += text.substr(start, at - start);
        out += to;
        // Continues after the match in the source text, so inserted text isn't searched again:
        // replacing "aa" with "b" in "aaa" gives "ba".
        start = at + from.size();
    }
    out += text.substr(start);
    return out;
}

namespace {
// The first differing code point decides; if one text runs out first, the shorter sorts before.
// Invalid bytes all decode to U+FFFD and so compare equal to each other.
template <typename F> int CompareBy(std::string_view a, std::string_view b, F map) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = map(DecodeAt(a, i)), y = map(DecodeAt(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}
} // namespace

int CompareOrdinal(std::string_view a, std::string_view b) { return CompareBy(a, b, [](char32_t c) { return c; }); }
// Folding to upper case affects the order as well: '_' sorts after the letters here, where
// lower-casing would put it before them.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) { return CompareBy(a, b, ToUpperChar); }
bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return CompareOrdinalIgnoreCase(a, b) == 0; }

// The lowest value, -9223372036854775808, parses too, because a negative magnitude may reach 2^63.
bool TryParseInt64(std::string_view text, int64_t& out) { return TryParse<int64_t>(text, out); }

} // namespace engine::Str
