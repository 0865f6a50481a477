/*
 * Puts a character preview in a scene tree, runs frames and checks the graphics, rectangles and
 * walking frames it recorded. The fixture feeds it the FigureData tables, and Drawn() alternates
 * frames with page loads so that assertions meet the finished figure, not a half-loaded one. GfxOf
 * turns recorded commands back into graphic numbers, which makes the draw order comparable as a
 * plain list. Tests that read commands directly let the pages load first and fetch the commands
 * again after a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UI/Kit/CharacterPreview.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::FigureData;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        preview = new CharacterPreview(data.Gfx, data.Chars);
        tree.Root()->AddChild(preview);
        preview->SetSize({160, 200});
        preview->Set(FigureData::Body, FigureData::Head, FigureData::Helmet, FigureData::Weapon, FigureData::Shield);
    }
    // Frames until every page is in, then the graphics the last draw showed, in order.
    std::vector<int32_t> Drawn() {
        // The frame comes before the load because drawing is what asks for a page; the next round
        // then draws with it. A delta of 0 leaves the walking clock where it is.
        for (int i = 0; i < 20; ++i) {
            tree.ProcessFrame(0.0);
            gfxtest::PageFolder::LoadAll();
        }
        std::vector<int32_t> out;
        for (const auto* c : kittest::Commands(*preview, CanvasCommandType::TextureRectRegion)) out.push_back(data.GfxOf(*c));
        return out;
    }

    // Declared before the tree and so destroyed after it: the preview goes on reading these
    // tables, as the speedless test shows by changing a record after construction.
    FigureData data;
    SceneTree tree;
    CharacterPreview* preview = nullptr;
};

// Parts are numbered in the order Set() takes them after the body: 2 head, 3 helmet, 4 weapon, 5
// shield.
int32_t Part(int part, int heading) { return FigureData::PartGfx(part, heading); }

} // namespace

TEST_F(PreviewTest, EachHeadingDrawsItsViewsWithTheShieldBehindWhenFacingAway) {
    // The plate uses the same kind of draw command as the figure, so it is off to keep the lists
    // to body and parts.
    preview->Plate = false;
    struct Case {
        int heading;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {1, {Part(5, 1), FigureData::BodyFrame(1, 1), Part(2, 1), Part(3, 1), Part(4, 1)}},
        {2, {Part(5, 2), FigureData::BodyFrame(2, 1), Part(2, 2), Part(3, 2), Part(4, 2)}},
        {3, {FigureData::BodyFrame(3, 1), Part(2, 3), Part(3, 3), Part(4, 3), Part(5, 3)}},
        {4, {FigureData::BodyFrame(4, 1), Part(2, 4), Part(3, 4), Part(4, 4), Part(5, 4)}},
        {0, {FigureData::BodyFrame(3, 1), Part(2, 3), Part(3, 3), Part(4, 3), Part(5, 3)}},  // drawn as heading 3
        {7, {FigureData::BodyFrame(3, 1), Part(2, 3), Part(3, 3), Part(4, 3), Part(5, 3)}},
    };
    for (const Case& c : cases) {
        preview->SetHeading(c.heading);
        EXPECT_EQ(Drawn(), c.order) << "heading " << c.heading;
    }
}

TEST_F(PreviewTest, PartsStandInTheTileAboveTheFeetMargin) {
    preview->Zoom = 2;
    preview->SetSize({160, 200});
    preview->Plate = false;
    Drawn();
    auto parts = kittest::Commands(*preview, CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(parts.size(), 5u);
    // Tile top-left in figure units: (160 / 2 / 2 - 32, 200 / 2 - 64 - 18) = (8, 18); a 32 x 48 body frame stands
    // centred on its bottom edge.
    EXPECT_EQ(parts[0]->Rect, Rect2(8 + 16, 18 + 16, 32, 48));
    // The rectangles stay in figure units and the transform doubles them: the body at (24, 34)
    // lands on pixel (48, 68) and covers 64 x 96.
    EXPECT_EQ(parts[0]->Transform, Transform2D({2, 0}, {0, 2}, {0, 0}));
    // The head at the body's offset, the helmet 68 above the head.
    EXPECT_EQ(parts[1]->Rect, Rect2(8 + 16 + FigureData::HeadX, 18 + 32 + FigureData::HeadY, 32, 32));
    EXPECT_EQ(parts[2]->Rect, Rect2(8 + 16 + FigureData::HeadX, 18 + 32 + FigureData::HeadY - 68, 32, 32));
    // 50 is the feet margin of 18 plus half of the 64-unit tile.
    EXPECT_EQ(preview->TileCenter(), Vector2(80, 200 - 2 * 50));
}

TEST_F(PreviewTest, TileCentreAtTheGameScale) {
    preview->Zoom = 0.6410256f;
    EXPECT_NEAR(preview->TileCenter().X, 80, 1e-4);
    // 200 - 0.6410256 x 50 = 167.94872.
    EXPECT_NEAR(preview->TileCenter().Y, 167.94872, 1e-3);
}

TEST_F(PreviewTest, WalkingStepsThroughTheFramesOnTheCycleAndStandingShowsTheFirst) {
    preview->Plate = false;
    Drawn();
    preview->SetWalking(true);
    EXPECT_EQ(preview->WalkTime(), 0);
    // A cycle of 250 ms over four frames: 62.5 ms a frame.
    const std::pair<double, int> steps[] = {{0.03, 1}, {0.04, 2}, {0.07, 3}, {0.06, 4}, {0.06, 1}};
    // The clock adds up to 30, 70, 140, 200 and 260 ms. Frames change at 62.5, 125 and 187.5 ms,
    // and 260 is 10 ms into the second cycle, hence frame 1 again.
    for (auto [dt, frame] : steps) {
        tree.ProcessFrame(dt);
        auto parts = kittest::Commands(*preview, CanvasCommandType::TextureRectRegion);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(data.GfxOf(*parts[0]), FigureData::BodyFrame(3, frame)) << "at " << preview->WalkTime();
    }
    preview->SetWalking(true);  // again: the clock keeps counting
    // The sum of 0.26 s is kept whole, not wrapped to the 0.25 s cycle.
    EXPECT_GT(preview->WalkTime(), 0.2);
    preview->SetWalking(false);
    EXPECT_EQ(preview->WalkTime(), 0);
    EXPECT_EQ(Drawn()[0], FigureData::BodyFrame(3, 1));
}

TEST_F(PreviewTest, ASpeedlessAnimationWalksOnTheDefaultCycle) {
    auto walk = *data.Gfx.Get(FigureData::BodyGfx(3));
    walk.Speed = 0;
    data.Gfx.Set(FigureData::BodyGfx(3), walk);
    preview->SetWalking(true);
    tree.ProcessFrame(0.16);  // 0.6 s over four frames: the second frame from 0.15 s
    EXPECT_EQ(preview->FrameOf(FigureData::BodyGfx(3)), data.Gfx.Get(FigureData::BodyFrame(3, 2)));
    // 0.46 s in total, just past 0.45 s where the fourth frame begins.
    tree.ProcessFrame(0.3);
    EXPECT_EQ(preview->FrameOf(FigureData::BodyGfx(3)), data.Gfx.Get(FigureData::BodyFrame(3, 4)));
}

TEST_F(PreviewTest, TurnGoesRoundTheFourHeadingsAndStraysComeBackToThree) {
    // A stray heading goes to 3, not to the one after it, so its first turn lands on the view
    // already being drawn.
    const std::pair<int, int> turns[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {0, 3}, {7, 3}};
    for (auto [from, to] : turns) {
        preview->SetHeading(from);
        preview->Turn();
        EXPECT_EQ(preview->Heading(), to);
    }
}

TEST_F(PreviewTest, PlateAndBareLooks) {
    auto withPlate = Drawn();
    ASSERT_GT(withPlate.size(), 5u);
    // GfxOf gives 0 for the box, as it is no graphic of the figure.
    EXPECT_EQ(withPlate[0], 0) << "the slot box comes first, behind the figure";
    EXPECT_EQ(withPlate.back(), Part(5, 3));
    preview->Plate = false;
    preview->Set(FigureData::Body, FigureData::Head, 0, 0, 0);
    EXPECT_EQ(Drawn(), (std::vector<int32_t>{FigureData::BodyFrame(3, 1), Part(2, 3)})) << "only body and head";
    preview->Set(FigureData::Body, 99, 99, 99, 99);
    EXPECT_EQ(Drawn(), (std::vector<int32_t>{FigureData::BodyFrame(3, 1)})) << "unknown parts draw nothing";
    preview->Set(99, FigureData::Head, 0, 0, 0);
    EXPECT_TRUE(Drawn().empty()) << "no body, no figure";
}

TEST_F(PreviewTest, RedrawsUntilItsPagesArriveAndNotAfter) {
    preview->Plate = false;
    tree.ProcessFrame(0.0);
    EXPECT_TRUE(preview->Pending());
    EXPECT_TRUE(kittest::Commands(*preview, CanvasCommandType::TextureRectRegion).empty());
    EXPECT_EQ(Drawn().size(), 5u) << "the figure comes up by itself once loaded";
    EXPECT_FALSE(preview->Pending());
    // The same look again neither redraws nor changes anything.
    preview->Set(FigureData::Body, FigureData::Head, FigureData::Helmet, FigureData::Weapon, FigureData::Shield);
    // Checked before another frame runs, since a frame would carry out a pending redraw and hide
    // it.
    EXPECT_FALSE(preview->IsRedrawPendingInternal());
    preview->Set(FigureData::Body, FigureData::Head, 0, FigureData::Weapon, FigureData::Shield);
    EXPECT_TRUE(preview->IsRedrawPendingInternal());
}
