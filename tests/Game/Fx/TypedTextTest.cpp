/*
 * Checks text that appears character by character, with its rows growing in from the bottom. What
 * is drawn follows from the clock and the start time given to Start, not from frames, so a test
 * can jump to any moment. The helper starts a text, sets the clock to a chosen time after that
 * start and collects the draw commands, which are then compared with the reveal formulas.
 */
#include <gtest/gtest.h>

#include "Core/Models/EffectMath.h"
#include "Game/Fx/FxTestUtil.h"
#include "Game/Fx/TypedText.h"
#include "UI/MorvekTheme.h"

using namespace fxtest;
using Morvek::Core::EffectMath;
using Morvek::Game::TypedText;
using Morvek::UI::MorvekTheme;

namespace {

// The members are initialised in order, so the stage has to come before the text that is added to
// it.
struct Typed {
    Stage stage;
    TypedText* text = stage.Add(new TypedText());
    uint64_t start = Stage::Now();
    Ref<Font> font = MorvekTheme::Fonts::Body();
    void Start(const std::string& s, Color shadow = Color(0, 0, 0, 0.55f), float gap = -3) {
        text->SetSize({399.36f, 120});
        text->Start(s, font, 18, 4, Color(1, 1, 1, 1), Color(0.1f, 0.05f, 0, 1), 399.36f, start, gap, {2, 2}, shadow);
    }
    // The drawing `ms` after the start.
    std::vector<CanvasCommand> At(uint64_t ms) {
        // Start times are in milliseconds and the test clock in microseconds, hence the factor
        // 1000.
        Time::SetTicksUsecForTests((start + ms) * 1000);
        return DrawnBy(text);
    }
};

} // namespace

TEST(TypedText, RowsSplitAtLineFeedsAndEachLineFeedTakesACharacterSlot) {
    Typed t;
    t.Start("Hola viajero\n\nqué tal");
    ASSERT_EQ(t.text->Rows().size(), 3u);
    EXPECT_EQ(t.text->Rows()[1], "");
    // The first row has 12 characters in slots 0 to 11 and its line feed takes slot 12, so the
    // empty row starts at 13. That row's own line feed takes 13, so the third starts at 14.
    EXPECT_EQ(t.text->RowStarts(), (std::vector<int64_t>{0, 13, 14}));
    ASSERT_EQ(t.text->CharX()[2].size(), 7u); // "qué tal": seven characters, the accent one of them
    // Rows are centred in the width; characters advance left to right.
    float w = t.font->GetStringSize("Hola viajero", HorizontalAlignment::Left, -1, 18).X;
    EXPECT_NEAR(t.text->CharX()[0][0], (399.36f - w) / 2, 1e-3f);
    for (size_t k = 1; k < t.text->CharX()[0].size(); ++k) EXPECT_GT(t.text->CharX()[0][k], t.text->CharX()[0][k - 1]);
    t.Start("una sola fila");
    EXPECT_EQ(t.text->Rows().size(), 1u);
    t.Start("");
    // An empty text still keeps one empty row, so it has a height although no character is drawn.
    ASSERT_EQ(t.text->Rows().size(), 1u);
    EXPECT_TRUE(OfType(t.At(5000), CanvasCommandType::Char).empty());
    EXPECT_FLOAT_EQ(t.text->Height(t.start + 5000), EffectMath::RevealFactor(0, 5000) * t.text->LineH());
}

TEST(TypedText, SpacesAreNeverDrawnButTakeTheirTimeAndPassesRunShadowOutlineFill) {
    Typed t;
    t.Start("a b");
    auto cmds = t.At(5000);
    auto fills = OfType(cmds, CanvasCommandType::Char);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Text, "a");
    EXPECT_EQ(fills[1].Text, "b");
    // Two visible letters in two outline passes make four commands.
    EXPECT_EQ(OfType(cmds, CanvasCommandType::CharOutline).size(), 4u); // shadow and outline
    EXPECT_EQ(cmds.front().Colors[0], Color(0, 0, 0, 0.55f));          // the shadow pass first
    EXPECT_EQ(cmds.front().Points[0].X, fills[0].Points[0].X + 2);
    // "b" starts after the space's slot: at two characters' time it is still clear.
    float ms = float(2 * 1000 / EffectMath::CharsPerSecond);
    auto early = OfType(t.At(uint64_t(ms)), CanvasCommandType::Char);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].Text, "a");
}

TEST(TypedText, WithAClearShadowNoShadowPassRuns) {
    Typed t;
    t.Start("ab", Color(0, 0, 0, 0));
    auto cmds = t.At(5000);
    EXPECT_EQ(OfType(cmds, CanvasCommandType::CharOutline).size(), 2u);
    for (const auto& c : OfType(cmds, CanvasCommandType::CharOutline)) EXPECT_EQ(c.Colors[0], Color(0.1f, 0.05f, 0, 1));
}

TEST(TypedText, ARowBeingRevealedTakesThatShareOfHeightAndOpacity) {
    Typed t;
    t.Start("ab\ncd");
    double msPerChar = 1000 / EffectMath::CharsPerSecond;
    // Half way into the second row's own fade.
    uint64_t ms = uint64_t(3 * msPerChar + 1.5 * msPerChar);
    float f = EffectMath::RevealFactor(3, double(ms));
    ASSERT_GT(f, 0);
    ASSERT_LT(f, 1);
    float line = t.text->LineH();
    EXPECT_NEAR(t.text->Height(t.start + ms), (EffectMath::RevealFactor(0, double(ms)) + f) * line, 1e-4f);
    auto fills = OfType(t.At(ms), CanvasCommandType::Char);
    for (const auto& c : fills)
        if (c.Text == "c") {
            float chars = float(ms) * float(EffectMath::CharsPerSecond) / 1000;
            // A letter fades in over three characters' time, here (4.5 - 3) / 3 = 0.5, and that is
            // multiplied by the row's own factor.
            EXPECT_NEAR(c.Colors[0].A, std::clamp((chars - 3) / 3, 0.0f, 1.0f) * f, 1e-4f);
        }
    // The last row sits at the bottom, taking only its share.
    float ascent = t.font->GetAscent(18);
    for (const auto& c : fills)
        if (c.Text == "c") {
            // The control is 120 px high. The row's top lies its revealed share of a line above
            // that, and the baseline one ascent below the top.
            EXPECT_NEAR(c.Points[0].Y, 120 - line * f + ascent, 1e-3f);
        }
}

TEST(TypedText, LineHeightNeverGoesBelowOnePixel) {
    Typed t;
    t.Start("x", Color(0, 0, 0, 0), -500);
    // The gap is added to the font height, so -500 would give a negative line height without the
    // lower limit.
    EXPECT_FLOAT_EQ(t.text->LineH(), 1);
    t.Start("x", Color(0, 0, 0, 0), -3);
    EXPECT_FLOAT_EQ(t.text->LineH(), t.font->GetHeight(18) - 3);
}
