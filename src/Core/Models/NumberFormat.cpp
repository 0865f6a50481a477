/*
 * Turns integers and doubles into text and typed text back into integers, without consulting the
 * locale. The formatters split a value into sign and unsigned magnitude, so the digit loop handles
 * no negative numbers and the lowest 64-bit value needs no special case. Fractions pass through
 * RoundHalfEven first. ParseAmount goes the other way in one pass, checking grouping and range as
 * it reads.
 */
#include "Core/Models/NumberFormat.h"

#include <cmath>
#include <limits>

namespace Morvek::Core {

namespace {

std::string Digits(uint64_t magnitude) {
    // The loop below would give an empty string for zero.
    if (magnitude == 0) return "0";
    std::string out;
    while (magnitude > 0) {
        out.insert(out.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    return out;
}

uint64_t Magnitude(int64_t v) {
    // Safe for INT64_MIN.
    return v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1u : static_cast<uint64_t>(v);
}

// A fixed set, unlike std::isspace, which depends on the C locale and is undefined for negative
// char values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

std::string NumberFormat::Grouped(int64_t value) {
    const std::string digits = Digits(Magnitude(value));
    std::string out;
    if (value < 0) out += '-';
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: for 1234567 at i = 1
        // (6 left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += GroupSeparator;
        out += digits[i];
    }
    return out;
}

int64_t NumberFormat::RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // The bounds lie just inside the int64_t range (about 9.223e18), because casting a double
    // outside it is undefined; anything past them saturates.
    if (value >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(value)); // default rounding mode: to nearest, ties to even
}

std::string NumberFormat::OneDecimal(double value) {
    if (std::isnan(value) || std::isinf(value)) return "0";
    // Round the tenths half to even on the decimal text of the value, so 2.25 (stored as 2.25 exactly) -> 2.2.
    const int64_t tenths = RoundHalfEven(value * 10.0);
    const uint64_t mag = Magnitude(tenths);
    std::string out;
    // The sign comes from the rounded tenths, so -0.04 gives "0" and not "-0".
    if (tenths < 0) out += '-';
    out += Digits(mag / 10);
    if (mag % 10 != 0) {
        out += DecimalSeparator;
        out += static_cast<char>('0' + mag % 10);
    }
    return out;
}

std::string NumberFormat::Signed(int64_t value) {
    return (value < 0 ? "-" : "+") + Digits(Magnitude(value));
}

std::string NumberFormat::Padded(int64_t value, int digits) {
    std::string d = Digits(Magnitude(value));
    if (static_cast<int>(d.size()) < digits) d.insert(0, static_cast<size_t>(digits) - d.size(), '0');
    return (value < 0 ? "-" : "") + d;
}

std::optional<int64_t> NumberFormat::ParseAmount(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    text = text.substr(b, e - b);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == GroupSeparator || text.back() == GroupSeparator) return std::nullopt;
    const bool grouped = text.find(GroupSeparator) != std::string_view::npos;
    // With separators every group after the first has exactly three digits, the first one to three.
    uint64_t mag = 0;
    // Digits since the last separator; a doubled separator leaves it at 0 and is rejected.
    int run = 0;
    bool firstGroup = true;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1u
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (char c : text) {
        if (c == GroupSeparator) {
            if (firstGroup ? (run < 1 || run > 3) : run != 3) return std::nullopt;
            firstGroup = false;
            run = 0;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so mag never overflows: with the positive limit,
        // 922337203685477580 may still take a 7 but not an 8.
        if (mag > (limit - digit) / 10) return std::nullopt;
        mag = mag * 10 + digit;
        ++run;
    }
    if (grouped && run != 3) return std::nullopt;
    // A magnitude of 2^63 does not fit int64_t, so one is taken off before the cast and again
    // after negating.
    if (negative) return mag == 0 ? 0 : -static_cast<int64_t>(mag - 1) - 1;
    return static_cast<int64_t>(mag);
}

} // namespace Morvek::Core
