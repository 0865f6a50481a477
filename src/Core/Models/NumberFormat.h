#pragma once
// Numbers as players see them: one fixed Spanish form, never the machine's locale.
// "." groups thousands ("10.000"), "," marks decimals, "-" is the minus sign; rounding is half to even.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::Core {

class NumberFormat {
public:
    static constexpr char GroupSeparator = '.';
    static constexpr char DecimalSeparator = ',';

    // "#,0": 1234567 -> "1.234.567", -10000 -> "-10.000".
    static std::string Grouped(int64_t value);
    // "0.#": one decimal at most, rounded half to even, no trailing ",0": 2.25 -> "2,2", 2.5 -> "2,5", 3.0 -> "3".
    static std::string OneDecimal(double value);
    // "+0;-0": 5 -> "+5", -5 -> "-5", 0 -> "+0".
    static std::string Signed(int64_t value);
    // "0000": at least `digits` digits, zero padded after the sign: 37 -> "0037", 12345 -> "12345".
    static std::string Padded(int64_t value, int digits = 4);
    // Whole number rounded half to even (what "#,0" does to a fraction).
    static int64_t RoundHalfEven(double value);

    // An amount as typed or as shown: blanks around, one leading sign, "." groups of exactly three digits
    // ("10.000", "10000", " -5 "). None for anything else or beyond the 64-bit range.
    static std::optional<int64_t> ParseAmount(std::string_view text);
};

} // namespace Morvek::Core
