#include <gtest/gtest.h>

#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/StabFx.h"

using namespace fxtest;
using Morvek::Game::StabFx;

TEST(StabFx, TheDaggerFallsFromThreeHundredPixelsOntoTheOriginAndSinksIn) {
    Stage stage;
    auto* fx = stage.Add(new StabFx());
    EXPECT_EQ(fx->ZIndex(), 1);
    EXPECT_EQ(fx->Dagger()->Size(), Vector2(44, 222));
    EXPECT_EQ(fx->Dagger()->PivotOffset(), Vector2(22, 222));
    EXPECT_EQ(fx->Dagger()->Scale(), Vector2(0.74f, 0.74f));
    // Time 0: its tip (the rectangle's bottom centre) hangs 300 px above, faded out, trail off, glint at the top.
    EXPECT_EQ(fx->Dagger()->Position(), Vector2(-22, -300 - 222));
    EXPECT_FLOAT_EQ(Param(fx->DaggerMat(), "alpha"), 0);
    EXPECT_FLOAT_EQ(Param(fx->DaggerMat(), "glint"), 0);
    stage.Frame(0.1 * StabFx::UnitSec); // halfway down in time, a quarter of the way in distance
    EXPECT_NEAR(fx->Dagger()->Position().Y, -0.75f * 300 - 222, 1e-3f);
    EXPECT_FLOAT_EQ(Param(fx->DaggerMat(), "alpha"), 1);
    EXPECT_GT(Param(fx->DaggerMat(), "blur"), 0.6f);
    stage.Frame(0.2 * StabFx::UnitSec); // 0.3 units: sunk the full 24 px, quivering, no glint
    EXPECT_NEAR(fx->Dagger()->Position().Y, 24 - 222, 1e-3f);
    EXPECT_FLOAT_EQ(Param(fx->DaggerMat(), "blur"), 0);
    EXPECT_FLOAT_EQ(Param(fx->DaggerMat(), "glint"), -1);
    EXPECT_NE(fx->Dagger()->Rotation(), 0);
    EXPECT_LT(std::abs(fx->Dagger()->Rotation()), 0.12f);
    stage.Frame(0.56 * StabFx::UnitSec); // 0.86 units: halfway through its fade
    EXPECT_NEAR(Param(fx->DaggerMat(), "alpha"), 0.5f, 1e-3f);
}

TEST(StabFx, ImpactStartsFlashAndBloodOnceEvenWhenAFrameJumpsFarPastIt) {
    Stage stage;
    auto* fx = stage.Add(new StabFx());
    EXPECT_FALSE(fx->Flash()->Visible());
    stage.Frame(0.19 * StabFx::UnitSec);
    EXPECT_FALSE(fx->Hit());
    EXPECT_FALSE(fx->Spray()->Emitting());
    stage.Frame(0.11 * StabFx::UnitSec); // 0.3 units: well past the impact
    EXPECT_TRUE(fx->Hit());
    EXPECT_TRUE(fx->Spray()->Emitting());
    EXPECT_TRUE(fx->Drops()->Emitting());
    EXPECT_TRUE(fx->Mist()->Emitting());
    EXPECT_TRUE(fx->Flash()->Visible());
    EXPECT_NEAR(Param(fx->FlashMat(), "t"), 0.1f / 0.22f, 1e-3f);
    stage.Frame(0.12 * StabFx::UnitSec); // the flash's t reaches 1: hidden for good
    EXPECT_FALSE(fx->Flash()->Visible());
    stage.Run(0.5);
    EXPECT_FALSE(fx->Flash()->Visible());
}

TEST(StabFx, FreesItselfAfterTwoPointZeroFiveSecondsOrOnOneLongFrame) {
    {
        Stage stage;
        ObjectId id = stage.Add(new StabFx())->GetInstanceId();
        stage.Run(2.0, 0.05);
        EXPECT_TRUE(IsInstanceValid(id));
        stage.Run(0.1, 0.05);
        EXPECT_FALSE(IsInstanceValid(id));
    }
    Stage stage;
    auto* fx = stage.Add(new StabFx());
    ObjectId id = fx->GetInstanceId();
    auto mat = fx->DaggerMat();
    stage.Frame(10);
    EXPECT_FALSE(IsInstanceValid(id));
    EXPECT_NEAR(Param(mat, "alpha"), 0, 1e-5f); // the end state
}
