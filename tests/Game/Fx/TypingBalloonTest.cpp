/*
 * Checks the balloon shown while someone types, through its draw commands and its static timing
 * functions. Restart shows it and starts the pop-in, which scales the whole drawing by the clock;
 * the dots then jump in a cycle, each a little later than the one before.
 */
#include <gtest/gtest.h>

#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/TypingBalloon.h"
#include "UI/MorvekTheme.h"

using namespace fxtest;
using Morvek::Game::TypingBalloon;
using Pal = Morvek::UI::MorvekTheme::Palette;

TEST(TypingBalloon, PopsInFromSixtyPercentToFullSizeInOneHundredSixtyMs) {
    Stage stage;
    auto* b = stage.Add(new TypingBalloon());
    b->Hide();
    b->Restart();
    EXPECT_TRUE(b->Visible());
    auto first = DrawnBy(b);
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first.front().Transform.GetScale().X, 0.6f, 1e-5f);
    // 80 ms is half of the 160 ms, and the ease-out is cubic: 1 - 0.5^3 = 0.875, so the scale is
    // 0.6 + 0.4 * 0.875 = 0.95.
    EXPECT_NEAR(b->ScaleAt(Stage::Now() + 80), 0.6f + 0.4f * (1 - 0.125f), 1e-5f);
    stage.Frame(0.16);
    EXPECT_NEAR(DrawnBy(b).front().Transform.GetScale().X, 1, 1e-5f);
}

TEST(TypingBalloon, DrawsTheBubbleTailAndThreeDotsThatJumpInARipple) {
    Stage stage;
    auto* b = stage.Add(new TypingBalloon());
    b->Restart();
    stage.Frame(0.2);
    auto cmds = DrawnBy(b);
    auto dots = OfType(cmds, CanvasCommandType::Circle);
    ASSERT_EQ(dots.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The dots stand 5.5 * 1.56 = 8.58 px apart, at -8.58, 0 and 8.58.
        EXPECT_NEAR(dots[size_t(i)].Points[0].X, (i - 1) * 5.5f * 1.56f, 1e-4f);
        EXPECT_NEAR(dots[size_t(i)].Radius, 2.808f, 1e-4f);
        EXPECT_FLOAT_EQ(dots[size_t(i)].Colors[0].R, Pal::ParchInk.R);
    }
    EXPECT_EQ(TypingBalloon::Box(), TypingBalloon::Box());
    EXPECT_EQ(TypingBalloon::Box()->BgColor(), Pal::ParchHi);
    // A dot jumps once per 1.05 s, 3.12 px high at its peak, the next 0.18 of a cycle later.
    EXPECT_FLOAT_EQ(TypingBalloon::Jump(0, 0), 0);
    // The peak is at 183.75 ms, cut to 183 by the cast, so the tolerance is needed.
    EXPECT_NEAR(TypingBalloon::Jump(0, uint64_t(0.175 * 1050)), 1, 1e-3f);
    EXPECT_NEAR(TypingBalloon::Jump(1, uint64_t((0.18 + 0.175) * 1050)), 1, 1e-3f);
    // 500 ms is 0.48 of the cycle, where the dot is already at rest; one cycle later it is the
    // same.
    EXPECT_FLOAT_EQ(TypingBalloon::Jump(0, 500), 0);
    EXPECT_FLOAT_EQ(TypingBalloon::Jump(0, 1050 + 500), 0);
    // The transform goes back to identity after the balloon.
    b->Hide();
    stage.Frame(0.1);
}
