/*
 * Exercises the static figure drawing of the list view through a small control that calls it from
 * its own draw step, since canvas commands have to be issued there. Each Frame queues a redraw and
 * processes the tree, after which a test reads the stored answer, the pending flag and the
 * textured rectangles that were drawn. Pages arrive when the test loads them, so drawing takes
 * several frames to settle. The crop and page caches are static and are reset around each test
 * that uses the fixture.
 */
#include <gtest/gtest.h>

#include "UI/Gm/GmListView.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FigureData.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::FigureData;

namespace {

// Draws one figure per frame and keeps what DrawFigure answered.
class FigureProbe : public Control {
public:
    FigureProbe(const FigureData& d) : _d(d) {}
    int32_t Body = FigureData::Body, Head = FigureData::Head;
    bool Result = false, Pending = false;

protected:
    void _Draw() override {
        // Cleared before the call, so a true left by an earlier frame cannot be taken for the
        // answer of this one.
        Pending = false;
        Result = GmListView::DrawFigure(this, _d.Gfx, _d.Chars, Body, Head, Rect2(0, 0, 30, 30), Pending, 1.2f);
    }

private:
    const FigureData& _d;
};

class FigureTest : public ::testing::Test {
protected:
    FigureTest() {
        GmListView::ResetForTests();
        probe = new FigureProbe(data);
        tree.Root()->AddChild(probe);
    }
    // Also reset on the way out, so cached pages and crops that came from this fixture's data do
    // not reach tests that run later.
    ~FigureTest() override { GmListView::ResetForTests(); }
    void Frame() {
        // A control that has not asked for a redraw keeps its old commands, and the probe's
        // results would then be those of the previous frame.
        probe->QueueRedraw();
        tree.ProcessFrame(0.0);
    }
    std::vector<const CanvasCommand*> Drawn() { return kittest::Commands(*probe, CanvasCommandType::TextureRectRegion); }

    // Declared before the tree, so it is destroyed after it; the probe keeps a reference to this
    // data.
    FigureData data;
    SceneTree tree;
    FigureProbe* probe = nullptr;
};

} // namespace

TEST_F(FigureTest, WaitsForItsPagesThenFitsTheCroppedBodyAndHead) {
    Frame();
    // True with nothing drawn yet: the result says that the figure exists, and Pending says that
    // it should be drawn again later.
    EXPECT_TRUE(probe->Result);
    EXPECT_TRUE(probe->Pending);
    EXPECT_TRUE(Drawn().empty()) << "nothing until both pages are in";
    gfxtest::PageFolder::LoadAll();
    Frame();  // both pages to read in one frame: the head's waits
    EXPECT_TRUE(probe->Pending);
    ASSERT_EQ(Drawn().size(), 2u);
    EXPECT_EQ(Drawn()[1]->SrcRect, Rect2(64, 0, 32, 32)) << "drawn uncropped meanwhile";
    Frame();
    EXPECT_FALSE(probe->Pending);
    auto parts = Drawn();
    ASSERT_EQ(parts.size(), 2u);
    // Body frame (0, 96) of 32 x 48, visible (4..27, 8..39); head (64, 0) of 32 x 32, visible (8..23, 4..31).
    EXPECT_EQ(parts[0]->SrcRect, Rect2(4, 104, 24, 32));
    EXPECT_EQ(parts[1]->SrcRect, Rect2(72, 4, 16, 28));
    // Cell places: body (20, 24) 24 x 32, head (27, -4) 16 x 28: bounds (20, -4) 24 x 60, scale 0.5 in 30 x 30.
    EXPECT_EQ(parts[0]->Rect, Rect2(9, 14, 12, 16));
    // The scaled figure is 24 x 0.5 = 12 wide and is centred at (30 - 12) / 2 = 9. The head starts
    // 27 - 20 = 7 units right of the bounds, so its x is 9 + 3.5 = 12.5; the body starts 28 units
    // down, which gives its y of 14.
    EXPECT_EQ(parts[1]->Rect, Rect2(12.5f, 0, 8, 14));
    EXPECT_EQ(GmListView::CachedCrops(), 2u);
    EXPECT_EQ(GmListView::CachedPages(), 2u);
}

TEST_F(FigureTest, NothingToDrawWithoutABodyAndTheBodyAloneWithoutAHead) {
    gfxtest::PageFolder::LoadAll();
    probe->Body = 99;
    Frame();
    EXPECT_FALSE(probe->Result);
    data.Chars.Bodies[2] = data.Chars.Bodies[FigureData::Body];
    // The body entry exists, but its graphic does not, which must count as no figure just like the
    // unknown body 99.
    data.Chars.Bodies[2].Walk[2] = 9999;  // outside the index
    probe->Body = 2;
    Frame();
    EXPECT_FALSE(probe->Result);
    probe->Body = FigureData::Body;
    for (int32_t head : {0, 42}) {
        probe->Head = head;
        // Pages asked for in one frame are loaded before the next, and crops may take further
        // frames, so several rounds are run before the result is judged.
        for (int i = 0; i < 5; ++i) {
            gfxtest::PageFolder::LoadAll();
            Frame();
        }
        EXPECT_TRUE(probe->Result);
        ASSERT_EQ(Drawn().size(), 1u) << head;
        EXPECT_EQ(Drawn()[0]->SrcRect, Rect2(4, 104, 24, 32));
    }
}

TEST(GmListViewFirst, TheFirstFrameOfAnAnimation) {
    Core::Data::GfxTable gfx;
    Core::Data::GfxRecord still;
    still.Page = 1;
    gfx.Set(5, still);
    Core::Data::GfxRecord walk;
    walk.Frames = {5, 6};
    gfx.Set(4, walk);
    Core::Data::GfxRecord broken;
    // The first frame names a missing record and the second a valid one. The lookup must give null
    // and not move on to the second.
    broken.Frames = {700, 5};
    gfx.Set(3, broken);
    // Record 4 leads to its first frame, 5, while record 5 has no frames and stands for itself.
    // The results are compared as pointers into the table.
    EXPECT_EQ(GmListView::First(gfx, 4), gfx.Get(5));
    EXPECT_EQ(GmListView::First(gfx, 5), gfx.Get(5));
    EXPECT_EQ(GmListView::First(gfx, 3), nullptr);
    EXPECT_EQ(GmListView::First(gfx, 77), nullptr);
}
