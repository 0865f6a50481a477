/*
 * Checks how console messages of several kinds end up as styled lines in tabs. Channel lines,
 * styled lines and notices each pick a tab, with tab 0 taking what has no tab of its own. Adding
 * to a tab that is not shown flags it as new, and selecting it clears the flag.
 */
#include "Core/Models/ConsoleModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;

TEST(ConsoleModel, RoutesLinesToTabsWithNewLineFlags) {
    ConsoleModel c;
    EXPECT_EQ(c.Selected(), 0);
    uint32_t v = c.Version();
    c.Add(ConsoleModel::KindSystem, "Bienvenido");
    EXPECT_NE(c.Version(), v);
    EXPECT_FALSE(c.HasNew(0)); // the shown tab never flags itself

    // channel, expected tab
    const std::pair<uint8_t, int> routes[] = {{1, 1}, {2, 2}, {0, 0}, {9, 0}};
    for (auto [channel, tab] : routes) c.Take(Protocol::ChannelLine{channel, "Ana", "hola"});
    EXPECT_EQ(c.Log(1).size(), 1u);
    EXPECT_EQ(c.Log(2).size(), 1u);
    // The welcome line plus channels 0 and 9, the latter an unknown channel that falls back to tab
    // 0.
    EXPECT_EQ(c.Log(0).size(), 3u);
    EXPECT_EQ(c.Log(1).back().Text, "Ana> hola");
    EXPECT_TRUE(c.HasNew(1));
    EXPECT_TRUE(c.HasNew(2));

    v = c.Version();
    c.Select(2);
    EXPECT_EQ(c.Selected(), 2);
    EXPECT_FALSE(c.HasNew(2));
    EXPECT_TRUE(c.HasNew(1));
    EXPECT_NE(c.Version(), v);
    v = c.Version();
    // Only tabs 0 to 2 can be selected. Picking the current tab or one outside that range must
    // leave the version alone, so viewers do not redraw for nothing.
    c.Select(2); // nothing changes
    c.Select(3);
    c.Select(-1);
    EXPECT_EQ(c.Version(), v);
    EXPECT_EQ(c.Selected(), 2);
    EXPECT_TRUE(c.Log(7).empty()); // any tab number reads safely
    EXPECT_FALSE(c.HasNew(7));
}

TEST(ConsoleModel, StyledLinesNoticesAndTheLineLimit) {
    ConsoleModel c;
    c.Take(Protocol::ConsoleLine{1, "[b]no[/b]", 255, 0, 16, true, true});
    c.Take(Protocol::ConsoleLine{200, "tab fuera de rango", 1, 2, 3, false, false});
    ASSERT_EQ(c.Log(1).size(), 1u);
    const ConsoleLine& l = c.Log(1).front();
    EXPECT_EQ(l.Text, "[b]no[/b]"); // the view escapes brackets; the model keeps the text as sent
    EXPECT_EQ(l.Red, 255);
    EXPECT_EQ(l.Blue, 16);
    EXPECT_TRUE(l.Bold && l.Italic);
    EXPECT_EQ(c.Log(0).back().Text, "tab fuera de rango");

    c.Take(Protocol::ConsoleNotice{6, "amigo"});
    c.Take(Protocol::ConsoleNotice{77, "raro"});
    EXPECT_EQ(c.Log(0)[1].Text, "amigo");
    EXPECT_TRUE(c.Log(0)[1].Italic);
    // An unknown notice kind takes the style of kind 3. Comparing the whole line covers colour and
    // weight as well as text.
    EXPECT_EQ(c.Log(0)[2], [] { auto s = ConsoleModel::KindStyle(3); s.Text = "raro"; return s; }());
    c.Add(ConsoleModel::KindChat, "rojo", 200, 10, 10);
    EXPECT_EQ(c.Log(0).back().Red, 200);

    // Four lines are already in tab 0, so 254 are added in all. The oldest go first, leaving the
    // 200 numbered 50 to 249.
    for (int i = 0; i < 250; ++i) c.Add(ConsoleModel::KindSystem, std::to_string(i));
    ASSERT_EQ(c.Log(0).size(), ConsoleModel::MaxLines);
    EXPECT_EQ(c.Log(0).front().Text, "50");
    EXPECT_EQ(c.Log(0).back().Text, "249");
}
