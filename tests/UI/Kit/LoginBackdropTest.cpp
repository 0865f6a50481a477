// The login backdrop on the streamer tests' small world: which stops it keeps, the timing of a stop (settling,
// fading in, fading out, the next one), and the size of its off-screen picture.
#include <gtest/gtest.h>

#include <vector>

#include "Gfx/Px.h"
#include "UI/Kit/LoginBackdrop.h"
#include "World/WorldFixture.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/SubViewport.h"

namespace {

using namespace Morvek;
using Core::TourStop;
using UI::LoginBackdrop;

// Owns the list of stops and at most one backdrop on the small streamed world. Tests pass time by
// giving frame lengths to the tree, so a stop of several seconds does not take that long to run.
class LoginBackdropTest : public worldtest::StreamWorld {
protected:
    LoginBackdropTest() { tree.Root()->SetSize({1280, 720}); }
    ~LoginBackdropTest() override {
        // A test that made no backdrop has nothing to wait for.
        if (!backdrop) return;
        // Maps still being loaded are waited for before the backdrop is freed. A backdrop without
        // usable stops has no streamer, hence the null check.
        FramesUntil([&] { return !backdrop->Streamer() || backdrop->Streamer()->MapsLoading() == 0; });
        backdrop->Free();
    }
    LoginBackdrop& Make(std::vector<TourStop> list) {
        // The list is kept in the fixture and passed on from there, so it lives at least as long
        // as the backdrop.
        stops = std::move(list);
        backdrop = new LoginBackdrop(data, stops, 7);
        tree.Root()->AddChild(backdrop);
        return *backdrop;
    }
    // Frames of `dt` until the stop shows (false after a generous deadline).
    bool Settle(double dt = 0.05) {
        return FramesUntil([&] {
            tree.ProcessFrame(dt);
            return backdrop->IsShowing();
        });
    }
    std::vector<TourStop> stops;
    LoginBackdrop* backdrop = nullptr;
};

TEST_F(LoginBackdropTest, KeepsOnlyTheStopsWhoseMapTheWorldHas) {
    // Maps 1 and 2 exist in this world; 9 and 0 do not, so two of the four stops remain.
    LoginBackdrop& b = Make({{1, 5, 5, 2, 0, 16}, {9, 5, 5, 0, 0, 16}, {2, 4, 4, 0, 2, 16}, {0, 1, 1, 0, 0, 16}});
    EXPECT_EQ(b.TourCount(), 2);
    EXPECT_TRUE(b.Visible());
    ASSERT_NE(b.Streamer(), nullptr);
    EXPECT_TRUE(b.Streamer()->StaticDoors());
    EXPECT_EQ(b.Streamer()->LoadRadius, 2);
    // The unload radius is one larger than the load radius, so a map at the edge is not dropped
    // and loaded again by small movements.
    EXPECT_EQ(b.Streamer()->UnloadRadius, 3);
}

TEST_F(LoginBackdropTest, WithNoUsableStopItIsHiddenAndIdle) {
    LoginBackdrop& b = Make({{9, 5, 5, 0, 0, 16}});
    EXPECT_EQ(b.TourCount(), 0);
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(b.Streamer(), nullptr);
    EXPECT_EQ(b.View(), nullptr);
    // A frame still has to run without a streamer or a view.
    tree.ProcessFrame(0.1);
    EXPECT_FALSE(b.IsShowing());
}

TEST_F(LoginBackdropTest, TheStaticTourKeepsTheStopsOfThisWorld) {
    // The small world has maps 1 to 3; the static tour names maps of the pack's world.
    size_t known = 0;
    // Known counts as 0 or 1 here, so the sum is the number of stops whose map exists.
    for (const TourStop& s : TourStop::All()) known += data->Layout().Known(s.Map);
    backdrop = new LoginBackdrop(data);
    tree.Root()->AddChild(backdrop);
    EXPECT_EQ(size_t(backdrop->TourCount()), known);
}

TEST_F(LoginBackdropTest, AStopStartsOverItsCellWithTheOriginThere) {
    LoginBackdrop& b = Make({{1, 5, 5, 4, 0, 16}});
    const Core::Data::WorldTile at = data->Layout().MapToWorld(1, 5, 5);
    // The drawing origin moves to the stop's cell, so camera positions stay small numbers wherever
    // the map lies in the world.
    EXPECT_EQ(Gfx::Px::Origin(), at);
    EXPECT_EQ(b.Camera()->Position(), Vector2(32, 32)) << "the centre of the start cell";
    EXPECT_EQ(b.Shown(), 0);
    ASSERT_TRUE(Settle());
    // Half way through the stop the eased glide is half way too.
    for (int i = 0; i < 40; ++i) tree.ProcessFrame(0.125);
    EXPECT_NEAR(b.TourTime(), 5, 0.1f);
    // The stop glides 4 tiles of 64 pixels to the right. Half of that is 128, added to the
    // starting 32; the margin allows for the frames that settling took.
    EXPECT_NEAR(b.Camera()->Position().X, 32 + 2 * 64, 3);
    EXPECT_EQ(b.Camera()->Position().Y, 32);
}

struct Timing {
    // Divided by TourStop::Speed this gives the stop's duration in seconds.
    float Length;
    float FullAt;     // tour time the picture is first fully shown; < 0: never visible
    float FadeOutAt;  // tour time the fade out begins
};

class LoginBackdropTimingTest : public LoginBackdropTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(LoginBackdropTimingTest, AStopFadesInFadesOutAndHandsOverToTheNext) {
    const Timing& t = GetParam();
    LoginBackdrop& b = Make({{1, 5, 5, 2, 0, t.Length}});
    ASSERT_TRUE(Settle());
    const float length = t.Length / TourStop::Speed;
    float maxShown = 0, firstFull = -1, lastTime = 0;
    bool fadedOut = false;
    // The limit of 400 frames, 50 seconds of tour time, ends the loop if the stop never hands
    // over.
    for (int frame = 0; frame < 400 && b.IsShowing(); ++frame) {
        const float before = b.Shown();
        tree.ProcessFrame(0.125);
        // Leaves before the values are read, because the change to the next stop has already reset
        // the time and the fade to 0.
        if (!b.IsShowing()) break;
        lastTime = b.TourTime();
        maxShown = std::max(maxShown, b.Shown());
        if (firstFull < 0 && b.Shown() >= 1) firstFull = lastTime;
        // The first drop in visibility marks the start of the fade out. Only that one is compared
        // with FadeOutAt; later drops are the same fade going on.
        if (b.Shown() < before) {
            if (!fadedOut) {
                EXPECT_GT(lastTime, t.FadeOutAt);
            }
            fadedOut = true;
        }
    }
    EXPECT_FALSE(b.IsShowing()) << "the next stop is settling";
    EXPECT_EQ(b.TourTime(), 0);
    EXPECT_EQ(b.Shown(), 0);
    // lastTime belongs to the last frame that still showed the stop, so one more step of 0.125 has
    // to reach the end, give or take a step.
    EXPECT_NEAR(lastTime + 0.125f, length, 0.13f) << "the stop ends once its time is up";
    if (t.FullAt < 0) {
        EXPECT_EQ(maxShown, 0) << "shorter than a fade: never visible";
    } else {
        EXPECT_TRUE(fadedOut);
        EXPECT_NEAR(firstFull, t.FullAt, 0.13f);
    }
}

// The second stop is an eighth as long as the first, which leaves no room for a full fade in; its
// FadeOutAt is never compared.
INSTANTIATE_TEST_SUITE_P(Lengths, LoginBackdropTimingTest,
                         ::testing::Values(Timing{16, 1.4f, 8.5f}, Timing{2, -1, 0}));

// With loading held back, the timeout alone can bring the stop on screen. The hold is lifted at
// the end because the fixture's destructor waits for maps that are still loading.
TEST_F(LoginBackdropTest, AStopThatNeverFinishesBuildingIsShownAfterItsTimeout) {
    *hold = true;
    LoginBackdrop& b = Make({{3, 8, 8, 0, 0, 16}});
    // Nine frames of one second must not show the stop; the tenth reaches the timeout.
    for (int second = 1; second < 10; ++second) {
        tree.ProcessFrame(1.0);
        ASSERT_FALSE(b.IsShowing()) << second << " s";
    }
    tree.ProcessFrame(1.0);
    EXPECT_TRUE(b.IsShowing()) << "10 s";
    // Shows that the timeout was the reason: the area is still not ready.
    EXPECT_FALSE(b.Streamer()->AreaReady());
    *hold = false;
}

struct Fit {
    Vector2i Window;
    float ContentScale;
    Vector2i Viewport;
    // The viewport's width over 26 tiles of 64 pixels: 1920 / 1664 = 1.1538 and 2560 / 1664 =
    // 1.5385.
    float Zoom;
};

class LoginBackdropFitTest : public LoginBackdropTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(LoginBackdropFitTest, ThePictureHasTheScreensResolutionAndSpans26Tiles) {
    const Fit& f = GetParam();
    LoginBackdrop& b = Make({{1, 5, 5, 0, 0, 16}});
    tree.Root()->SetContentScaleFactor(f.ContentScale);
    tree.Root()->SetSize(f.Window);
    tree.ProcessFrame(0.01);
    EXPECT_EQ(b.View()->Size(), f.Viewport);
    EXPECT_NEAR(b.Camera()->Zoom().X, f.Zoom, 1e-4f);
    // The shader gets the size of one pixel of the picture, so it has to follow the viewport and
    // not the window.
    EXPECT_EQ(b.Material()->GetShaderParameter("texel").AsVector2(), Vector2(1.0f / float(f.Viewport.X), 1.0f / float(f.Viewport.Y)));
}

// The second case shows the upper limit: a 3840 by 2160 window still gets a picture of 2560 by
// 1440. The third shows that the interface scale does not change the resolution.
INSTANTIATE_TEST_SUITE_P(Sizes, LoginBackdropFitTest,
                         ::testing::Values(Fit{{1920, 1080}, 1, {1920, 1080}, 1.1538f},
                                           Fit{{3840, 2160}, 1, {2560, 1440}, 1.5385f},
                                           Fit{{1920, 1080}, 2, {1920, 1080}, 1.1538f}));

TEST_F(LoginBackdropTest, AResizeToTheSamePhysicalSizeChangesNothing) {
    LoginBackdrop& b = Make({{1, 5, 5, 0, 0, 16}});
    tree.Root()->SetSize({1920, 1080});
    // This frame lets the backdrop fit itself to the new size, so the call below meets a size it
    // already knows.
    tree.ProcessFrame(0.01);
    b.Camera()->SetZoom({3, 3}); // a mark: a refit would overwrite it
    b.FitViewport();
    EXPECT_EQ(b.Camera()->Zoom(), Vector2(3, 3));
}

} // namespace
