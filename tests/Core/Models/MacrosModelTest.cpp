/*
 * Switches a MacrosModel between auto-hit, auto-spell and aiming by direct calls and reads the
 * result back. Version works as a change counter: a value taken before a call and compared
 * afterwards shows whether that call altered anything. An auto-spell needs a slot first and a
 * target second, and it ends if aiming is cancelled in between.
 */
#include "Core/Models/MacrosModel.h"

#include <gtest/gtest.h>

using Morvek::Core::MacrosModel;

TEST(MacrosModel, AutoSpellAimsThenTargets) {
    MacrosModel m;
    uint32_t v = m.Version();
    EXPECT_FALSE(m.ToggleAutoSpell(0)); // no spell chosen
    EXPECT_EQ(m.Version(), v);
    EXPECT_TRUE(m.ToggleAutoSpell(4));
    EXPECT_TRUE(m.AutoSpell());
    EXPECT_TRUE(m.Aiming());
    EXPECT_NE(m.Version(), v);
    EXPECT_FALSE(m.AimAt(0));
    EXPECT_TRUE(m.AimAt(77));
    EXPECT_EQ(m.Target(), 77);
    EXPECT_FALSE(m.Aiming());
    EXPECT_FALSE(m.AimAt(78)); // not aiming any more
    EXPECT_EQ(m.AutoSpellSlot(), 4);
    EXPECT_TRUE(m.ToggleAutoSpell(4)); // off
    EXPECT_FALSE(m.AutoSpell());
    EXPECT_EQ(m.AutoSpellSlot(), 0);

    // Aiming cancelled before any target: the auto-spell stops too.
    m.ToggleAutoSpell(2);
    m.StopAiming();
    EXPECT_FALSE(m.AutoSpell());
}

TEST(MacrosModel, StopsAndCastResults) {
    MacrosModel m;
    m.ToggleAutoHit();
    m.ToggleAutoSpell(3);
    m.AimAt(5);
    EXPECT_EQ(m.InterpretCastResult(MacrosModel::CastDone), MacrosModel::AnswerCastDone);
    EXPECT_EQ(m.InterpretCastResult(9), MacrosModel::AnswerNothing);
    // Interpreting this result also switches the auto-spell off while auto-hit goes on, so the
    // same code passed a second time answers nothing.
    EXPECT_EQ(m.InterpretCastResult(MacrosModel::CastNoMana), MacrosModel::AnswerOutOfMana);
    EXPECT_FALSE(m.AutoSpell());
    EXPECT_TRUE(m.AutoHit());
    EXPECT_EQ(m.InterpretCastResult(MacrosModel::CastNoMana), MacrosModel::AnswerNothing); // already off
    const uint32_t v = m.Version();
    m.OnStopFlag();
    EXPECT_FALSE(m.AutoHit());
    EXPECT_NE(m.Version(), v);
    const uint32_t v2 = m.Version();
    m.StopAll(); // nothing running: no change
    EXPECT_EQ(m.Version(), v2);
}
