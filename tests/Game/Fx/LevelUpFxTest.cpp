/*
 * Checks the timing of the level-up and resurrection effects by ageing them in frames of known
 * length and reading back their shader time and whether their particles still flow. Each effect
 * hangs under the Stage's parent node, and the tree's frames drive it. The effects free
 * themselves, so their end is checked through an instance id taken at the start and not through a
 * pointer.
 */
#include <gtest/gtest.h>

#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/LevelUpFx.h"
#include "Game/Fx/ResurrectFx.h"
#include "engine/scene/gui/Control.h"

using namespace fxtest;
using Morvek::Game::LevelUpFx;
using Morvek::Game::ResurrectFx;

TEST(LevelUpFx, StreamStopsAfterPointFiveFiveUnitsAndTheNodeGoesAtFourPointOneSeconds) {
    Stage stage;
    auto* fx = stage.Add(new LevelUpFx());
    ObjectId id = fx->GetInstanceId();
    EXPECT_EQ(fx->ZIndex(), 1);
    EXPECT_TRUE(fx->Sparks()->Emitting());
    EXPECT_EQ(fx->GetChildCount(), 4); // ring, beam, stream, burst
    // One unit lasts 2.6 s here: 1.3 / 2.6 = 0.5. The stream's limit of 0.55 units falls at 1.43
    // s, between this frame and the next, which ends at 1.5 s.
    stage.Frame(1.3);
    EXPECT_NEAR(Param(fx->Ring(), "t"), 0.5f, 1e-4f);
    EXPECT_NEAR(Param(fx->Beam(), "t"), 0.5f, 1e-4f);
    EXPECT_TRUE(fx->Sparks()->Emitting());
    stage.Frame(0.2); // 0.577 units
    EXPECT_FALSE(fx->Sparks()->Emitting());
    // Told to stop on every later frame: harmless, nothing restarts.
    stage.Run(1.0, 0.1);
    EXPECT_FALSE(fx->Sparks()->Emitting());
    stage.Run(1.5, 0.1); // 4.0 s
    EXPECT_FLOAT_EQ(Param(fx->Ring(), "t"), 1);
    EXPECT_TRUE(IsInstanceValid(id));
    stage.Frame(0.15);
    EXPECT_FALSE(IsInstanceValid(id));
}

TEST(LevelUpFx, AFrameLongerThanTheEffectFreesItOnThatFrame) {
    Stage stage;
    ObjectId level = stage.Add(new LevelUpFx())->GetInstanceId();
    ObjectId revive = stage.Add(new ResurrectFx())->GetInstanceId();
    stage.Frame(30);
    EXPECT_FALSE(IsInstanceValid(level));
    EXPECT_FALSE(IsInstanceValid(revive));
}

TEST(ResurrectFx, ItsFeetPointFallsOnTheNodeAndTheMotesStopAtPointSixUnits) {
    Stage stage;
    auto* fx = stage.Add(new ResurrectFx());
    ObjectId id = fx->GetInstanceId();
    EXPECT_EQ(fx->ZIndex(), 1);
    EXPECT_EQ(fx->Mat()->GetShaderParameter("area").AsVector2(), Vector2(260, 400));
    auto* rect = dynamic_cast<Control*>(fx->GetChildren()[0]);
    ASSERT_NE(rect, nullptr);
    // The rectangle reaches 380 above the node and 20 below it, so the feet point lies at (130,
    // 380) inside the 260 x 400 area.
    EXPECT_EQ(rect->Position(), Vector2(-130, -380));
    EXPECT_EQ(rect->Size(), Vector2(260, 400));
    EXPECT_TRUE(fx->Motes()->Emitting());
    stage.Frame(1.2);
    EXPECT_NEAR(Param(fx->Mat(), "t"), 0.5f, 1e-4f);
    stage.Frame(0.25);
    EXPECT_FALSE(fx->Motes()->Emitting());
    stage.Run(2.4, 0.1); // 3.85 s
    EXPECT_TRUE(IsInstanceValid(id));
    stage.Frame(0.1);
    EXPECT_FALSE(IsInstanceValid(id));
}
