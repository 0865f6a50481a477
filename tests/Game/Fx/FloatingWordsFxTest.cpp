/*
 * Checks words that float up over a tile: they fade in while rising and growing, hold, fade out
 * and free themselves. Time comes from the stage, either by running frames or by calling the
 * layout directly with a chosen moment. Positions are judged by the label's bottom edge, because
 * that is the line that stays put however many lines the text wraps to.
 */
#include <gtest/gtest.h>

#include "Game/Fx/FloatingWordsFx.h"
#include "Game/Fx/FxTestUtil.h"
#include "engine/scene/gui/LabelSettings.h"

using namespace fxtest;
using Morvek::Game::FloatingWordsFx;

namespace {
// As the game places words over a tile without a character view.
FloatingWordsFx* Words(const std::string& text) {
    // In order after the colour: 575 ms of life, 60 ms to appear, 190 ms to fade, the wrap width,
    // the centre x, the resting bottom line, how far below it the words start, the font size and
    // the outline size.
    return new FloatingWordsFx(text, Color(0.45f, 0.85f, 1, 1), 575, 60, 190, 399.36f, 32, -106.4f, 28.08f, 23, 6);
}
float Bottom(Label* l) { return l->Position().Y + l->Size().Y; }
} // namespace

TEST(FloatingWordsFx, StartsClearAndLowAtEightyFivePercentAndSettlesOnItsLine) {
    Stage stage;
    auto* fx = stage.Add(Words("Rahma Nañarak O'al"));
    Label* l = fx->LabelForTests();
    EXPECT_EQ(l->LabelSettings()->FontSize(), 23);
    EXPECT_EQ(l->LabelSettings()->OutlineSize(), 6);
    EXPECT_EQ(l->LabelSettings()->OutlineColor(), Color(0, 0, 0, 0.9f));
    EXPECT_EQ(l->LabelSettings()->FontColor(), Color(0.45f, 0.85f, 1, 1));
    EXPECT_FLOAT_EQ(l->Modulate().A, 0);
    EXPECT_FLOAT_EQ(l->Scale().X, 0.85f);
    EXPECT_NEAR(Bottom(l), -106.4f + 28.08f, 1e-3f);
    EXPECT_NEAR(l->Position().X, 32 - 399.36f / 2, 1e-3f);
    // The pivot is the middle of the bottom edge, so growing from 85 percent moves neither the
    // centre nor the bottom line.
    EXPECT_EQ(l->PivotOffset(), Vector2(399.36f / 2, l->Size().Y));
    stage.Frame(0.06);
    EXPECT_FLOAT_EQ(l->Modulate().A, 1);
    EXPECT_FLOAT_EQ(l->Scale().X, 1);
    EXPECT_NEAR(Bottom(l), -106.4f, 1e-3f);
}

TEST(FloatingWordsFx, FullyShownFromSixtyToThreeEightyFiveMsThenFadesAndFrees) {
    Stage stage;
    auto* fx = stage.Add(Words("Hoax Vorp"));
    ObjectId id = fx->GetInstanceId();
    Label* l = fx->LabelForTests();
    uint64_t start = Stage::Now();
    // The fade begins at 575 - 190 = 385 ms, so that moment is still fully opaque.
    for (uint64_t at : {60u, 200u, 385u}) {
        fx->Layout(start + at);
        EXPECT_FLOAT_EQ(l->Modulate().A, 1) << at;
    }
    fx->Layout(start + 480);
    // 95 of the 190 fading milliseconds remain at 480, hence one half.
    EXPECT_NEAR(l->Modulate().A, 0.5f, 1e-4f);
    // The direct layout calls did not move the stage's clock, so this frame lands at 574 ms of age
    // and the next at 575.
    stage.Frame(0.574);
    EXPECT_TRUE(IsInstanceValid(id));
    stage.Frame(0.001);
    EXPECT_FALSE(IsInstanceValid(id));
}

TEST(FloatingWordsFx, ALongTextWrapsAtWordsAndGrowsUpFromTheSameBottomLine) {
    Stage stage;
    auto* shortFx = stage.Add(Words("Ex Vas"));
    auto* longFx = stage.Add(Words("In Vas Mani Corp Por Ort Grav Sanct Kal Xen Flam An Nox Uus Wis Rel Des Jux Hur Ylem"));
    stage.Frame(0.1);
    Label* s = shortFx->LabelForTests();
    Label* l = longFx->LabelForTests();
    EXPECT_GT(l->Size().Y, s->Size().Y * 1.5f);
    EXPECT_FLOAT_EQ(l->Size().X, 399.36f);
    EXPECT_NEAR(Bottom(l), Bottom(s), 1e-3f);
    EXPECT_LT(l->Position().Y, s->Position().Y);
}

TEST(FloatingWordsFx, ZeroLengthsShowAtOnceWithoutDividingByZero) {
    Stage stage;
    auto* fx = stage.Add(new FloatingWordsFx("Ort", Color(1, 1, 1, 1), 100, 0, 0, 200, 32, -50, 20, 16, 2));
    EXPECT_FLOAT_EQ(fx->LabelForTests()->Modulate().A, 1);
    EXPECT_FLOAT_EQ(fx->LabelForTests()->Scale().X, 1);
}
