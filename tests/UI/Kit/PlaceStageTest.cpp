// The place stage on the streamer tests' small world: which place it shows and when, its fades, its timeout
// for a place that never finishes building, and how its viewport and camera follow the layout.
#include <gtest/gtest.h>

#include "UI/Kit/PlaceStage.h"
#include "World/WorldFixture.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/SubViewport.h"

namespace {

using namespace Morvek;
using UI::PlaceStage;

// StreamWorld supplies the tree, the world data, the FramesUntil loop and the hold flag, which
// keeps map 3 from arriving while it is true. Each test starts with an idle stage on a 1280 by 720
// root.
class PlaceStageTest : public worldtest::StreamWorld {
protected:
    PlaceStageTest() {
        tree.Root()->SetSize({1280, 720});
        stage = new PlaceStage(data);
        tree.Root()->AddChild(stage);
    }
    // The order matters: held loads are let go first, since the wait for them could not succeed
    // otherwise, and the stage is freed last. This all runs before the base class's destructor,
    // while the fixture's files are still there.
    ~PlaceStageTest() override {
        *hold = false;
        // Map loads still running read the fixture's files.
        FramesUntil([&] { return !stage->Streamer() || stage->Streamer()->MapsLoading() == 0; });
        stage->Free();
    }
    // One frame of exactly dt seconds, which lets a test stop a fade at a chosen point.
    void Step(double dt) { tree.ProcessFrame(dt); }
    // Shows a place and waits until it has settled and faded in whole.
    bool ShowAndSettle(uint16_t map, int32_t x, int32_t y) {
        stage->Show(map, x, y);
        return FramesUntil([&] { return stage->IsReady() && stage->Shown() >= 1; });
    }
    PlaceStage* stage;
};

TEST_F(PlaceStageTest, AKnownPlaceBuildsItsAreaThenFadesIn) {
    EXPECT_TRUE(stage->IsReady()) << "nothing wanted and nothing shown";
    EXPECT_FALSE(stage->HasPlace());
    stage->Show(1, 5, 5);
    EXPECT_TRUE(stage->HasPlace());
    EXPECT_FALSE(stage->Showing(1, 5, 5)) << "nothing happens before the next frame";
    EXPECT_FALSE(stage->IsReady());
    Step(1.0 / 60);
    ASSERT_TRUE(stage->Showing(1, 5, 5));
    ASSERT_NE(stage->Streamer(), nullptr);
    EXPECT_TRUE(stage->Streamer()->StaticDoors());
    EXPECT_EQ(stage->Streamer()->UnloadRadius, 3);
    EXPECT_EQ(stage->Streamer()->O(), data->Layout().MapToWorld(1, 5, 5));
    EXPECT_EQ(stage->Shown(), 0);
    ASSERT_TRUE(FramesUntil([&] { return stage->IsReady(); }));
    EXPECT_TRUE(stage->Streamer()->AreaReady());
    EXPECT_GT(stage->BuiltChunks(), 0);
    EXPECT_EQ(stage->Shown(), 0) << "it settles before it fades in";
    // Fading in takes 0.45 s, so this is the middle, where the easing gives 0.5 as well.
    Step(0.225);
    EXPECT_NEAR(stage->Shown(), 0.5f, 1e-4f);
    Step(0.225);
    EXPECT_EQ(stage->Shown(), 1);
}

TEST_F(PlaceStageTest, APlaceThatNeverFinishesBuildingIsShownAfterItsTimeout) {
    *hold = true; // map 3 never arrives, so its chunks never plan
    stage->Show(3, 8, 8);
    Step(1.0); // the swap
    // The frame of the swap does not count towards the timeout: eleven more seconds leave the
    // stage waiting, and the twelfth ends the wait.
    for (int second = 1; second < 12; ++second) {
        Step(1.0);
        ASSERT_FALSE(stage->IsReady()) << second << " s";
        ASSERT_EQ(stage->Shown(), 0);
    }
    Step(1.0);
    EXPECT_TRUE(stage->IsReady()) << "12 s";
    // The area is still unfinished, so it was the timeout that made the stage ready.
    EXPECT_FALSE(stage->Streamer()->AreaReady());
    Step(0.45);
    EXPECT_EQ(stage->Shown(), 1);
}

TEST_F(PlaceStageTest, SwitchingPlacesFadesOutThenBuildsAndFadesInTheNewOne) {
    ASSERT_TRUE(ShowAndSettle(1, 5, 5));
    const World::WorldStreamer* first = stage->Streamer();
    stage->Show(1, 5, 5);
    Step(0.07);
    EXPECT_EQ(stage->Shown(), 1) << "the place already wanted";

    stage->Show(1, 12, 4);
    EXPECT_FALSE(stage->IsReady());
    // Fading out takes 0.14 s, so this is half of it. The old place stays up until the fade
    // reaches zero, and the second 0.07 s both ends the fade and swaps.
    Step(0.07);
    EXPECT_TRUE(stage->Showing(1, 5, 5)) << "still fading out";
    EXPECT_NEAR(stage->Shown(), 0.5f, 1e-4f);
    Step(0.07);
    EXPECT_TRUE(stage->Showing(1, 12, 4));
    // Another tile of the same map also gets a streamer of its own.
    EXPECT_NE(stage->Streamer(), first);
    EXPECT_EQ(stage->Shown(), 0);
    EXPECT_FALSE(stage->IsReady());
    ASSERT_TRUE(ShowAndSettle(1, 12, 4));
}

TEST_F(PlaceStageTest, AnotherPlaceWhileFadingInReversesTheFade) {
    stage->Show(1, 5, 5);
    ASSERT_TRUE(FramesUntil([&] { return stage->IsReady(); }));
    Step(0.225); // half way in
    stage->Show(2, 4, 4);
    // 0.035 s is a quarter of the 0.14 s fade out, taking the progress from 0.5 to 0.25. Eased as
    // 3t² - 2t³ that is 0.1875 - 0.03125 = 0.15625. The fade turns round from where it stood, so
    // 0.035 s more are enough for the swap.
    Step(0.035); // a quarter back out
    EXPECT_TRUE(stage->Showing(1, 5, 5));
    EXPECT_NEAR(stage->Shown(), 0.15625f, 1e-4f); // eased 0.25
    Step(0.035);
    EXPECT_TRUE(stage->Showing(2, 4, 4));
}

TEST_F(PlaceStageTest, APlaceStillBuildingIsDroppedAtOnce) {
    *hold = true;
    stage->Show(3, 8, 8);
    Step(0.1);
    stage->Show(1, 5, 5);
    // Nothing of the old place was visible yet, so there is no fade to wait for and the very next
    // frame swaps, however short.
    Step(0.001);
    EXPECT_TRUE(stage->Showing(1, 5, 5));
}

TEST_F(PlaceStageTest, AMapTheWorldDoesNotHaveSettlesAtOnceWithNothingDrawn) {
    EXPECT_FALSE(stage->Known(0));
    EXPECT_FALSE(stage->Known(99));
    EXPECT_TRUE(stage->Known(3));
    stage->Show(99, 5, 5);
    // An unknown map is taken as a wish but is no place: the stage still swaps to it, with a null
    // streamer that callers must expect.
    EXPECT_FALSE(stage->HasPlace());
    Step(0.1);
    EXPECT_TRUE(stage->Showing(99, 5, 5));
    EXPECT_EQ(stage->Streamer(), nullptr);
    EXPECT_EQ(stage->BuiltChunks(), 0);
    EXPECT_FALSE(stage->IsReady()) << "the frame of the swap";
    // With nothing to build, the frame after the swap settles the stage and runs the whole fade.
    Step(0.45);
    EXPECT_TRUE(stage->IsReady());
    EXPECT_EQ(stage->Shown(), 1);
}

struct FitCase {
    Vector2i Window;     // physical pixels
    float ContentScale;
    Vector2i Viewport;
    // Viewport pixels for each control pixel; a control pixel is ContentScale window pixels.
    float Stretch;
};

class PlaceStageFitTest : public PlaceStageTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(PlaceStageFitTest, TheViewportHasTheScreensResolutionUpToTheWidestAllowed) {
    const FitCase& c = GetParam();
    tree.Root()->SetContentScaleFactor(c.ContentScale);
    tree.Root()->SetSize(c.Window);
    Step(0.01);
    EXPECT_EQ(stage->View()->Size(), c.Viewport);
    EXPECT_FLOAT_EQ(stage->Stretch(), c.Stretch);
    // The size of one viewport pixel in UV, which has to follow each change of the viewport.
    EXPECT_EQ(stage->Material()->GetShaderParameter("texel").AsVector2(),
              Vector2(1.0f / float(c.Viewport.X), 1.0f / float(c.Viewport.Y)));
}

// A window 4000 wide is capped at 2560 with its shape kept: 2560 / 4000 = 0.64. At content scale 2
// the control is 640 wide for 1280 window pixels, hence 2. The 10 pixel window is raised to 16,
// which gives 1.6.
INSTANTIATE_TEST_SUITE_P(Sizes, PlaceStageFitTest,
                         ::testing::Values(FitCase{{4000, 1000}, 1, {2560, 640}, 0.64f},
                                           FitCase{{1280, 720}, 1, {1280, 720}, 1},
                                           FitCase{{1280, 720}, 2, {1280, 720}, 2},
                                           FitCase{{10, 10}, 1, {16, 16}, 1.6f}));

TEST_F(PlaceStageTest, AStageTooSmallKeepsItsViewportAndCamera) {
    ASSERT_TRUE(ShowAndSettle(1, 5, 5));
    const Vector2i before = stage->View()->Size();
    const Vector2 camera = stage->Camera()->Position();
    // Without this the anchors could go on tying the stage to the root's size instead of the one
    // set next.
    stage->SetAnchorsPreset(Control::LayoutPreset::TopLeft);
    stage->SetSize({1, 300});
    stage->Fit();
    stage->SetFocusPoint({0, 0});
    EXPECT_EQ(stage->View()->Size(), before);
    EXPECT_EQ(stage->Camera()->Position(), camera);
}

TEST_F(PlaceStageTest, TheShownTileLandsOnTheFocusPoint) {
    ASSERT_TRUE(ShowAndSettle(1, 5, 5));
    const World::WorldStreamer& s = *stage->Streamer();
    const Core::Data::WorldTile at = data->Layout().MapToWorld(1, 5, 5);
    // TilePx gives the tile's corner; half a tile of 64 pixels leads to its centre.
    const Vector2 centre = s.TilePx(at.X, at.Y) + Vector2(32, 32);
    stage->SetFocusPoint({640, 360});
    EXPECT_EQ(stage->Camera()->Position(), centre);
    EXPECT_FLOAT_EQ(stage->Camera()->Zoom().X, PlaceStage::GameScale);
    // 320 control pixels left of the middle: the camera looks 320 / scale world pixels to the right of it.
    stage->SetFocusPoint({320, 200});
    EXPECT_NEAR(stage->Camera()->Position().X, centre.X + 320 / PlaceStage::GameScale, 1e-2f);
    // Vertically the focus is 360 - 200 = 160 pixels above the middle, so the camera looks that
    // much lower.
    EXPECT_NEAR(stage->Camera()->Position().Y, centre.Y + 160 / PlaceStage::GameScale, 1e-2f);
    EXPECT_EQ(stage->Material()->GetShaderParameter("focus").AsVector2(), Vector2(0.25f, 200.0f / 720));
}

TEST_F(PlaceStageTest, TheLensAndRevealReachTheShader) {
    stage->SetLens(Rect2(320, 72, 640, 504));
    const Variant lens = stage->Material()->GetShaderParameter("lens");
    ASSERT_TRUE(lens.TryGet<Rect2>());
    // The Rect2 carries two corners here, so its size part is the far corner and not an extent:
    // (320 + 640) / 1280 = 0.75 and (72 + 504) / 720 = 0.8.
    EXPECT_EQ(*lens.TryGet<Rect2>(), Rect2(Vector2(0.25f, 0.1f), Vector2(0.75f, 0.8f))) << "x0, y0, x1, y1 in UV";
    // Values outside 0 to 1 are clamped before they are stored, so the accessor and the shader
    // agree.
    stage->SetReveal(1.7f);
    EXPECT_EQ(stage->Reveal(), 1);
    EXPECT_EQ(stage->Material()->GetShaderParameter("reveal").AsFloat(), 1);
    stage->SetReveal(-1);
    EXPECT_EQ(stage->Reveal(), 0);
}

} // namespace
