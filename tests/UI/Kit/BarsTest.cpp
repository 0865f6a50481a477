/*
 * Tests the kit's bars, meters, potion and cast sweep by setting values, letting the tree settle
 * and reading back the recorded draw commands, texts and derived sizes. Much of it concerns odd
 * input: values outside their range, a maximum of zero, fractions too small to see and sums that
 * would overflow. Other checks make sure that a setter given what it already holds queues no
 * redraw, which is meaningful only after an earlier draw has been settled.
 */
#include <gtest/gtest.h>

#include "UI/Kit/AttrPotion.h"
#include "UI/Kit/CaptionedBar.h"
#include "UI/Kit/CastSweep.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/ValueMeter.h"
#include "UI/Kit/VerticalMeter.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::Commands;
using kittest::CountOf;
using P = MorvekTheme::Palette;

namespace {

struct Bars : ::testing::Test {
    void SetUp() override { kittest::UseResources(); }
    SceneTree tree;
    // Puts the control in the tree, sizes it and settles, so that a redraw found pending later
    // comes from the test's own calls. The pointer comes back in its own type, which lets a test
    // create and set up a control in one line.
    template <typename T> T* Add(T* c, Vector2 size) {
        tree.Root()->AddChild(c);
        c->SetSize(size);
        kittest::Settle(tree);
        return c;
    }
};

} // namespace

TEST_F(Bars, StatBarTextAndFillForOddPairs) {
    auto* bar = Add(new StatBar("hp", "Salud"), {200, 20});
    struct Case { int min, max; float shown; const char* text; };
    // The fraction is held between 0 and 1 while the text keeps the raw numbers, so 150/100 fills
    // the bar and still reads 150/100. A maximum of 0 gives 0 instead of a division by zero;
    // 45/120 gives 0.375.
    for (auto c : {Case{150, 100, 1.0f, "150/100"}, Case{-5, 100, 0.0f, "-5/100"}, Case{5, 0, 0.0f, "5/0"},
                   Case{45, 120, 45.0f / 120, "45/120"}}) {
        bar->Set(c.min, c.max);
        kittest::Settle(tree);
        EXPECT_FLOAT_EQ(bar->Shown(), c.shown) << c.text;
        EXPECT_EQ(kittest::Texts(*bar), std::vector<std::string>{c.text});
    }
    EXPECT_EQ(bar->TooltipText(), "Salud: 45 / 120");
}

TEST_F(Bars, NewStatBarGivenZeroesChangesNothing) {
    auto* bar = Add(new StatBar("mana", "Maná"), {200, 20});
    // A new bar already holds 0/0, so this counts as no change and the tooltip stays unwritten.
    bar->Set(0, 0);
    EXPECT_EQ(bar->TooltipText(), "");
    EXPECT_EQ(bar->Shown(), 0);
    EXPECT_EQ(bar->Caption(), "0/0");
    EXPECT_EQ(bar->FillAsset(), "bar_mana");
}

TEST_F(Bars, StatBarTinyFractionStillShowsEightPixels) {
    auto* bar = Add(new StatBar("xp", "Experiencia"), {200, 20});
    bar->Set(1, 1000);
    // In proportion the fill would be at most 200 / 1000 = 0.2 pixels wide, so it is raised to 8.
    EXPECT_FLOAT_EQ(bar->FillRect().Size.X, 8);
    EXPECT_FLOAT_EQ(bar->FillRect().Size.Y, 12);
}

TEST_F(Bars, StatBarFontSizeFollowsHeight) {
    auto* low = new StatBar("hp", "Salud");
    low->SetCustomMinimumSize({0, 0});  // as a stretching container would size it
    Add(low, {100, 19});
    auto* high = Add(new StatBar("hp", "Salud"), {100, 20});
    // Figures never drop below the size that still reads at an interface scale of 0.75.
    EXPECT_EQ(low->FontSize(), 13);
    EXPECT_EQ(high->FontSize(), 14);
    auto* captioned = new CaptionedBar("hp", "Salud");
    tree.Root()->AddChild(captioned);
    kittest::Settle(tree);
    EXPECT_EQ(captioned->Bar()->Size().Y, 18);
    EXPECT_EQ(captioned->Bar()->FontSize(), 13);
    EXPECT_EQ(captioned->CaptionLabel()->Text(), "Salud");
}

TEST_F(Bars, StatBarOverrideReplacesNumbersButNotTooltip) {
    auto* bar = Add(new StatBar("mana", "Maná"), {200, 20});
    bar->Set(0, 0);
    bar->Set(3, 0);
    kittest::Settle(tree);
    bar->SetTextOverride("Sin maná");
    EXPECT_TRUE(bar->IsRedrawPendingInternal());
    kittest::Settle(tree);
    EXPECT_EQ(kittest::Texts(*bar), std::vector<std::string>{"Sin maná"});
    EXPECT_EQ(bar->TooltipText(), "Maná: 3 / 0");
    bar->SetTextOverride("Sin maná");
    EXPECT_FALSE(bar->IsRedrawPendingInternal());
    // An empty optional ends the override, and the numbers kept meanwhile come back without
    // another Set.
    bar->SetTextOverride(std::nullopt);
    kittest::Settle(tree);
    EXPECT_EQ(kittest::Texts(*bar), std::vector<std::string>{"3/0"});
}

TEST_F(Bars, StatBarSameValuesDoNotRedraw) {
    auto* bar = Add(new StatBar("hp", "Salud"), {200, 20});
    bar->Set(10, 20);
    kittest::Settle(tree);
    bar->Set(10, 20);
    EXPECT_FALSE(bar->IsRedrawPendingInternal());
    bar->Set(11, 20);
    EXPECT_TRUE(bar->IsRedrawPendingInternal());
}

TEST_F(Bars, ValueMeterSegments) {
    auto* m = Add(new ValueMeter(), {100, 3});
    // Max 0: background and base line only.
    m->SetMax(0);
    m->Set(5, 5);
    kittest::Settle(tree);
    EXPECT_EQ(CountOf(*m, CanvasCommandType::Rect), 1u);
    EXPECT_EQ(CountOf(*m, CanvasCommandType::Line), 1u);

    m->SetMax(100);
    m->Set(100, 0);
    kittest::Settle(tree);
    auto rects = Commands(*m, CanvasCommandType::Rect);
    // The background and two rectangles for the value; a pending part would add a fourth. At the
    // maximum the first value rectangle is GoldHi, below it Gold.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_TRUE(kittest::Near(rects[1]->GetColor(), Color(P::GoldHi, 0.85f)));

    m->Set(80, 40);  // pending runs past Max: stops at the right edge
    kittest::Settle(tree);
    rects = Commands(*m, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_TRUE(kittest::Near(rects[1]->GetColor(), Color(P::Gold, 0.75f)));
    // On a meter 100 pixels wide, 80 of 100 ends at pixel 80. Pending 40 would reach 120, so it is
    // cut to 100 - 80 = 20.
    EXPECT_FLOAT_EQ(rects[3]->Rect.Position.X, 80);
    EXPECT_FLOAT_EQ(rects[3]->Rect.Size.X, 20);

    m->Set(INT32_MAX, INT32_MAX);  // no overflow: full, nothing pending beyond the edge
    kittest::Settle(tree);
    EXPECT_EQ(CountOf(*m, CanvasCommandType::Rect), 3u);

    m->Set(50, -10);  // negative pending draws no segment
    kittest::Settle(tree);
    EXPECT_EQ(CountOf(*m, CanvasCommandType::Rect), 3u);
}

TEST_F(Bars, VerticalMeterClampsAndKeepsAVisibleFill) {
    auto* m = Add(new VerticalMeter(), {9, 30});
    m->SetRatio(1.7f);
    EXPECT_EQ(m->Ratio(), 1.0f);
    m->SetRatio(0.01f);
    // The fill has 26 of the 30 pixels to use, which is why 0.5 gives 13 further down. A ratio of
    // 0.01 would give 0.26, so the minimum of 3 applies.
    EXPECT_FLOAT_EQ(m->FillHeight(), 3);
    m->SetRatio(-2);
    EXPECT_EQ(m->Ratio(), 0.0f);
    kittest::Settle(tree);
    const size_t well = m->GetCommandsInternal().size();  // only the well
    m->SetRatio(0.5f);
    kittest::Settle(tree);
    EXPECT_GT(m->GetCommandsInternal().size(), well);
    EXPECT_FLOAT_EQ(m->FillHeight(), 13);
    // The sum is a different float from 0.5f, so an exact comparison would queue a redraw here.
    m->SetRatio(0.5f + 1e-7f);  // float noise: no redraw
    EXPECT_FALSE(m->IsRedrawPendingInternal());
}

TEST_F(Bars, AttrPotionTooltipAndBlink) {
    auto* p = Add(new AttrPotion("potion_strength", "Fuerza", P::Strength), {40, 40});
    p->Set(23, 18);
    EXPECT_EQ(p->TooltipText(), "Fuerza 23 (base 18, con poción)");
    EXPECT_GT(p->Ratio(), 0);
    EXPECT_TRUE(p->IsRedrawPendingInternal());
    p->Set(18, 18);
    EXPECT_EQ(p->TooltipText(), "Fuerza 18");
    EXPECT_EQ(p->Ratio(), 0);

    p->Blink(1);
    EXPECT_TRUE(kittest::Near(p->Modulate(), Color(1.6f, 0.65f, 0.55f, 0.55f)));
    // A pulse of zero or less must bring back plain white, or the potion would stay tinted once
    // the blinking ends.
    for (float pulse : {0.0f, -1.0f}) {
        p->Blink(pulse);
        EXPECT_EQ(p->Modulate(), Color::White());
    }
}

TEST_F(Bars, AttrPotionGlowSurroundsTheBottle) {
    auto* p = new AttrPotion("potion_agility", "Agilidad", P::Agility);
    tree.Root()->AddChild(p);
    kittest::Settle(tree);
    p->Set(30, 20);
    kittest::Settle(tree);
    Rect2 b = p->Bottle()->GetRect();
    Rect2 g = p->GlowRect();
    EXPECT_FLOAT_EQ(g.Position.X, b.Position.X - 0.45f * b.Size.X);
    // The glow reaches 0.45 of the bottle's width past each side, so it is 1 + 2 x 0.45 = 1.9
    // bottles wide.
    EXPECT_FLOAT_EQ(g.Size.X, b.Size.X * 1.9f);
    auto tex = Commands(*p, CanvasCommandType::TextureRect);
    ASSERT_EQ(tex.size(), 1u);
    EXPECT_TRUE(kittest::Near(tex[0]->GetColor(), Color(P::Agility, 0.3f + 0.25f * 0.5f)));
}

TEST_F(Bars, CastSweepDrawsOnlyWhatIsLeft) {
    auto* parent = Add(new Control(), {46, 46});
    auto* sweep = new CastSweep();
    parent->AddChild(sweep);
    kittest::Settle(tree);
    EXPECT_EQ(sweep->Size().X, 46);
    EXPECT_TRUE(sweep->GetCommandsInternal().empty());  // unset delegates

    float ratio = 0.01f;  // 40 x 0.01 rounds to 0
    int secs = 0;
    // The locals are captured by reference, so changing them is enough: the sweep asks for the
    // values again as frames pass and needs no setter.
    sweep->Source = [&] { return ratio; };
    sweep->Seconds = [&] { return secs; };
    kittest::Settle(tree);
    EXPECT_TRUE(sweep->GetCommandsInternal().empty());

    ratio = 0.5f;  // veil without text
    kittest::Settle(tree);
    // A full veil is 40 pixels in this 46 pixel control, so 0.5 gives 20, while the 0.01 above
    // gave 0.4 and rounded to nothing.
    EXPECT_FLOAT_EQ(sweep->VeilWidth(), 20);
    EXPECT_EQ(CountOf(*sweep, CanvasCommandType::Rect), 3u);
    EXPECT_EQ(CountOf(*sweep, CanvasCommandType::String), 0u);

    secs = 12;
    kittest::Settle(tree);
    // The text is drawn twice, so both copies have to carry the new value.
    EXPECT_EQ(kittest::Texts(*sweep), (std::vector<std::string>{"12 s", "12 s"}));
}
