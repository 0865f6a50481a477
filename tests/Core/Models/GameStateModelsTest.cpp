/*
 * Feeds hand-built protocol messages to four state models through Take and checks what their
 * queries answer afterwards. A later Take replaces the state of the earlier one, so the assertions
 * depend on message order. The user state model also remembers enough of the previous message to
 * report a flag rising. The cooldown model takes the current time as an argument, so the tests
 * choose their own clock values.
 */
#include "Core/Models/CooldownsModel.h"
#include "Core/Models/SafetyModel.h"
#include "Core/Models/TrapsModel.h"
#include "Core/Models/UserStateModel.h"
#include "Core/Protocol/Codes.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
using F = Protocol::UserStateFlags;

TEST(UserStateModel, FlagsPredicatesAndTheMacroEdge) {
    UserStateModel s;
    Protocol::UserState m;
    m.Flags = F::Blind | F::HomeOffered | F::MacroStop;
    m.Flags2 = F::Sailing;
    s.Take(m);
    EXPECT_TRUE(s.Blind());
    EXPECT_TRUE(s.HomeOffered());
    EXPECT_TRUE(s.Sailing());
    EXPECT_FALSE(s.Dead());
    EXPECT_TRUE(s.AllowsWalking());
    // The first message counts as a rise, because the flag was clear before it. The repeated
    // message below clears the edge although the flag is still set.
    EXPECT_TRUE(s.MacroStopRose());
    s.Take(m); // still set: no new edge
    EXPECT_FALSE(s.MacroStopRose());
    m.Flags = F::Dead;
    s.Take(m);
    EXPECT_TRUE(s.CannotAct());
    EXPECT_TRUE(s.AllowsWalking()); // ghosts walk
    EXPECT_FALSE(s.MacroStopRose());
    // The message before this one had the flag clear, so setting it again is a new rise.
    m.Flags = F::MacroStop;
    s.Take(m);
    EXPECT_TRUE(s.MacroStopRose());
}

TEST(UserStateModel, TheDeadWalkAsGhostsButCannotAct) {
    // Only the Dead bit decides CannotAct: 0xFF contains it and blocks acting, while Confused with
    // Blind lacks it and does not.
    struct Case {
        uint8_t Flags, Flags2;
        bool CannotAct;
    };
    for (const Case& c : {Case{0, 0, false}, Case{F::Dead, 0, true}, Case{F::Dead | F::Confused, 0, true},
                          Case{F::Dead | F::Hidden | F::Blind, F::Sailing, true}, Case{F::Dead | F::MacroStop, 0, true},
                          Case{0xFF, 0xFF, true}, Case{F::Confused | F::Blind, 0, false}}) {
        UserStateModel s;
        Protocol::UserState m;
        m.Flags = c.Flags;
        m.Flags2 = c.Flags2;
        s.Take(m);
        EXPECT_TRUE(s.AllowsWalking()) << int(c.Flags);
        EXPECT_EQ(s.CannotAct(), c.CannotAct) << int(c.Flags);
        EXPECT_EQ(s.Dead(), c.CannotAct) << int(c.Flags); // footsteps are silenced exactly while dead
    }
}

TEST(CooldownsModel, TimeLeftAndFraction) {
    CooldownsModel c;
    Protocol::Cooldowns m;
    m.Entries = {{7, 1000, 4000}, {9, 500, 100}, {11, 0, 3000}};
    // The second argument is the arrival time from which later queries count down. Entry 7 has
    // 1000 ms left of 4000, a fraction of 0.25, and at 10600 it has 1000 - 600 = 400 ms left.
    c.Take(m, 10000);
    EXPECT_EQ(c.TimeLeftMs(7, 10000), 1000u);
    EXPECT_FLOAT_EQ(c.Fraction(7, 10000), 0.25f);
    EXPECT_EQ(c.TimeLeftMs(7, 10600), 400u);
    EXPECT_EQ(c.TimeLeftMs(7, 12000), 0u);
    EXPECT_FLOAT_EQ(c.Fraction(7, 12000), 0.0f);
    // 500 / 100 would be 5, so the fraction is capped at 1.
    EXPECT_FLOAT_EQ(c.Fraction(9, 10000), 1.0f); // total below the time left
    EXPECT_EQ(c.TimeLeftMs(11, 10000), 0u);
    EXPECT_EQ(c.TimeLeftMs(99, 10000), 0u);
    c.Take(Protocol::Cooldowns{}, 11000); // a new list replaces the old
    EXPECT_EQ(c.TimeLeftMs(7, 11000), 0u);
}

TEST(SafetyAndTraps, TakeReplaces) {
    SafetyModel s;
    s.Take(Protocol::Safety{true});
    EXPECT_TRUE(s.On());
    TrapsModel t;
    Protocol::Traps m;
    m.Entries.resize(2);
    m.Entries[1].Id = 5;
    t.Take(m);
    ASSERT_EQ(t.Entries().size(), 2u);
    EXPECT_EQ(t.Entries()[1].Id, 5);
    t.Take(Protocol::Traps{});
    EXPECT_TRUE(t.Entries().empty());
}
