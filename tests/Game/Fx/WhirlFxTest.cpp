/*
 * Checks a whirl made of two sprites, one behind the figure and one before it. They share texture
 * and shader but have their own materials, since the side, growth and spin are set per node. Time
 * adds up over the frames and gives both the strip cell and the spin.
 */
#include <gtest/gtest.h>

#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/WhirlFx.h"

using namespace fxtest;
using Morvek::Game::WhirlFx;

TEST(WhirlFx, BackAndFrontHalvesShareTheStripAndDifferInSideAndDrawOrder) {
    Stage stage;
    auto* back = stage.Add(new WhirlFx(true));
    auto* front = stage.Add(new WhirlFx(false));
    EXPECT_TRUE(back->ShowBehindParent());
    EXPECT_FALSE(front->ShowBehindParent());
    EXPECT_FALSE(back->Mat()->GetShaderParameter("front").AsBool());
    EXPECT_TRUE(front->Mat()->GetShaderParameter("front").AsBool());
    EXPECT_NE(back->Sprite()->Texture(), nullptr);
    EXPECT_EQ(back->Sprite()->Texture(), front->Sprite()->Texture());
    EXPECT_EQ(back->Mat()->Shader(), front->Mat()->Shader());
    EXPECT_NE(back->Mat(), front->Mat());
    EXPECT_EQ(front->Sprite()->Hframes(), 12);
    EXPECT_NEAR(front->Sprite()->Scale().X, 0.775f, 1e-6f);
    // The height is squeezed to 0.42 of the width's scale: 0.775 * 0.42 = 0.3255.
    EXPECT_NEAR(front->Sprite()->Scale().Y, 0.3255f, 1e-6f);
    front->Place({32, 0}, 0.25f);
    EXPECT_EQ(front->Position(), Vector2(32, -35.2f));
    EXPECT_FLOAT_EQ(Param(front->Mat(), "grow"), 0.25f);
}

TEST(WhirlFx, SpinsAtThirtyCellsASecondFromTheAccumulatedTime) {
    Stage stage;
    auto* fx = stage.Add(new WhirlFx(false));
    stage.Frame(0.1); // 3 cells
    EXPECT_EQ(fx->Sprite()->Frame(), 3);
    EXPECT_FLOAT_EQ(Param(fx->Mat(), "frame"), 3);
    // 0.6 s in total gives 18 cells.
    stage.Frame(0.5); // a long frame skips on to cell 18 mod 12
    EXPECT_EQ(fx->Sprite()->Frame(), 6);
    // A turn takes 36 cells, so 18 cells are half a turn.
    EXPECT_NEAR(Param(fx->Mat(), "spin"), 0.6f * 30 / 36 * Mathf::Tau, 1e-4f);
    stage.Frame(0.6); // a whole turn of the spin every 1.2 s
    EXPECT_NEAR(Param(fx->Mat(), "spin"), Mathf::Tau, 1e-4f);
}
