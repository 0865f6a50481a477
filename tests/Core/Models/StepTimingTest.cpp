#include "Core/Models/StepTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(StepTiming, ChainedStepsCarryTheirOvershootOthersRunLinearly) {
    const struct {
        double Nominal;
        bool Idle;
        double Overshoot;
        bool Recent;
        double Since;
        StepTiming Expected;
    } cases[] = {
        {0.2, true, 0.05, true, 0, {0.25, 0.2}},     // chained: starts a quarter in
        {0.2, true, 0.5, true, 0, {0.5, 0.2}},       // carried at most half-way
        {0.2, true, 0.05, false, 0.3, {0, 0.2}},     // after a pause: from the start
        {0.2, true, 0.05, false, 0.05, {0, 0.2}},    // a late server step is not hurried
        {0.2, false, 0.05, true, 0, {0, 0.2}},       // the previous step still runs: from the drawn place
        {0.4028, true, 0, true, 0, {0, 0.4028}},
        {0.2, true, -1, true, 0, {0, 0.2}},
        {0.2, true, NaN, true, 0, {0, 0.2}},
        {0.2, true, Inf, true, 0, {0, 0.2}},
        {0, true, 0, false, 0, {0, StepTiming::DefaultSeconds}},
        {-3, false, 0, false, 0, {0, StepTiming::DefaultSeconds}},
        {NaN, true, 0.1, true, NaN, {0.5, StepTiming::DefaultSeconds}},  // the fallback time still carries
        {Inf, true, 0.1, true, 0, {0.5, StepTiming::DefaultSeconds}},
        {0.0001, true, 0, true, 0, {0, StepTiming::MinSeconds}},
    };
    for (const auto& c : cases) {
        const StepTiming t = StepTiming::For(c.Nominal, c.Idle, c.Overshoot, c.Recent, c.Since);
        EXPECT_DOUBLE_EQ(t.StartProgress, c.Expected.StartProgress) << c.Nominal << " " << c.Overshoot;
        EXPECT_DOUBLE_EQ(t.Duration, c.Expected.Duration) << c.Nominal << " " << c.Overshoot;
        EXPECT_GE(t.StartProgress, 0);
        EXPECT_LE(t.StartProgress, 1);
        EXPECT_GT(t.Duration, 0);
    }
}

TEST(StepTiming, HeldWalkingKeepsTheNominalPaceWhateverTheFrameTime) {
    // The view's step advance: each step that ends starts the next one in the same frame (a held key).
    for (double dt : {1 / 60.0, 0.03, 0.045, 1 / 144.0}) {
        const double d = 0.2;
        double moveT = 0, duration = d, elapsed = 0;
        int steps = 0;
        while (elapsed < 10) {
            elapsed += dt;
            const double t = dt / duration + moveT;
            if (t >= 1) {
                ++steps;
                const StepTiming next = StepTiming::For(d, true, (t - 1) * duration, true, 0);
                moveT = next.StartProgress;
                duration = next.Duration;
            } else {
                moveT = t;
            }
        }
        EXPECT_NEAR(steps, 50, 1) << dt;  // 10 s / 0.2 s, not one lost frame per step
    }
}

TEST(StepTiming, NpcStepTimeIsTheServersForEveryNpc) {
    const struct {
        uint8_t Flags;
        double Walk, Npc, Expected;
    } cases[] = {
        {0, 0.2, 0.4028, 0.4028},
        {0x7F, 0.2, 0.4028, 0.4028},
        {0xFF, 0.3, 0.318, 0.318},
        {0, 0.2, NaN, 0.2},  // no NPC time: the players'
        {0, 0.2, -1, 0.2},
        {0x80, -1, 0.4, 0.4},
        {0, -1, Inf, StepTiming::DefaultSeconds},
        {0, NaN, NaN, StepTiming::DefaultSeconds},
        {0, 0.2, 1e-9, StepTiming::MinSeconds},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StepTiming::NpcStepTime(c.Flags, c.Walk, c.Npc), c.Expected) << int(c.Flags) << " " << c.Npc;
}
