/*
 * Checks three small drawn controls by reading back their recorded canvas commands, so positions,
 * radii and colours are compared as numbers instead of pixels. Each test puts a control in a scene
 * tree, gives it a size, runs frames until it has drawn, then inspects the commands by type.
 * Command indices follow drawing order, so reordering draw calls in a control breaks these checks
 * even if the picture looks alike.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/Kit/PointsSeal.h"
#include "UI/Kit/PortraitStage.h"
#include "UI/Kit/VRule.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

TEST(PointsSeal, LitOnlyWhileActiveWithPointsAndBreathingThen) {
    kittest::UseResources();
    SceneTree tree;
    auto* seal = new PointsSeal();
    tree.Root()->AddChild(seal);
    seal->SetSize({36, 36});
    EXPECT_EQ(seal->CustomMinimumSize(), Vector2(36, 36));

    // Points without the active flag must not animate. The half second would move a lit pulse to
    // 0.45, so 0 shows that the time was ignored.
    seal->Set(5, false);
    tree.ProcessFrame(0.5);
    EXPECT_EQ(seal->Pulse(), 0) << "dark and still";
    auto texts = kittest::Commands(*seal, CanvasCommandType::String);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, "5");
    EXPECT_TRUE(kittest::Near(texts[0]->GetColor(), P::InkSoft));
    EXPECT_EQ(texts[0]->FontSize, 17);
    EXPECT_EQ(kittest::CountOf(*seal, CanvasCommandType::Circle), 4u) << "shadow, rim, rim face, inner disc";

    seal->Set(0, true);
    tree.ProcessFrame(0.5);
    EXPECT_EQ(seal->Pulse(), 0) << "no points: still";

    // The pulse gains 0.9 per second: 0.5 s gives 0.45, and 0.7 s more gives 1.08, which wraps to
    // 0.08.
    seal->Set(120, true);
    tree.ProcessFrame(0.5);
    EXPECT_NEAR(seal->Pulse(), 0.45f, 1e-5);
    tree.ProcessFrame(0.7);
    EXPECT_NEAR(seal->Pulse(), 0.08f, 1e-5) << "wraps round";
    texts = kittest::Commands(*seal, CanvasCommandType::String);
    // Three digits need the smaller font: 13 here against 17 for the single digit above.
    EXPECT_EQ(texts[0]->FontSize, 13);
    EXPECT_TRUE(kittest::Near(texts[0]->GetColor(), P::GoldHi));
    auto circles = kittest::Commands(*seal, CanvasCommandType::Circle);
    // The lit seal draws two circles more than the dark one. The halo comes first, which moves the
    // later indices.
    ASSERT_EQ(circles.size(), 6u);
    EXPECT_FLOAT_EQ(circles[0]->Radius, 18);  // the halo, R + 1
    const float halo = circles[0]->GetColor().A;
    EXPECT_GE(halo, 0.1f - 1e-6);
    EXPECT_LE(halo, 0.22f + 1e-6);
    EXPECT_TRUE(kittest::Near(circles[4]->GetColor(), P::Wax));

    seal->Set(120, false);
    const float kept = seal->Pulse();
    // This frame also carries out the redraw caused by switching off, so a redraw still pending
    // afterwards could only come from an animation that kept running.
    tree.ProcessFrame(0.3);
    EXPECT_EQ(seal->Pulse(), kept) << "stops where it was";
    EXPECT_FALSE(seal->IsRedrawPendingInternal());
    seal->Set(120, false);
    EXPECT_FALSE(seal->IsRedrawPendingInternal()) << "the same values change nothing";
}

TEST(PortraitStage, GlowFloorAndShadowUnderAFigureFillingTheStage) {
    kittest::FigureData data;
    SceneTree tree;
    auto* stage = new PortraitStage(data.Gfx, data.Chars);
    tree.Root()->AddChild(stage);
    stage->SetSize({140, 180});
    kittest::Settle(tree);
    CharacterPreview* figure = stage->Figure();
    EXPECT_FLOAT_EQ(figure->Zoom, 1.15f);
    EXPECT_FALSE(figure->Plate);
    EXPECT_EQ(figure->GetRect(), Rect2(0, 0, 140, 180));
    EXPECT_EQ(stage->MouseFilter(), Control::MouseFilterEnum::Ignore);

    auto circles = kittest::Commands(*stage, CanvasCommandType::Circle);
    // Ten glow discs come first (indices 0 to 9), then two for the shadow.
    ASSERT_EQ(circles.size(), 12u);
    // a = 128, b = 168, c = 128: centre (70, 0.46 x 168 + 6).
    EXPECT_TRUE(circles[0]->Points[0].IsEqualApprox({70, 83.28f}));
    // Radii shrink from 0.62 x 128 = 79.36 to 79.36 x 0.235, about 18.65, at the tenth disc.
    EXPECT_NEAR(circles[0]->Radius, 0.62f * 128, 1e-3);
    EXPECT_NEAR(circles[9]->Radius, 0.62f * 128 * (1 - 0.765f), 1e-3);
    EXPECT_NEAR(circles[9]->GetColor().A, 0.035f + 0.0108f, 1e-6);
    // The shadow: squashed circles under the feet.
    EXPECT_EQ(circles[10]->Transform, Transform2D({1, 0}, {0, 0.32f}, {70, 163}));
    // The 0.32 vertical scale turns radius 22 into an ellipse about 7 pixels high from its centre.
    EXPECT_FLOAT_EQ(circles[10]->Radius, 22);
    EXPECT_FLOAT_EQ(circles[11]->Radius, 14);
    auto floor = kittest::Commands(*stage, CanvasCommandType::Rect);
    ASSERT_EQ(floor.size(), 1u);
    // The floor spans 154 to 174, leaving the same 6 pixels below as at the sides.
    EXPECT_EQ(floor[0]->Rect, Rect2(6, 154, 128, 20));
    auto line = kittest::Commands(*stage, CanvasCommandType::Line);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0]->Points[0], Vector2(10, 154));
    EXPECT_EQ(line[0]->Points[1], Vector2(130, 154));
}

TEST(VRule, ADarkLineWithAFaintLightOneToItsRight) {
    kittest::UseResources();
    SceneTree tree;
    auto* rule = new VRule();
    tree.Root()->AddChild(rule);
    rule->SetSize({4, 100});
    kittest::Settle(tree);
    EXPECT_EQ(rule->CustomMinimumSize(), Vector2(4, 0));
    auto lines = kittest::Commands(*rule, CanvasCommandType::Line);
    ASSERT_EQ(lines.size(), 2u);
    // Both ends stay 6 pixels inside the height of 100, hence 6 and 94.
    EXPECT_EQ(lines[0]->Points[0], Vector2(1.5f, 6));
    EXPECT_EQ(lines[0]->Points[1], Vector2(1.5f, 94));
    EXPECT_TRUE(kittest::Near(lines[0]->GetColor(), Color(0, 0, 0, 0.6f)));
    EXPECT_EQ(lines[1]->Points[0], Vector2(2.5f, 6));
    EXPECT_TRUE(kittest::Near(lines[1]->GetColor(), Color(P::Gold, 0.18f)));
}
