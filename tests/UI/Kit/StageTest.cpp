/*
 * Tests two decorations, the drifting embers and the riveted frame around a stage. The embers are
 * a pure function of fixed per-ember values and time, so two fields agree exactly and a test can
 * jump to any moment. The frame is checked through its recorded rectangles and circles, whose
 * indices depend on drawing order.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/EmberField.h"
#include "UI/Kit/StageFrame.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

TEST(EmberField, TwoFieldsDrawTheSameEmbers) {
    kittest::UseResources();
    SceneTree tree;
    auto* a = new EmberField();
    auto* b = new EmberField();
    auto* host = new Control();
    tree.Root()->AddChild(host);
    host->SetSize({400, 300});
    host->AddChild(a);
    host->AddChild(b);
    for (int i = 0; i < 10; ++i) tree.ProcessFrame(0.05);
    EXPECT_EQ(a->Size(), Vector2(400, 300));  // fills its parent
    for (int k = 0; k < EmberField::Count; ++k)
        for (int f = 0; f < 4; ++f) {
            // Exact equality is intended: the values must not come from a random source that
            // differs between fields. All four lie in [0, 1).
            EXPECT_EQ(a->Value(k, f), b->Value(k, f));
            EXPECT_GE(a->Value(k, f), 0);
            EXPECT_LT(a->Value(k, f), 1);
        }
    const auto& ca = a->GetCommandsInternal();
    const auto& cb = b->GetCommandsInternal();
    ASSERT_EQ(ca.size(), 68u);
    ASSERT_EQ(cb.size(), 68u);
    for (size_t i = 0; i < ca.size(); ++i) EXPECT_EQ(ca[i].Points[0], cb[i].Points[0]);
    auto material = std::dynamic_pointer_cast<CanvasItemMaterial>(a->Material());
    ASSERT_TRUE(material);
    EXPECT_EQ(material->BlendMode(), CanvasItemMaterial::BlendModeEnum::Add);
}

TEST(EmberField, LifeStartsInvisibleAtTheBottomAndPeaksHalfWay) {
    kittest::UseResources();
    EmberField field;
    field.SetSize({200, 100});
    // Ember 0 is at life 0 when phase + t / (speed x 9 + 7) is a whole number.
    const float sp = field.Value(0, 1), ph = field.Value(0, 2);
    const double period = sp * 9 + 7;
    field.SetTimeForTests((1 - ph) * period);
    auto start = field.At(0);
    // Adding a half before the wrap brings both sides of the jump together: 0 gives 0.5 and 0.999
    // gives 0.499.
    EXPECT_NEAR(std::fmod(start.Life + 0.5f, 1.0f), 0.5f, 1e-3);  // 0, or just under 1
    EXPECT_NEAR(start.Alpha, 0, 2e-3);
    // Embers are born 2 pixels below the lower edge of the 100 pixel field.
    EXPECT_NEAR(start.Position.Y, 102, 0.5);
    field.SetTimeForTests((1.5 - ph) * period);
    auto middle = field.At(0);
    EXPECT_NEAR(middle.Life, 0.5f, 1e-3);
    const float br = field.Value(0, 3);
    // At mid-life the brightness varies over time between half and all of its peak, so a range is
    // checked.
    EXPECT_LE(middle.Alpha, br * 0.45f + 0.25f + 1e-5);
    EXPECT_GE(middle.Alpha, (br * 0.45f + 0.25f) * 0.5f - 1e-5);
    EXPECT_GT(middle.Alpha, start.Alpha);
}

TEST(StageFrame, FourRivetsOverAnInnerShadow) {
    kittest::UseResources();
    SceneTree tree;
    auto* frame = new StageFrame();
    tree.Root()->AddChild(frame);
    frame->SetSize({300, 200});
    kittest::Settle(tree);
    auto rects = kittest::Commands(*frame, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 14u);  // ten shadow steps, two band strokes, the gold line and the outer edge
    EXPECT_EQ(rects[0]->Rect, Rect2(7, 7, 286, 186));
    EXPECT_NEAR(rects[0]->GetColor().A, 0.34f, 1e-6);
    // Each step moves in by one pixel, so the tenth starts at 7 + 9 = 16 and is 18 pixels smaller
    // each way than the first.
    EXPECT_EQ(rects[9]->Rect, Rect2(16, 16, 268, 168));
    EXPECT_FALSE(rects[0]->Filled);
    EXPECT_EQ(rects[10]->Width, 7);
    auto circles = kittest::Commands(*frame, CanvasCommandType::Circle);
    ASSERT_EQ(circles.size(), 20u);  // five discs per rivet
    // Index 5 x rivet + 1 picks the second disc of a rivet: 1, 6 and 16 belong to the first,
    // second and fourth corners.
    EXPECT_EQ(circles[1]->Points[0], Vector2(7, 7));
    EXPECT_EQ(circles[6]->Points[0], Vector2(293, 7));
    EXPECT_EQ(circles[16]->Points[0], Vector2(293, 193));
    EXPECT_EQ(circles[4]->GetColor(), Color(P::Candle, 0.8f));
}
