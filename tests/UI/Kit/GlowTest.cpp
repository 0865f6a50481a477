/*
 * Checks the shared glow texture by sampling its pixels, and the divider gap by counting and
 * measuring the lines and diamonds it records. The gap tests resize a control in a live tree and
 * settle it before each reading, because visibility and the rule's height both depend on the size.
 */
#include <gtest/gtest.h>

#include "UI/Kit/DividerGap.h"
#include "UI/Kit/Glow.h"
#include "UI/KitTestUtil.h"
#include "UI/Kit/DrawProbe.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::CountOf;

TEST(Glow, TextureIsBuiltOnceAndFadesFromTheCentre) {
    kittest::UseResources();
    const auto& a = Glow::Texture();
    // Equal pointers prove that the second call returned the existing texture and did not build
    // another.
    EXPECT_EQ(a.get(), Glow::Texture().get());
    auto image = a->GetImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 64);
    EXPECT_GT(image->GetPixel(32, 32).A, 0.9f);
    EXPECT_LT(image->GetPixel(0, 0).A, 0.01f);  // the corner lies outside the inscribed disc
    // This pixel is 32 from the centre, right on the disc's edge, where the glow has to be almost
    // gone.
    EXPECT_LT(image->GetPixel(32, 0).A, 0.05f);
}

TEST(DividerGap, ShowsOnlyWhenTallAndWideEnough) {
    kittest::UseResources();
    SceneTree tree;
    auto* gap = new DividerGap(0);
    tree.Root()->AddChild(gap);
    struct Case { Vector2 size; bool shows; };
    // Both limits are exclusive: a height of 8 fails despite ample width, a width of 48 fails
    // despite ample height, and 49 x 9 passes both by one pixel.
    for (auto c : {Case{{100, 8}, false}, Case{{48, 20}, false}, Case{{49, 9}, true}, Case{{300, 40}, true}}) {
        gap->SetSize(c.size);
        kittest::Settle(tree);
        EXPECT_EQ(gap->Shows(), c.shows) << c.size.X << "x" << c.size.Y;
        // 24 rule segments and 3 diamonds when shown, nothing otherwise.
        EXPECT_EQ(CountOf(*gap, CanvasCommandType::Line), c.shows ? 24u : 0u);
        EXPECT_EQ(CountOf(*gap, CanvasCommandType::Polygon), c.shows ? 3u : 0u);
    }
}

TEST(DividerGap, RuleLineRoundsHalfToEven) {
    kittest::UseResources();
    SceneTree tree;
    auto* tall = new DividerGap(14);
    tree.Root()->AddChild(tall);
    kittest::Settle(tree);
    // The height comes from the constructor's 14, as no size was set; the gap built with 0 below
    // is sized by hand.
    EXPECT_EQ(tall->Size().Y, 14);
    auto* gap = new DividerGap(0);
    tree.Root()->AddChild(gap);
    // The line sits at the rounded half height plus 0.5. 11 / 2 = 5.5 rounds to 6 and 13 / 2 = 6.5
    // also rounds to 6, so both give 6.5; rounding halves up would put the second at 7.5.
    for (auto [h, y] : {std::pair{10.0f, 5.5f}, {11.0f, 6.5f}, {13.0f, 6.5f}}) {
        gap->SetSize({100, h});
        kittest::Settle(tree);
        EXPECT_FLOAT_EQ(gap->RuleY(), y) << h;
        auto lines = kittest::Commands(*gap, CanvasCommandType::Line);
        ASSERT_EQ(lines.size(), 24u);
        EXPECT_FLOAT_EQ(lines[0]->Points[0].Y, y);
        EXPECT_FLOAT_EQ(lines[0]->Points[0].X, 14);
        // The rule keeps 14 pixels clear at either end: 100 - 14 = 86.
        EXPECT_FLOAT_EQ(lines[23]->Points[1].X, 86);
        // The rule fades out at both ends and is strongest in the middle.
        EXPECT_LT(lines[0]->GetColor().A, lines[11]->GetColor().A);
        EXPECT_NEAR(lines[11]->GetColor().A, lines[12]->GetColor().A, 1e-6);
    }
}
