#pragma once
// UTF-8 text helpers. Strings are UTF-8 std::string everywhere; these work on code points where a
// byte-wise operation would split a character. Invalid bytes decode as U+FFFD, one per byte.
// Casing is culture-invariant (the process locale is never read).
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::Str {

inline constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. At the end returns 0 and leaves pos.
char32_t DecodeAt(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
std::u32string ToUtf32(std::string_view text);
std::string ToUtf8(std::u32string_view text);

size_t CodePointCount(std::string_view text);
// By code points: `count` from `start`; npos for "to the end". Out-of-range parts are clipped.
std::string Substr(std::string_view text, size_t start, size_t count = std::string::npos);
// Byte offset of the code point with the given index (the text's size when past the end).
size_t ByteOffsetOf(std::string_view text, size_t codePointIndex);

char32_t ToUpperChar(char32_t cp);
char32_t ToLowerChar(char32_t cp);
// "Próximo" -> "PRÓXIMO". Covers ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic.
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

bool IsWhiteSpace(char32_t cp);
// Unicode white space at both ends (or one end).
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool Contains(std::string_view text, std::string_view part);
// Splits on every occurrence of `separator` (non-empty); empty parts are kept unless skipEmpty.
std::vector<std::string> Split(std::string_view text, std::string_view separator, bool skipEmpty = false);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Ordinal comparison of code points (<0, 0, >0), and the same after invariant upper-casing.
int CompareOrdinal(std::string_view a, std::string_view b);
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Integer parsing like int.TryParse: optional white space around, one optional leading '+' or '-',
// ASCII digits only, and the value must fit the type (false otherwise; `out` is then 0).
bool TryParseInt64(std::string_view text, int64_t& out);
template <typename T> bool TryParse(std::string_view text, T& out) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    out = 0;
    // Sign and magnitude first, so unsigned types accept "-0" but refuse "-1", and 64-bit limits hold.
    size_t i = 0, n = text.size();
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < n && space(text[i])) ++i;
    while (n > i && space(text[n - 1])) --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= n) return false;
    uint64_t maxMag = uint64_t(std::numeric_limits<T>::max());
    if (negative) {
        if constexpr (std::is_unsigned_v<T>) maxMag = 0;
        else maxMag = uint64_t(std::numeric_limits<T>::max()) + 1;
    }
    uint64_t mag = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        uint64_t d = uint64_t(c - '0');
        if (mag > maxMag / 10 || d > maxMag - mag * 10) return false;
        mag = mag * 10 + d;
    }
    if constexpr (std::is_signed_v<T>) {
        out = negative ? (mag == 0 ? T(0) : T(-int64_t(mag - 1) - 1)) : T(mag);
    } else {
        out = T(mag);
    }
    return true;
}

} // namespace engine::Str
