/*
 * Runs the small stateful models behind rain, daylight, music, sound voices and timed status
 * looks. Each takes a message or a request and is then advanced or queried with a time passed in
 * by the caller, so the tests simulate seconds without waiting. Rain and status timers move by
 * frame steps, the day clock computes its phase from the last sync, and the voice table compares
 * start and busy times. Later checks in a test depend on the state left by earlier ones.
 */
#include "Core/Models/DayNightClock.h"
#include "Core/Models/MusicPicker.h"
#include "Core/Models/RainState.h"
#include "Core/Models/StatusTimer.h"
#include "Core/Models/VoiceTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

TEST(RainState, EasesTowardThePlacesRain) {
    RainState r;
    r.Take(P::Weather{255});
    EXPECT_FLOAT_EQ(r.Target(), 1.0f);
    // Intensity moves by half a unit a second, so one second from 0 gives 0.5.
    r.Step(1.0f, false, 0);
    EXPECT_NEAR(r.Intensity(), 0.5f, 1e-6);
    r.Step(5.0f, false, 0); // a long frame lands on the target, never past it
    EXPECT_FLOAT_EQ(r.Intensity(), 1.0f);
    EXPECT_FLOAT_EQ(r.IndoorLevel(), 0.0f);

    for (int i = 0; i < 10; ++i) r.Step(0.5f, false, 1); // under a roof: streaks go, the indoor bed comes
    EXPECT_FLOAT_EQ(r.Intensity(), 0.0f);
    EXPECT_FLOAT_EQ(r.IndoorLevel(), 1.0f);
    for (int i = 0; i < 10; ++i) r.Step(0.5f, true, 1); // a dungeon is dry
    EXPECT_FLOAT_EQ(r.IndoorLevel(), 0.0f);

    float before = r.Intensity();
    // A NaN step that got through would stay in the intensity for good, and a negative one would
    // run the rain backwards.
    r.Step(std::numeric_limits<float>::quiet_NaN(), false, 0);
    r.Step(-3.0f, false, 0);
    EXPECT_FLOAT_EQ(r.Intensity(), before);
}

TEST(RainState, SplashPlannerCarriesFractionsAndStaysInTheWindow) {
    // A fixed seed makes the run repeatable. Dropping 8 bits leaves 24, which a float holds
    // exactly, so dividing by 2^24 gives values from 0 up to but not including 1.
    uint32_t state = 1;
    RainState::Random rng = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    // The ground kind depends only on the column's parity, so each splash's kind can be checked
    // from its own position.
    auto ground = [](int32_t x, int32_t) { return x % 2 == 0 ? 2 : 1; };
    // One frame's share of splashes is rarely a whole number. The remainder has to survive between
    // calls, or the rate would depend on the frame rate.
    float carry = 0;
    size_t total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // A window of 27 by 17 starting at (10, 20) ends before 37 on both axes.
        auto spawns = RainState::PlanSplashes(rng, 10, 20, 27, 17, 1.0f, 1.0f / 60, carry, ground);
        total += spawns.size();
        for (const auto& s : spawns) {
            EXPECT_GE(s.X, 10);
            EXPECT_LT(s.X, 37);
            EXPECT_GE(s.Y, 20);
            EXPECT_LT(s.Y, 37);
            EXPECT_EQ(s.Kind, s.X % 2 == 0 ? 2 : 1);
        }
        EXPECT_GE(carry, 0.0f);
        EXPECT_LT(carry, 1.0f);
    }
    // Sixty frames make one second at full intensity. The total may be off by one because a
    // fraction can still be in the carry.
    EXPECT_NEAR(static_cast<double>(total), RainState::SplashesPerSecond, 1.0);

    EXPECT_TRUE(RainState::PlanSplashes(rng, 0, 0, 27, 17, 0.0f, 1.0f, carry, ground).empty());
    EXPECT_EQ(carry, 0.0f);
    // An infinite carry and a 100 second frame must not turn into an endless list of splashes.
    carry = std::numeric_limits<float>::infinity();
    auto capped = RainState::PlanSplashes(rng, 0, 0, 27, 17, 1.0f, 100.0f, carry, ground);
    EXPECT_LE(capped.size(), static_cast<size_t>(RainState::MaxSplashesPerStep));
    // NaN cannot be converted to a cell index, so a broken generator falls back to the window's
    // first cell.
    RainState::Random broken = [] { return std::numeric_limits<float>::quiet_NaN(); };
    float c2 = 0;
    for (const auto& s : RainState::PlanSplashes(broken, 5, 5, 27, 17, 1.0f, 1.0f, c2, ground)) {
        EXPECT_EQ(s.X, 5);
        EXPECT_EQ(s.Y, 5);
    }
    // Kind 0 means there is no ground to splash on, so those cells are dropped.
    auto outside = [](int32_t, int32_t) { return 0; };
    EXPECT_TRUE(RainState::PlanSplashes(rng, 0, 0, 27, 17, 1.0f, 1.0f, c2, outside).empty());
}

TEST(DayNightClock, PhaseIsPureAndWraps) {
    DayNightClock c;
    EXPECT_FALSE(c.Synced());
    c.Sync(P::DayNightClock{3600, 200}, 2000000); // half way through a 7200 s day: noon
    EXPECT_TRUE(c.Synced());
    EXPECT_EQ(c.Tint(), 200);
    EXPECT_DOUBLE_EQ(c.Phase(2000000), 0.5);
    EXPECT_DOUBLE_EQ(c.Phase(2000000 + 1800 * 1000), 0.75);
    // Half a day after noon is midnight. It must read 0 and not 1, since the phase stays below 1.
    EXPECT_DOUBLE_EQ(c.Phase(2000000 + 3600 * 1000), 0.0);
    EXPECT_DOUBLE_EQ(c.Phase(2000000), c.Phase(2000000));
    // The query time lies before the sync time, so a plain unsigned subtraction would wrap to a
    // huge value. Going back 1800 of 7200 seconds takes 0.25 off the phase.
    EXPECT_NEAR(c.Phase(2000000 - 1800 * 1000), 0.25, 1e-12); // before the sync runs backwards
    double far = c.Phase(UINT64_MAX);
    EXPECT_GE(far, 0.0);
    EXPECT_LT(far, 1.0);
    c.Sync(P::DayNightClock{7200 * 5 + 10, 0}, 0); // seconds beyond a day wrap
    EXPECT_NEAR(c.Phase(0), 10.0 / 7200, 1e-12);
    // A cycle of 0 is raised to 60 seconds, which keeps the phase from dividing by zero.
    DayNightClock tiny(0);
    EXPECT_EQ(tiny.CycleSeconds(), 60);
}

TEST(DayNightClock, ColourIsWhiteAtNoonAndFollowsTheTint) {
    auto noon = DayNightClock::DayColour(0.5, 255, 1.0f);
    EXPECT_FLOAT_EQ(noon[0], 1.0f);
    EXPECT_FLOAT_EQ(noon[2], 1.0f);
    auto night = DayNightClock::DayColour(0.0, 255, 1.0f);
    EXPECT_LT(night[0], 0.5f);
    // A tint of 0 leaves even midnight white, so the tint decides how far the night colour
    // applies.
    auto untinted = DayNightClock::DayColour(0.0, 0, 1.0f);
    EXPECT_FLOAT_EQ(untinted[0], 1.0f);
    auto wrapped = DayNightClock::DayColour(1.0, 255, 1.0f);
    EXPECT_FLOAT_EQ(wrapped[0], night[0]);
    for (double p : {-0.3, 0.1, 0.29, 0.71, 0.99, std::nan("")})
        for (float v : DayNightClock::DayColour(p, 255, 1.0f)) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
}

TEST(MusicPicker, ForcedTrackAndUnknownTracks) {
    Morvek::Core::Data::MusicPlan plan;
    plan.Login = 6;
    plan.Tracks = {1, 2, 6};
    MusicPicker m(plan);
    EXPECT_EQ(m.LoginTrack(), 6);
    EXPECT_EQ(m.Pick(2, true), 2);
    EXPECT_EQ(m.Pick(2, false), 0);
    EXPECT_EQ(m.Pick(9, true), 0); // no such track: silence
    m.Force(1);
    EXPECT_EQ(m.Pick(2, true), 1);
    // An unknown forced track gives silence instead of falling back to the place's own track;
    // forcing 0 lifts the override.
    m.Force(9);
    EXPECT_EQ(m.Pick(2, true), 0);
    m.Force(0);
    EXPECT_EQ(m.Pick(2, true), 2);
    EXPECT_EQ(MusicPicker().Pick(6, true), 0);
}

TEST(VoiceTable, FreeVoicesGroupCapsAndTokens) {
    VoiceTable t;
    // A sound without a group has no cap to respect and takes the lowest free voice.
    int first = t.Pick(std::nullopt, 0, 2, 1.0f, 0, 500, false);
    EXPECT_EQ(first, 0);
    uint32_t token = t.Token(first);
    EXPECT_NE(token, 0u);

    // Four steps fill the cap; the fifth takes the oldest step.
    int steps[4];
    // The start times 10 to 13 make the first step the oldest, and all four are still busy when
    // the fifth asks at 20.
    for (int i = 0; i < 4; ++i) steps[i] = t.Pick("step", 4, 1, 0.5f, 10 + i, 300, false);
    int fifth = t.Pick("step", 4, 1, 0.5f, 20, 300, false);
    EXPECT_EQ(fifth, steps[0]);

    // A one-shot whose busy time ran out frees its voice.
    EXPECT_EQ(t.Pick(std::nullopt, 0, 2, 1.0f, 600, 500, false), first);
    EXPECT_NE(t.Token(first), token); // the first sound's holder can tell its voice is gone

    t.Clear(first);
    EXPECT_EQ(t.Token(first), 0u);
    EXPECT_EQ(t.Token(-1), 0u);
    EXPECT_EQ(t.Token(24), 0u);
    t.SetGain(99, 1.0f); // ignored
    t.Clear(-3);
}

TEST(VoiceTable, FullTableStealsTheLeastImportantSound) {
    VoiceTable t;
    for (int i = 0; i < VoiceTable::Voices; ++i) ASSERT_EQ(t.Pick(std::nullopt, 0, 3, 1.0f, 0, 10000, true), i);
    // A less important sound gets -1 and is not played, and no running voice is disturbed.
    EXPECT_EQ(t.Pick(std::nullopt, 0, 2, 1.0f, 5, 100, false), -1); // every voice is more important
    t.SetGain(7, 0.1f);
    EXPECT_EQ(t.Pick(std::nullopt, 0, 3, 1.0f, 5, 100, false), 7); // the quietest of equal priority
    EXPECT_TRUE(t.At(7).Busy);
    // The stolen voice takes over the new sound's loop flag; its neighbour keeps looping.
    EXPECT_FALSE(t.Loop(7));
    EXPECT_TRUE(t.Loop(8));
}

TEST(StatusTimer, FadesInRunsAndFadesOutToZero) {
    StatusTimer t(0.25f, 0.5f);
    EXPECT_FALSE(t.Active());
    t.Set(1000);
    EXPECT_TRUE(t.Active());
    EXPECT_DOUBLE_EQ(t.Remaining(), 1.0);
    double clock = 0;
    float peak = 0;
    // Twenty sums of 0.05 may end just short of 1 through rounding; the small tolerance prevents a
    // twenty-first step.
    while (clock < 1.0 - 1e-9) {
        t.Advance(0.05);
        clock += 0.05;
        peak = std::max(peak, t.Strength());
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_NEAR(t.Remaining(), 0.0, 1e-9);
    EXPECT_TRUE(t.Active()); // still fading out
    int frames = 0;
    while (t.Active() && frames < 1000) {
        t.Advance(0.05);
        ++frames;
    }
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Strength(), 0.0f);
    // A 0.5 s fade takes ten steps of 0.05 s; two more are allowed for rounding.
    EXPECT_LE(frames, 12); // the fade-out is bounded

    t.Set(5000);
    t.Advance(0.1);
    t.Set(0); // ends it: a fade from where it was
    EXPECT_DOUBLE_EQ(t.Remaining(), 0.0);
    EXPECT_TRUE(t.Active());
    // An infinite step is ignored instead of ending the timer, whereas the finite 10 s below does
    // end it.
    t.Advance(std::numeric_limits<double>::infinity()); // ignored
    t.Advance(-1);
    EXPECT_TRUE(t.Active());
    t.Advance(10);
    EXPECT_FALSE(t.Active());
    t.Set(-200);
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(HeldSplit(-5, 300), (std::pair<int32_t, int32_t>{0, 300}));
}

TEST(StatusTimer, EveryLookFadesOutWithinASecond) {
    using L = StatusTimer::Look;
    // Each look brings its own fade times, so the one second limit is checked for each of them.
    for (L look : {L::Dizzy, L::Stone, L::Pale, L::Vines, L::Unbound, L::Whirl}) {
        StatusTimer t = StatusTimer::For(look);
        t.Set(500);
        for (int i = 0; i < 10; ++i) t.Advance(0.05); // the time runs out
        EXPECT_GT(t.Strength(), 0.0f);
        for (int i = 0; i < 20; ++i) t.Advance(0.05);
        EXPECT_FALSE(t.Active());
    }
}
