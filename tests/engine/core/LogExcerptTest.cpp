#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogExcerpt.h"

using engine::LogExcerpt;

TEST(LogExcerpt, KeepsShortTextCutsLongTextAndNeverBreaksTheLine) {
    const std::string sixty(60, 'x');
    const struct {
        std::string In, Out;
    } cases[] = {
        {"", ""},
        {"moderno", "moderno"},
        {sixty, sixty},
        {sixty + "y", sixty + "… (61 bytes)"},
        {"a\nb\rc\td\x7f" "e", "a?b?c?d?e"},      // one log line, whatever the text
        {"\xc2\x85 \xe2\x80\xa8", "? ?"},          // C1 and Unicode line breaks too
        {"ok\xff\xfeok", "ok\xef\xbf\xbd\xef\xbf\xbdok"}, // broken UTF-8 shows as the replacement character
    };
    for (const auto& c : cases) EXPECT_EQ(LogExcerpt(c.In), c.Out) << c.In;
    // Characters count, not bytes: sixty "ñ" stay whole, the next one is cut.
    std::string enye;
    for (int i = 0; i < 61; ++i) enye += "ñ";
    EXPECT_EQ(LogExcerpt(enye), enye.substr(0, 120) + "… (122 bytes)");
    // A 5 MB value becomes a line of a few dozen bytes.
    const std::string huge(5 << 20, 'A');
    const std::string cut = LogExcerpt(huge);
    EXPECT_LT(cut.size(), 100u);
    EXPECT_NE(cut.find("(5242880 bytes)"), std::string::npos) << cut;
    EXPECT_EQ(LogExcerpt("abcdef", 3), "abc… (6 bytes)");
}
