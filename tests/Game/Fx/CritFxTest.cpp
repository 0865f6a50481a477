#include <gtest/gtest.h>

#include "Game/Fx/CritFx.h"
#include "Game/Fx/FxTestUtil.h"

using namespace fxtest;
using Morvek::Game::CritFx;

TEST(CritFx, SecondCutWaitsAndTheEmittersStartOnceOnTheFirstFrameAfterTheCutsClose) {
    Stage stage;
    auto* fx = stage.Add(new CritFx());
    EXPECT_EQ(fx->ZIndex(), 1);
    // Ready already laid out time 0: the first cut starts, the second waits, the ring is not there yet.
    EXPECT_FLOAT_EQ(Param(fx->Slash()[0], "sweep"), 0);
    EXPECT_FLOAT_EQ(Param(fx->Slash()[1], "sweep"), -0.1f);
    EXPECT_FLOAT_EQ(Param(fx->Wave(), "t"), 0);
    EXPECT_FALSE(fx->Sparks()->Emitting());

    stage.Frame(0.10 * CritFx::DurationSec);
    EXPECT_FLOAT_EQ(Param(fx->Slash()[1], "sweep"), -0.1f);
    EXPECT_GT(Param(fx->Slash()[0], "sweep"), 0.5f);
    stage.Frame(0.02 * CritFx::DurationSec); // 0.12 units: the second cut has begun
    EXPECT_GT(Param(fx->Slash()[1], "sweep"), 0);
    EXPECT_FALSE(fx->Burst());
    stage.Frame(0.06 * CritFx::DurationSec); // 0.18 units
    EXPECT_TRUE(fx->Burst());
    EXPECT_TRUE(fx->Sparks()->Emitting());
    EXPECT_TRUE(fx->Blood()->Emitting());
    EXPECT_GT(Param(fx->Wave(), "t"), 0);
    // The emitters are never restarted: once the one-shot cycle ends they stay off.
    stage.Run(0.7);
    EXPECT_FALSE(fx->Sparks()->Emitting());
}

TEST(CritFx, CutsOvershootTheirEndHoldThenFade) {
    Stage stage;
    auto* fx = stage.Add(new CritFx());
    stage.Frame(0.13 * CritFx::DurationSec);
    EXPECT_NEAR(Param(fx->Slash()[0], "sweep"), 1.08f, 1e-4f);
    EXPECT_FLOAT_EQ(Param(fx->Slash()[0], "fade"), 1);
    stage.Frame(0.32 * CritFx::DurationSec); // 0.45 units: 0.2 into a 0.4 fade
    EXPECT_NEAR(Param(fx->Slash()[0], "fade"), 0.5f, 1e-3f);
}

TEST(CritFx, AFrameLongerThanTheWholeEffectFreesItOnThatFrameInItsEndState) {
    Stage stage;
    auto* fx = stage.Add(new CritFx());
    ObjectId id = fx->GetInstanceId();
    auto wave = fx->Wave();
    stage.Frame(5);
    EXPECT_FALSE(IsInstanceValid(id));
    EXPECT_FLOAT_EQ(Param(wave, "t"), 1);
}

TEST(CritFx, LivesUntilItsTimelinePassesOnePointFiveFiveSeconds) {
    Stage stage;
    auto* fx = stage.Add(new CritFx());
    ObjectId id = fx->GetInstanceId();
    stage.Run(1.5, 0.05);
    EXPECT_TRUE(IsInstanceValid(id));
    stage.Run(0.1, 0.05);
    EXPECT_FALSE(IsInstanceValid(id));
}
