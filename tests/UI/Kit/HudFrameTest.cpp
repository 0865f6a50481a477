/*
 * Checks the frame that surrounds the play window: four bands laid out around an opening, a rim
 * drawn above them, and hit testing that lets clicks through the opening. A layout goes in as
 * screen and play rectangles; the tests then read the children's rectangles, their recorded draw
 * commands or their pending redraws. The fixture settles the tree once, so each test starts with
 * everything placed and no redraw waiting. The last test covers a separate helper that passes one
 * control's rectangle to another's shader.
 */
#include <gtest/gtest.h>

#include "UI/Kit/HudFrame.h"
#include "UI/Kit/SeeThroughHole.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
using Morvek::Core::HudLayout;

namespace {
// Fills the two rectangles that matter to these tests and leaves the rest of the layout at its
// defaults.
HudLayout With(Rect2 screen, Rect2 play) {
    HudLayout l;
    l.Screen = screen;
    l.PlayWindow = play;
    return l;
}

class HudFrameTest : public ::testing::Test {
protected:
    HudFrameTest() {
        kittest::UseResources();
        tree.Root()->SetSize({1000, 700});
        frame = new HudFrame();
        frame->SetLayout(With(Rect2(0, 0, 1000, 700), Rect2(10, 10, 700, 500)));
        tree.Root()->AddChild(frame);
        frame->SetSize({1000, 700});
        kittest::Settle(tree);
    }
    // Returns a copy, so the list stays usable after a later layout makes the rim draw again.
    std::vector<CanvasCommand> RimCommands() { return frame->RimForTests()->GetCommandsInternal(); }

    SceneTree tree;
    HudFrame* frame = nullptr;
};
} // namespace

TEST_F(HudFrameTest, FourBandsAroundTheOpening) {
    // The order is top, bottom, left, right. Top and bottom span the full width and the side bands
    // just the opening's height, so no corner is covered twice. The far sides are what remains:
    // 700 - 510 = 190 and 1000 - 710 = 290.
    EXPECT_EQ(frame->BandForTests(0)->GetRect(), Rect2(0, 0, 1000, 10));
    EXPECT_EQ(frame->BandForTests(1)->GetRect(), Rect2(0, 510, 1000, 190));
    EXPECT_EQ(frame->BandForTests(2)->GetRect(), Rect2(0, 10, 10, 500));
    EXPECT_EQ(frame->BandForTests(3)->GetRect(), Rect2(710, 10, 290, 500));
    EXPECT_EQ(frame->RimForTests()->GetRect(), Rect2(0, 0, 1000, 700));
    EXPECT_EQ(frame->GetChildren().back(), frame->RimForTests()) << "the rim draws on top";
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(frame->BandForTests(i)->ClipContents());
        EXPECT_EQ(frame->BandForTests(i)->MouseFilter(), Control::MouseFilterEnum::Ignore);
    }

    // An opening at the origin leaves nothing above or to the left of it. Those bands stay in
    // place with zero thickness, and the new rectangles can be read without another frame.
    frame->SetLayout(With(Rect2(0, 0, 1000, 700), Rect2(0, 0, 700, 500)));
    EXPECT_EQ(frame->BandForTests(0)->Size(), Vector2(1000, 0)) << "touching the top edge";
    EXPECT_EQ(frame->BandForTests(2)->Size(), Vector2(0, 500)) << "touching the left edge";
    EXPECT_EQ(frame->BandForTests(1)->GetRect(), Rect2(0, 500, 1000, 200));
    EXPECT_EQ(frame->BandForTests(3)->GetRect(), Rect2(700, 0, 300, 500));
}

TEST_F(HudFrameTest, EachBandShowsItsPartOfOneScreenWidePlate) {
    Control* right = frame->BandForTests(3);
    const auto& cmds = right->GetCommandsInternal();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0].Type, CanvasCommandType::Rect);
    EXPECT_EQ(cmds[0].Rect, Rect2(0, 0, 290, 500));
    EXPECT_EQ(cmds[0].GetColor(), MorvekTheme::Palette::SteelDark);
    // The plate's nine-patch is drawn from the screen's origin seen from the band.
    float minX = 1e9f, minY = 1e9f;
    for (auto& c : cmds)
        if (c.Type == CanvasCommandType::TextureRectRegion) {
            minX = std::min(minX, c.Rect.Position.X);
            minY = std::min(minY, c.Rect.Position.Y);
        }
    // The band starts at (710, 10), so the screen's origin is (-710, -10) in its own coordinates.
    // Each band draws the plate from there and clips it, which makes the pattern run on across the
    // seams.
    EXPECT_EQ(minX, -710);
    EXPECT_EQ(minY, -10);
}

TEST_F(HudFrameTest, AnEqualLayoutChangesNothing) {
    HudLayout same = frame->Layout();
    // This field is left out of the comparison, so the layout still counts as equal and no redraw
    // may be queued.
    same.PagesBottom = 123;  // not one of the five rectangles
    frame->SetLayout(same);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(frame->BandForTests(i)->IsRedrawPendingInternal());
    EXPECT_FALSE(frame->RimForTests()->IsRedrawPendingInternal());
    HudLayout moved = same;
    moved.Side.Size.X = 5;  // stored and compared, though not read
    frame->SetLayout(moved);
    EXPECT_TRUE(frame->RimForTests()->IsRedrawPendingInternal());
}

TEST_F(HudFrameTest, ClicksInsideTheOpeningFallThrough) {
    // The opening includes its left and top edges and excludes its right and bottom ones. With x
    // from 10 and a width of 700, 709.5 is still inside and 710 belongs to the frame.
    EXPECT_FALSE(frame->HasPointInternal({10, 10})) << "top-left corner of the opening";
    EXPECT_FALSE(frame->HasPointInternal({709.5f, 509.5f}));
    EXPECT_TRUE(frame->HasPointInternal({710, 100})) << "the right edge belongs to the frame";
    EXPECT_TRUE(frame->HasPointInternal({100, 510}));
    EXPECT_TRUE(frame->HasPointInternal({5, 5}));
    EXPECT_FALSE(frame->HasPointInternal({1000, 5})) << "outside the frame";
    // The frame itself stops the mouse while its bands ignore it, so the hit test above decides
    // alone what falls through.
    EXPECT_EQ(frame->MouseFilter(), Control::MouseFilterEnum::Stop);
}

TEST_F(HudFrameTest, InnerShadowAndLeatherRim) {
    auto cmds = RimCommands();
    std::vector<CanvasCommand> lines;
    for (auto& c : cmds)
        if (c.Type == CanvasCommandType::Rect) lines.push_back(c);
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 1; i <= 6; ++i) {
        // Each outline lies one pixel further in than the last, so both sides shrink by 2: the
        // first is 698 x 498 at (11, 11).
        EXPECT_EQ(lines[i - 1].Rect, Rect2(10 + i, 10 + i, 700 - 2 * i, 500 - 2 * i));
        EXPECT_FALSE(lines[i - 1].Filled);
        // The shadow is strongest at the edge: 6 * 0.13 / 6 = 0.13 for the first outline, falling
        // evenly to about 0.022 for the sixth.
        EXPECT_NEAR(lines[i - 1].GetColor().A, (7 - i) * 0.13f / 6, 1e-6);
    }
    float minX = 1e9f;
    for (auto& c : cmds)
        if (c.Type == CanvasCommandType::TextureRectRegion) minX = std::min(minX, c.Rect.Position.X);
    EXPECT_EQ(minX, 6) << "the rim reaches 4 pixels outside the opening";

    // A zero width is enough to count as no opening, even though the height is still 500.
    frame->SetLayout(With(Rect2(0, 0, 1000, 700), Rect2(10, 10, 0, 500)));
    kittest::Settle(tree);
    EXPECT_TRUE(RimCommands().empty()) << "no opening: neither shadow nor rim";
}

TEST(HudFrame, PlaceBeforeReadyDoesNothing) {
    // This frame never enters a tree, so its bands have not been created. Both calls must cope
    // with that, and the band lookup gives null.
    HudFrame frame;
    frame.SetLayout(With(Rect2(0, 0, 100, 100), Rect2(10, 10, 50, 50)));
    frame.Place();
    EXPECT_EQ(frame.BandForTests(0), nullptr);
}

TEST(SeeThroughHole, FollowMapsTheHoleIntoTheTargetOnlyAfterApply) {
    SceneTree tree;
    auto* target = new Control();
    tree.Root()->AddChild(target);
    target->SetPosition({100, 50});
    target->SetSize({300, 200});
    auto* hole = new Control();
    tree.Root()->AddChild(hole);
    hole->SetPosition({80, 60});
    hole->SetSize({50, 40});

    SeeThroughHole::Follow(target, hole);
    EXPECT_FALSE(target->Material()) << "no material: nothing happens";

    // Follow writes to the material that Apply installs, so Apply has to come first.
    SeeThroughHole::Apply(target);
    auto material = std::dynamic_pointer_cast<ShaderMaterial>(target->Material());
    ASSERT_TRUE(material);
    EXPECT_EQ(material->Shader()->Code(), SeeThroughHole::Code);
    SeeThroughHole::Follow(target, hole);
    ASSERT_TRUE(material->GetShaderParameter("hole").TryGet<Rect2>());
    // The hole is moved into the target's coordinates, 80 - 100 = -20 and 60 - 50 = 10, and keeps
    // its full size.
    EXPECT_EQ(*material->GetShaderParameter("hole").TryGet<Rect2>(), Rect2(-20, 10, 50, 40)) << "partly outside: the shader cuts the overlap";

    auto* other = new Control();
    tree.Root()->AddChild(other);
    SeeThroughHole::Apply(other);
    auto second = std::dynamic_pointer_cast<ShaderMaterial>(other->Material());
    // The hole is a parameter of the material, so two controls sharing one would overwrite each
    // other's rectangle. The shader code is the same for both and can be shared.
    EXPECT_NE(second, material) << "a material per control";
    EXPECT_EQ(second->Shader(), material->Shader()) << "one shared shader";
}
