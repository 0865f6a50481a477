/*
 * Checks two models that change with time handed in by the caller, so no test has to wait. The
 * clan feed stamps each line when added, fades it by age and drops it on Prune or when newer lines
 * crowd it out. The way home counts down through Advance, and its offer and countdown together
 * decide whether a request can be built.
 */
#include "Core/Models/ClanFeedModel.h"
#include "Core/Models/GoHomeModel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvek::Core;

TEST(ClanFeedModel, LinesFadeAndArePrunedWithAVersionChangeOnlyWhenOneGoes) {
    ClanFeedModel feed;
    const uint32_t v0 = feed.Version();
    feed.Add("Ana", "hola", 100);
    feed.Add("", "sin remitente", 101);
    feed.Add("Bob", "", 102); // nothing to show
    ASSERT_EQ(feed.Entries().size(), 2u);
    EXPECT_NE(feed.Version(), v0);
    EXPECT_EQ(feed.Entries()[0].Text, "Ana: hola");
    EXPECT_EQ(feed.Entries()[1].Text, "sin remitente");

    const ClanFeedEntry& e = feed.Entries()[0];
    EXPECT_FLOAT_EQ(e.Alpha(100), 1);
    EXPECT_FLOAT_EQ(e.Alpha(100 + ClanFeedEntry::HoldSeconds), 1);
    EXPECT_NEAR(e.Alpha(100 + ClanFeedEntry::HoldSeconds + ClanFeedEntry::FadeSeconds / 2), 0.5, 1e-5);
    EXPECT_FLOAT_EQ(e.Alpha(100 + ClanFeedEntry::HoldSeconds + ClanFeedEntry::FadeSeconds), 0);
    EXPECT_FLOAT_EQ(e.Alpha(std::numeric_limits<double>::quiet_NaN()), 0);

    uint32_t v = feed.Version();
    feed.Prune(110); // nothing ran out
    EXPECT_EQ(feed.Version(), v);
    // The lines are now 15.5 and 14.5 seconds old, so hold plus fade must end between those two
    // ages.
    feed.Prune(115.5); // the first has gone, the second not yet
    ASSERT_EQ(feed.Entries().size(), 1u);
    EXPECT_EQ(feed.Entries()[0].Text, "sin remitente");
    EXPECT_NE(feed.Version(), v);
    v = feed.Version();
    // An unusable clock must not erase lines, though Alpha hides them for the same value.
    feed.Prune(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(feed.Version(), v);
}

TEST(ClanFeedModel, KeepsTheNewestLines) {
    ClanFeedModel feed;
    for (int i = 0; i < 12; ++i) feed.Add("x", std::to_string(i), i);
    ASSERT_EQ(feed.Entries().size(), ClanFeedModel::MaxEntries);
    EXPECT_EQ(feed.Entries().front().Text, "x: 4");
    EXPECT_EQ(feed.Entries().back().Text, "x: 11");
}

TEST(GoHomeModel, OfferCountdownCaptionAndRequest) {
    GoHomeModel home;
    EXPECT_FALSE(home.BuildRequest());
    home.SetOffered(true);
    EXPECT_TRUE(home.BuildRequest()); // start
    home.Take(10, 20);
    home.SetOffered(false);
    EXPECT_TRUE(home.Going());
    // A running countdown is enough for a request even after the offer is withdrawn; otherwise the
    // player could not cancel.
    EXPECT_TRUE(home.BuildRequest()); // cancel while going
    EXPECT_EQ(home.Caption(), "Volviendo a casa · 10 s");
    EXPECT_NEAR(home.Progress(), 0.5, 1e-9);
    home.Advance(0.4);
    EXPECT_EQ(home.Caption(), "Volviendo a casa · 10 s"); // 9.6 rounds up
    // Infinite and negative steps are ignored, so the countdown stays at 10 - 0.4 = 9.6.
    home.Advance(std::numeric_limits<double>::infinity());
    home.Advance(-3);
    EXPECT_NEAR(home.Countdown(), 9.6, 1e-9);
    home.Advance(20);
    EXPECT_FALSE(home.Going());
    EXPECT_EQ(home.Countdown(), 0);
    EXPECT_EQ(home.Caption(), "");
    EXPECT_FALSE(home.BuildRequest());
    home.Take(-7, 99); // a hostile countdown is just "not going"
    EXPECT_FALSE(home.Going());
    EXPECT_EQ(home.Progress(), 0);
}
