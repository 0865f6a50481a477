/*
 * Steps a blood splat through time on a test stage, checking its placement, hidden delay, progress
 * and end. The object id is taken while the effect lives, since its pointer is no use once it has
 * freed itself.
 */
#include <gtest/gtest.h>

#include "Game/Fx/BloodSplatFx.h"
#include "Game/Fx/FxTestUtil.h"

using namespace fxtest;
using Morvek::Game::BloodSplatFx;

TEST(BloodSplatFx, WaitsItsDelayThenSpreadsOverTwoPointTwoSecondsAndFrees) {
    Stage stage;
    auto* fx = stage.Add(new BloodSplatFx());
    ObjectId id = fx->GetInstanceId();
    EXPECT_TRUE(fx->ShowBehindParent());
    EXPECT_EQ(fx->Rect()->Size(), Vector2(120, 48));
    EXPECT_EQ(fx->Rect()->Position(), Vector2(-60, -24));
    float seed = Param(fx->Mat(), "seed");
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 100);
    stage.Frame(0.2);
    EXPECT_FALSE(fx->Rect()->Visible());
    stage.Frame(0.05 + 1.1); // half way
    EXPECT_TRUE(fx->Rect()->Visible());
    EXPECT_NEAR(Param(fx->Mat(), "t"), 0.5f, 1e-3f);
    // 1.35 s have passed, so this reaches 2.44, just short of the 0.25 delay plus 2.2 of
    // spreading; the next 0.02 crosses 2.45.
    stage.Frame(1.09);
    EXPECT_TRUE(IsInstanceValid(id));
    stage.Frame(0.02);
    EXPECT_FALSE(IsInstanceValid(id));
}

TEST(BloodSplatFx, WithoutADelayItShowsOnItsFirstFrame) {
    Stage stage;
    auto* fx = new BloodSplatFx();
    fx->DelaySec = 0;
    stage.Add(fx);
    stage.Frame(0.016);
    EXPECT_TRUE(fx->Rect()->Visible());
    EXPECT_GT(Param(fx->Mat(), "t"), 0);
}
