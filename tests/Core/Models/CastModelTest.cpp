#include "Core/Models/CastModel.h"
#include "Core/Models/SpellListModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
using Protocol::Pos;

namespace {
SpellListModel Spells() {
    SpellListModel m;
    Protocol::SpellList l;
    l.Count = 2;
    l.Slots.resize(3);
    l.Slots[0].Spell = 7;
    l.Slots[1].Body = 4; // a creature figure without a spell number
    m.Take(l);
    return m;
}
const Pos P = Pos::Make(1, 50, 50);
} // namespace

TEST(CastModel, ArmedActionsFireOncePerClickWithTheirTimers) {
    const SpellListModel spells = Spells();
    CastModel c;
    EXPECT_FALSE(c.SpellRequest(P, 0)); // nothing armed
    EXPECT_FALSE(c.ArmSpell(spells, 2)); // no spell number
    EXPECT_FALSE(c.ArmSpell(spells, 40));
    EXPECT_FALSE(c.HasArmed());
    ASSERT_TRUE(c.ArmSpell(spells, 1));
    EXPECT_EQ(c.ArmedKind(), CastModel::Armed::Spell);
    auto r = c.SpellRequest(P, 10000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Slot, 1);
    EXPECT_EQ(r->Spell, 7);
    EXPECT_EQ(r->Place, P);
    EXPECT_FALSE(c.HasArmed()); // one click, one cast
    EXPECT_FLOAT_EQ(c.CastWaitFraction(10000), 1);
    EXPECT_NEAR(c.CastWaitFraction(10500), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(c.CastWaitFraction(11000), 0);

    c.ArmSpell(spells, 1);
    EXPECT_FALSE(c.SpellRequest(P, 10400)); // too early
    EXPECT_TRUE(c.TooEarly());
    EXPECT_TRUE(c.HasArmed()); // the controller drops it after "No tan rápido."
    ASSERT_TRUE(c.SpellRequest(P, 11000));
    EXPECT_FALSE(c.TooEarly());

    c.CastTiming().OnTooEarly(); // the server refused: the sweep ends
    EXPECT_FLOAT_EQ(c.CastWaitFraction(11100), 0);

    c.ArmWork(11);
    auto w = c.WorkRequest(P, 20000);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Skill, 11);
    EXPECT_FALSE(c.HideRequest(P, 20100)); // hiding shares the skill timer
    EXPECT_TRUE(c.TooEarly());
    EXPECT_TRUE(c.HideRequest(P, 20700));

    c.ArmShot();
    EXPECT_FALSE(c.TrapRequest(P)); // a shot is armed, not a trap
    ASSERT_TRUE(c.ShotRequest(P, 30000));
    c.ArmShot();
    EXPECT_FALSE(c.ShotRequest(P, 30999));

    c.ArmTrap(5, 1234);
    auto t = c.TrapRequest(P);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Slot, 5);
    EXPECT_EQ(t->ObjectNumber, 1234);
    c.ArmTrap(0, 1); // an impossible slot makes nothing
    EXPECT_FALSE(c.TrapRequest(P));
}

TEST(CastModel, AutoSpellAttackAndUseTimers) {
    const SpellListModel spells = Spells();
    CastModel c;
    c.ArmShot();
    c.StartAutoSpell();
    EXPECT_FALSE(c.HasArmed());
    EXPECT_FALSE(c.AutoSpellRequest(spells, 1, 0, 0));  // no target
    EXPECT_FALSE(c.AutoSpellRequest(spells, 2, 99, 0)); // no spell
    auto a = c.AutoSpellRequest(spells, 1, 99, 5000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Target, 99);
    EXPECT_EQ(a->ClientMs, 5000u);
    EXPECT_FALSE(c.AutoSpellRequest(spells, 1, 99, 5999));
    EXPECT_TRUE(c.AutoSpellRequest(spells, 1, 99, 6000));

    EXPECT_TRUE(c.AttackAllows(1000));
    EXPECT_FALSE(c.AttackAllows(1500)); // every frame asks; only one attack per interval
    EXPECT_TRUE(c.AttackAllows(2000));
    EXPECT_TRUE(c.AttackAllows(100)); // a clock that went backwards never locks the player out

    EXPECT_TRUE(c.UseCheck(0, true));
    EXPECT_FALSE(c.UseCheck(100, true));
    EXPECT_TRUE(c.UseCheck(100, false)); // clicks are not limited
    EXPECT_TRUE(c.UseCheck(250, true));
    EXPECT_FALSE(c.LastPotionMs());
    EXPECT_FALSE(c.PotionWaits(0));
    EXPECT_TRUE(c.UseCheck(1000, false, true));
    EXPECT_EQ(c.LastPotionMs(), 1000u);
    EXPECT_TRUE(c.PotionWaits(2199));
    EXPECT_FALSE(c.PotionWaits(2200));
    EXPECT_EQ(a->ClientMs, 5000u);
    auto late = c.AutoSpellRequest(spells, 1, 99, 0x1'0000'1000ull); // ms past 32 bits wraps in the request only
    ASSERT_TRUE(late);
    EXPECT_EQ(late->ClientMs, 0x1000u);
}

TEST(CastModel, TooEarlyFlagDescribesOnlyTheLastAttempt) {
    const SpellListModel spells = Spells();
    CastModel c;
    c.ArmSpell(spells, 1);
    ASSERT_TRUE(c.SpellRequest(P, 1000));
    c.ArmSpell(spells, 1);
    EXPECT_FALSE(c.SpellRequest(P, 1100));
    EXPECT_TRUE(c.TooEarly());
    c.ArmShot(); // the next attempt is a shot with nothing against it
    EXPECT_FALSE(c.SpellRequest(P, 1200)); // not armed: refused, but not "too early"
    EXPECT_FALSE(c.TooEarly());
    EXPECT_TRUE(c.ShotRequest(P, 1200));
    EXPECT_FALSE(c.TooEarly());
}
