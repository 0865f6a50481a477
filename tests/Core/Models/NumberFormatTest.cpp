/*
 * Pins the text forms of numbers: dots between thousands, a comma before the decimal, ties rounded
 * to the even neighbour, and no influence from the C locale. ParseAmount reads grouped whole
 * numbers back and gives no value for malformed or overflowing text.
 */
#include "Core/Models/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using Morvek::Core::NumberFormat;

TEST(NumberFormat, GroupedTable) {
    // The smallest value has no positive counterpart in 64 bits, so negating it before formatting
    // would overflow.
    const struct {
        int64_t Value;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {10000, "10.000"},
        {1234567, "1.234.567"},
        {-1, "-1"},
        {-10000, "-10.000"},
        {std::numeric_limits<int64_t>::max(), "9.223.372.036.854.775.807"},
        {std::numeric_limits<int64_t>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::Grouped(c.Value), c.Text) << c.Value;
}

TEST(NumberFormat, IgnoresTheMachineLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the text behind the returned pointer, so it is copied
    // before the switch. Restoring it at the end keeps the change away from other tests in the
    // process.
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "en_US.UTF-8"); // may be missing; the result must not depend on it either way
    EXPECT_EQ(NumberFormat::Grouped(10000), "10.000");
    EXPECT_EQ(NumberFormat::OneDecimal(1.5), "1,5");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberFormat, OneDecimalSignedPadded) {
    EXPECT_EQ(NumberFormat::OneDecimal(3.0), "3");
    EXPECT_EQ(NumberFormat::OneDecimal(2.5), "2,5");
    // 0.25, 0.75 and -1.25 are exact in binary and so are true ties: 2.5 tenths goes to 2, 7.5 to
    // 8 and 12.5 to 12.
    EXPECT_EQ(NumberFormat::OneDecimal(0.25), "0,2"); // half to even
    EXPECT_EQ(NumberFormat::OneDecimal(0.75), "0,8");
    EXPECT_EQ(NumberFormat::OneDecimal(-1.25), "-1,2");
    EXPECT_EQ(NumberFormat::OneDecimal(0.04), "0");
    EXPECT_EQ(NumberFormat::RoundHalfEven(2.5), 2);
    EXPECT_EQ(NumberFormat::RoundHalfEven(3.5), 4);
    EXPECT_EQ(NumberFormat::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(NumberFormat::Signed(5), "+5");
    EXPECT_EQ(NumberFormat::Signed(-5), "-5");
    EXPECT_EQ(NumberFormat::Signed(0), "+0");
    EXPECT_EQ(NumberFormat::Padded(37), "0037");
    EXPECT_EQ(NumberFormat::Padded(12345), "12345");
    EXPECT_EQ(NumberFormat::Padded(0), "0000");
    // The width of four counts digits only; the sign comes on top.
    EXPECT_EQ(NumberFormat::Padded(-7), "-0007");
}

TEST(NumberFormat, ParseAmountTable) {
    // Dots are optional, but once used they must split off full groups of three behind a first
    // group of one to three digits. Outer spaces and a single sign are accepted. One past the
    // largest value gives nothing instead of wrapping.
    const struct {
        const char* Text;
        std::optional<int64_t> Value;
    } cases[] = {
        {"10.000", 10000},
        {"10000", 10000},
        {"  1.234.567 ", 1234567},
        {"-5", -5},
        {"+5", 5},
        {"0", 0},
        {"9.223.372.036.854.775.807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1.00", std::nullopt},
        {"1.0000", std::nullopt},
        {"1000.000.0", std::nullopt},
        {".100", std::nullopt},
        {"100.", std::nullopt},
        {"1,5", std::nullopt},
        {"12a", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::ParseAmount(c.Text), c.Value) << '"' << c.Text << '"';
    for (int64_t v : {int64_t(0), int64_t(999), int64_t(1000), int64_t(-123456789)})
        EXPECT_EQ(NumberFormat::ParseAmount(NumberFormat::Grouped(v)), v);
}
