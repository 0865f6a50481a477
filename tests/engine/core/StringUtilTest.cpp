/*
 * Checks the engine's string helpers on literal inputs and exact results: case mapping, counting
 * and slicing by code point, strict UTF-8 decoding, trimming, splitting, comparing and integer
 * parsing. Three of the five tests loop over a table and add the input or the row's name to a
 * failure, so a new case is usually one more row. The decoder test puts each row through the
 * strict calls, which report a malformed start, and through the replacing call, which steps over
 * it, so the two must agree on what is well formed. No state is shared between tests, and they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "engine/core/StringUtil.h"

using namespace engine;

TEST(Str, UpperAndLowerCasingKeepAccents) {
    struct Case { const char* in; const char* upper; const char* lower; };
    const Case cases[] = {
        {"Próximo", "PRÓXIMO", "próximo"},
        {"Facción", "FACCIÓN", "facción"},
        {"año ñandú", "AÑO ÑANDÚ", "año ñandú"},
        {"über çà ÿ", "ÜBER ÇÀ Ÿ", "über çà ÿ"},
        {"łódź ő ű", "ŁÓDŹ Ő Ű", "łódź ő ű"},        // Latin Extended-A
        {"ĳ ŀ ŉ ĸ", "Ĳ Ŀ ŉ ĸ", "ĳ ŀ ŉ ĸ"},            // odd corners of the block
        {"× ÷ ß 1/2", "× ÷ ß 1/2", "× ÷ ß 1/2"},      // no case, and no locale tricks
        {"Ωμέγα Привет", "ΩΜΈΓΑ ПРИВЕТ", "ωμέγα привет"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str::ToUpper(c.in), c.upper) << c.in;
        // Lowering starts from the upper column, not from the input, so a row passes only if its
        // letters survive the way up and back down.
        EXPECT_EQ(Str::ToLower(c.upper), c.lower) << c.in;
    }
}

TEST(Str, CodePointsCountAndSubstringWithoutSplittingCharacters) {
    // The ó takes two bytes, so this text is 8 bytes long but 7 code points.
    EXPECT_EQ(Str::CodePointCount("Facción"), 7u);
    EXPECT_EQ(Str::CodePointCount("€𝄞a"), 3u);
    // Start and length both count code points: F is 0 and i is 4, so two from 4 are i and ó.
    // Counted in bytes, the slice would end in the middle of the ó.
    EXPECT_EQ(Str::Substr("Facción", 4, 2), "ió");
    EXPECT_EQ(Str::Substr("Facción", 5), "ón");
    // A start past the end gives an empty string instead of failing.
    EXPECT_EQ(Str::Substr("abc", 5, 2), "");
    EXPECT_EQ(Str::ToUtf8(Str::ToUtf32("€𝄞ñ")), "€𝄞ñ");
    // Broken bytes become one replacement character each, and the rest still decodes.
    EXPECT_EQ(Str::ToUtf32("a\xC3"), (std::u32string{U'a', Str::ReplacementChar}));
    // The literal is in two pieces because a hex escape takes as many hex digits as follow, and b
    // is one: joined, the escape would read as AFB.
    EXPECT_EQ(Str::ToUtf32("\xC0\xAF" "b"), (std::u32string{Str::ReplacementChar, Str::ReplacementChar, U'b'})); // overlong '/'
    EXPECT_EQ(Str::ToUtf32("\xED\xA0\x80"), std::u32string(3, Str::ReplacementChar));                               // a surrogate
}

TEST(Str, Utf8DecoderAcceptsOnlyWellFormedCharacters) {
    struct Case {
        const char* name;
        // Built from a C string, which ends at the first zero byte, so a row can't hold a raw NUL
        // without an explicit length.
        std::string bytes;
        char32_t codePoint; // 0: not a character
        size_t length;
    };
    const Case cases[] = {
        {"one byte", "a", U'a', 1},
        {"highest one byte", "\x7F", 0x7F, 1},
        {"lowest two bytes", "\xC2\x80", 0x80, 2},
        {"two bytes", "\xC3\xB1", U'ñ', 2},
        {"lowest three bytes", "\xE0\xA0\x80", 0x800, 3},
        {"three bytes", "\xE2\x82\xAC", U'€', 3},
        {"just below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        {"just above the surrogates", "\xEE\x80\x80", 0xE000, 3},
        {"lowest four bytes", "\xF0\x90\x80\x80", 0x10000, 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"overlong two-byte '/'", "\xC0\xAF", 0, 0},
        {"overlong two-byte NUL", "\xC0\x80", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
        {"first surrogate", "\xED\xA0\x80", 0, 0},
        {"last surrogate", "\xED\xBF\xBF", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
        {"stray continuation", "\x80", 0, 0},
        {"two bytes cut short", "\xC3", 0, 0},
        {"three bytes cut short", "\xE2\x82", 0, 0},
        {"four bytes cut short", "\xF0\x9F\x98", 0, 0},
        {"continuation missing", "\xE2\x28\xA1", 0, 0},
    };
    for (const auto& c : cases) {
        Str::Utf8Char got = Str::DecodeUtf8(c.bytes, 0);
        EXPECT_EQ(got.Length, c.length) << c.name;
        // A malformed row checks the length alone; the code point that comes with a length of 0 is
        // not pinned down.
        if (c.length) {
            EXPECT_EQ(got.CodePoint, c.codePoint) << c.name;
        }
        // Each well-formed row is exactly one character, so its length equals the byte count. A
        // malformed row compares 0 with at least 1 byte and so expects false.
        EXPECT_EQ(Str::IsValidUtf8(c.bytes), c.length == c.bytes.size()) << c.name;
        // Readers that replace: a malformed start is one replacement character for its first byte.
        size_t pos = 0;
        // DecodeAt moves pos by itself. Going on by one byte after a malformed start keeps a
        // reading loop from standing still.
        char32_t decoded = Str::DecodeAt(c.bytes, pos);
        EXPECT_EQ(decoded, c.length ? c.codePoint : Str::ReplacementChar) << c.name;
        EXPECT_EQ(pos, c.length ? c.length : 1u) << c.name;
        // Inside a longer text the verdict is the same.
        EXPECT_EQ(Str::IsValidUtf8("ok " + c.bytes + " ok"), c.length == c.bytes.size()) << c.name;
    }
}

TEST(Str, TrimSplitAndCompare) {
    // The no-break space and the ideographic space take two and three bytes, so trimming has to
    // recognise whole characters. The space between the words stays.
    EXPECT_EQ(Str::Trim(" \t\u00A0hola mundo\u3000\n"), "hola mundo");
    EXPECT_EQ(Str::TrimStart("  a "), "a ");
    EXPECT_EQ(Str::TrimEnd("  a "), "  a");
    EXPECT_EQ(Str::Trim(" \n "), "");
    EXPECT_EQ(Str::Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    // With the third argument true, empty pieces are dropped, the one after the trailing comma
    // included.
    EXPECT_EQ(Str::Split("a,,b,", ",", true), (std::vector<std::string>{"a", "b"}));
    // Splitting an empty text gives one empty piece, not an empty list.
    EXPECT_EQ(Str::Split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(Str::Join({"a", "b"}, ", "), "a, b");
    // The replacement contains the searched text, so the search must go on after what was inserted
    // or it would never end.
    EXPECT_EQ(Str::Replace("a-b-c", "-", "--"), "a--b--c");
    EXPECT_TRUE(Str::StartsWith("res://x", "res://"));
    EXPECT_TRUE(Str::EndsWith("x.cfg", ".cfg"));
    // The suffix is longer than the text, which must give false and not a read before the start.
    EXPECT_FALSE(Str::EndsWith("cfg", "x.cfg"));
    EXPECT_TRUE(Str::EqualsIgnoreCase("FACCIÓN", "facción"));
    // Without folding the result would be positive, since a (97) comes after A (65).
    EXPECT_LT(Str::CompareOrdinalIgnoreCase("abc", "ABD"), 0);
    EXPECT_GT(Str::CompareOrdinal("b", "B"), 0);
    EXPECT_LT(Str::CompareOrdinal("ab", "abc"), 0);
}

TEST(Str, TryParseFollowsIntTryParse) {
    struct Case { const char* text; bool ok; int32_t value; };
    const Case cases[] = {
        {"42", true, 42},          {"  -17 \t", true, -17}, {"+5", true, 5},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},  {"-2147483649", false, 0},
        {"", false, 0},            {"   ", false, 0},      {"-", false, 0},   {"+-1", false, 0},
        {"1 2", false, 0},         {"1.0", false, 0},     {"0x10", false, 0}, {"1,000", false, 0},
        {"٣", false, 0},           {"0007", true, 7},
    };
    for (const auto& c : cases) {
        // The start value is neither 0 nor a value in the table, so a failed parse that leaves the
        // output untouched is caught: failure must write 0.
        int32_t v = 99;
        EXPECT_EQ(Str::TryParse(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    uint16_t u = 1;
    EXPECT_TRUE(Str::TryParse("65535", u));
    EXPECT_EQ(u, 65535);
    EXPECT_FALSE(Str::TryParse("65536", u));
    EXPECT_FALSE(Str::TryParse("-1", u));
    // A minus sign alone doesn't rule out an unsigned type: -0 is zero and fits, while -1 does
    // not.
    EXPECT_TRUE(Str::TryParse("-0", u));
    int64_t l = 0;
    EXPECT_TRUE(Str::TryParse("-9223372036854775808", l));
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_FALSE(Str::TryParse("9223372036854775808", l));
    // This is 2 to the power of 64, which wraps to 0 in a 64-bit sum. A range check made only
    // after adding up the digits would accept it.
    EXPECT_FALSE(Str::TryParse("18446744073709551616", u));
}
