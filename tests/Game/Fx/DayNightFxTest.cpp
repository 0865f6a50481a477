/*
 * Ticks the day and night tint by hand and checks how its colour follows the clock: white before a
 * sync, easing to the night colour after one, and back to white in a dungeon or with the option
 * off. One effect lives through each test, so its colour carries over from tick to tick, and the
 * clock must be synchronised before night can be a target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Audio/SoundWorld.h"
#include "Game/Fx/DayNightFx.h"

using Morvek::App::ClientSettings;
using Morvek::Core::DayNightClock;
using Morvek::Game::DayNightFx;
using namespace engine;

namespace {

class DayNightFxTest : public Morvek::Tests::SoundWorld {
protected:
    // Synchronised at midnight with a full tint, so the target is the night colour.
    DayNightFx& Night() {
        Morvek::Core::Protocol::DayNightClock msg;
        msg.CycleSeconds = 0;
        msg.Tint = 255;
        fx.Clock().Sync(msg, Now);
        return fx;
    }
    static Color NightColour() {
        auto c = DayNightClock::DayColour(0, 255, 1.0f);
        return Color(c[0], c[1], c[2], 1);
    }
    // Both the sync and the ticks use this one time, so the clock stands still and the target
    // colour cannot drift while the tint eases.
    static constexpr uint64_t Now = 1000;
    DayNightFx fx;
};

} // namespace

TEST_F(DayNightFxTest, StartsWhiteNamedDayNightAndStaysWhiteUntilTheClockIsSynchronised) {
    EXPECT_EQ(fx.Name(), "DayNight");
    EXPECT_EQ(fx.Color(), Color::White());
    EXPECT_EQ(fx.Clock().CycleSeconds(), 7200);
    fx.Tick(5, Now, false);
    EXPECT_EQ(fx.Color(), Color::White());
    EXPECT_FLOAT_EQ(fx.BrightnessForTests(), 1);
}

TEST_F(DayNightFxTest, EasesTowardTheClockColourAtOneAndAHalfPerSecond) {
    Night().Tick(0.1f, Now, false);
    const Color night = NightColour();
    // The step is dt times 1.5, here 0.1 * 1.5 = 0.15 of the way from white.
    const Color expect = Color::White().Lerp(night, 0.15f);
    EXPECT_TRUE(fx.Color().IsEqualApprox(expect)) << fx.Color().ToHtml();
    fx.Tick(0, Now, false);
    EXPECT_TRUE(fx.Color().IsEqualApprox(expect)) << "dt 0 does not move the tint";
    fx.Tick(1, Now, false);
    EXPECT_EQ(fx.Color(), night) << "a long frame lands on the target in one step";
    EXPECT_LT(fx.BrightnessForTests(), 0.6f);
}

TEST_F(DayNightFxTest, DungeonOrTheOptionOffEaseBackToWhite) {
    struct Case {
        const char* what;
        bool dungeon, option;
    };
    for (Case c : {Case{"dungeon", true, true}, Case{"option off", false, false}}) {
        SCOPED_TRACE(c.what);
        // The second case leaves the option off and both cases share one effect, so each starts by
        // switching it on and going back to full night.
        ClientSettings::Set("day_night", true);
        Night().Tick(1, Now, false);
        ASSERT_EQ(fx.Color(), NightColour());
        ClientSettings::Set("day_night", c.option);
        fx.Tick(0.2f, Now, c.dungeon);
        EXPECT_GT(fx.BrightnessForTests(), 0.5f);
        EXPECT_LT(fx.BrightnessForTests(), 1);
        // Easing by 0.075 of the remaining gap only ever approaches white; the exact match below
        // depends on the final snap.
        for (int i = 0; i < 200; ++i) fx.Tick(0.05f, Now, c.dungeon);
        EXPECT_EQ(fx.Color(), Color::White()) << "snapped exactly";
    }
}

TEST_F(DayNightFxTest, SnapsWhenRedAndBlueAreCloseWhateverGreenSays) {
    Night();
    const Color night = NightColour();
    // Close the gap until red and blue are inside the snap distance: the same step lands on all three.
    int steps = 0;
    // The step limit turns a tint that never arrives into a failed check instead of an endless
    // loop.
    while (fx.Color() != night && steps < 1000) {
        const Color before = fx.Color();
        fx.Tick(0.05f, Now, false);
        ++steps;
        if (fx.Color() == night) {
            // Redoes the last step without the snap (0.05 * 1.5 = 0.075) to see how near it came;
            // green is left unchecked because it has no say.
            const Color eased = before.Lerp(night, 0.075f);
            EXPECT_LT(std::abs(eased.R - night.R), DayNightFx::Snap);
            EXPECT_LT(std::abs(eased.B - night.B), DayNightFx::Snap);
        }
    }
    EXPECT_EQ(fx.Color(), night);
    EXPECT_GT(steps, 10);
}
