/*
 * Checks an effect that stays on until it is told to end: a light column, embers and a ring on the
 * floor. The column plays a cell strip in three parts, with the intro before cell 10, a loop in
 * cells 10 to 19 and the outro from 20 on. End stops the embers, plays the outro and fades the
 * ring, after which the node frees itself; Restart before that returns to the loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/UnboundFx.h"

using namespace fxtest;
using Morvek::Game::UnboundFx;

TEST(UnboundFx, BuildsRingColumnEmbersAndBurstWithTheRingUnderTheFigure) {
    Stage stage;
    auto* fx = stage.Add(new UnboundFx());
    ASSERT_EQ(fx->GetChildCount(), 4);
    EXPECT_EQ(fx->GetChildren()[0], fx->RingRect());
    EXPECT_EQ(fx->GetChildren()[1], fx->Column());
    EXPECT_EQ(fx->GetChildren()[2], fx->Embers());
    // The ring lies on the floor under the character: behind its parent, at the ground's own z (a step below
    // would put it under the ground layers).
    EXPECT_TRUE(fx->RingRect()->ShowBehindParent());
    EXPECT_EQ(fx->RingRect()->ZIndex(), 0);
    EXPECT_EQ(fx->RingRect()->Position(), Vector2(-83.2f, -32));
    // Half of the 200 px width is 100, so the column is centred; its bottom is at -208 + 222 = 14,
    // a little below the node's origin.
    EXPECT_EQ(fx->Column()->Position(), Vector2(-100, -208));
    EXPECT_EQ(fx->Column()->Size(), Vector2(200, 222));
    EXPECT_NE(fx->Column()->Texture(), nullptr); // the pack's strip
    EXPECT_TRUE(fx->Embers()->Emitting());
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "frames"), 25);
    fx->Place({32, 0});
    EXPECT_EQ(fx->Position(), Vector2(32, 0));
}

TEST(UnboundFx, IntroLoopAndOutroSetTheColumnsLightAndTheRingFadesAfterEnd) {
    Stage stage;
    auto* fx = stage.Add(new UnboundFx());
    // The id is taken while the node lives, because the pointer must not be used once the effect
    // has freed itself.
    ObjectId id = fx->GetInstanceId();
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "frame"), 0);
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "alpha"), 1);
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "glow"), 0.5f);
    stage.Run(0.6, 0.05);
    float cell = Param(fx->ColumnMat(), "frame");
    EXPECT_GE(cell, 10);
    EXPECT_LT(cell, 20);
    // In the loop the opacity swings by the sine of the time: at 0.6 s it is 0.78 + 0.08 * sin(3)
    // = 0.791.
    EXPECT_NEAR(Param(fx->ColumnMat(), "alpha"), 0.78f + 0.08f * std::sin(5 * 0.6f), 1e-3f);
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "glow"), 0.8f);
    EXPECT_FLOAT_EQ(Param(fx->RingMat(), "fade"), 1);
    fx->End();
    EXPECT_FALSE(fx->Embers()->Emitting());
    stage.Frame(0.1);
    EXPECT_GE(Param(fx->ColumnMat(), "frame"), 20);
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "alpha"), 0.85f);
    EXPECT_FLOAT_EQ(Param(fx->ColumnMat(), "glow"), 0.8f);
    // 0.1 s after End the ring has lost 0.22 of its fade while the node is still there.
    EXPECT_NEAR(Param(fx->RingMat(), "fade"), 0.78f, 1e-4f);
    EXPECT_FALSE(fx->Done);
    stage.Run(1.0, 0.05);
    EXPECT_FALSE(IsInstanceValid(id));
}

TEST(UnboundFx, RestartDuringTheOutroReturnsToTheLoopWithoutANewIntro) {
    Stage stage;
    auto* fx = stage.Add(new UnboundFx());
    stage.Run(0.8, 0.05);
    fx->End();
    stage.Frame(0.1);
    fx->Restart();
    EXPECT_TRUE(fx->IsOn());
    EXPECT_TRUE(fx->Embers()->Emitting());
    stage.Frame(0.05);
    float cell = Param(fx->ColumnMat(), "frame");
    // A cell below 10 would mean that the intro had started over.
    EXPECT_GE(cell, 10);
    EXPECT_LT(cell, 20);
    EXPECT_FLOAT_EQ(Param(fx->RingMat(), "fade"), 1);
    stage.Run(3.0, 0.1);
    EXPECT_FALSE(fx->Done); // still on: it loops for as long as the power lasts
}

TEST(UnboundFx, ARingLaidOnTheOwnersFloorKeepsTheNodesPlaceAndGoesWithIt) {
    Stage stage;
    auto* floor = new Node2D();
    stage.tree.Root()->AddChild(floor);
    auto* fx = stage.Add(new UnboundFx());
    fx->LayRingOn(floor);
    ASSERT_EQ(fx->RingRect()->GetParent(), floor);
    EXPECT_EQ(fx->GetChildCount(), 3) << "column, embers and burst stay";
    fx->Place({32, 0});
    // The ring is no longer a child here, so Place has to move it as well: 32 - 83.2 = -51.2.
    EXPECT_EQ(fx->RingRect()->Position(), Vector2(32 - 83.2f, -32));
    // Taken before End, since the effect and its ring are gone after the run.
    const ObjectId ring = fx->RingRect()->GetInstanceId();
    fx->End();
    stage.Run(2, 0.05);
    EXPECT_FALSE(IsInstanceValid(ring)) << "the ring goes when the spirit is done";
}
