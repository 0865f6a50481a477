/*
 * Follows the overlay from a frozen picture to the running game: Begin takes a picture and covers
 * the view, the overlay holds while GameReady answers false, then it opens and drops the picture.
 * A static capture hook supplies a small blank image, or an empty one on request, and counts its
 * calls. The hook's lambda holds the fixture's `this`, so the destructor must clear it before the
 * next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UI/KitTestUtil.h"
#include "UI/Screens/EnterOverlay.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

class EnterOverlayTest : public ::testing::Test {
protected:
    EnterOverlayTest() {
        kittest::UseResources();
        EnterOverlay::CaptureForTests = [this] {
            ++captures;
            return captureEmpty ? MakeRef<Image>() : Image::CreateEmpty(16, 9, false, Image::Format::Rgba8);
        };
        tree.Root()->SetSize({1280, 720});
        overlay = new EnterOverlay();
        overlay->GameReady = [this] { return ready; };
        tree.Root()->AddChild(overlay);
        kittest::Settle(tree);
    }
    ~EnterOverlayTest() override { EnterOverlay::CaptureForTests = nullptr; }
    // Splits the time into frames of 0.05 s, so Run(30) is about 600 frames and the timeline
    // passes through its phases instead of jumping over them.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) tree.ProcessFrame(0.05);
    }
    float Uniform(const char* name) { return float(overlay->MaterialForTests()->GetShaderParameter(name).AsFloat()); }

    SceneTree tree;
    EnterOverlay* overlay;
    int captures = 0;
    bool captureEmpty = false;
    bool ready = false;
};

// Distances are in view heights, so x is scaled by the aspect. From the centre at 16:9 the corner
// is hypot(0.889, 0.5), about 1.02 away; from a corner the opposite one is hypot(1.778, 1), about
// 2.04.
TEST(EnterOverlayGeometry, TheRadiusReachesTheFarthestCorner) {
    const float aspect = 16.0f / 9.0f;
    EXPECT_NEAR(EnterOverlay::MaxRadius({0.5f, 0.5f}, aspect), std::hypot(0.5f * aspect, 0.5f), 1e-5);
    EXPECT_NEAR(EnterOverlay::MaxRadius({0.5f, 0.5f}, aspect), 1.02f, 0.01f);
    EXPECT_NEAR(EnterOverlay::MaxRadius({0, 0}, aspect), std::hypot(aspect, 1.0f), 1e-5);
    EXPECT_NEAR(EnterOverlay::MaxRadius({1, 1}, aspect), std::hypot(aspect, 1.0f), 1e-5);
}

TEST_F(EnterOverlayTest, HoldsUntilTheGameIsReadyThenOpensAndLetsGo) {
    overlay->Begin({640, 360});
    EXPECT_TRUE(overlay->Active());
    EXPECT_TRUE(overlay->RootForTests()->Visible());
    EXPECT_TRUE(overlay->FrameForTests()->Texture());
    EXPECT_NEAR(Uniform("aspect"), 1280.0f / 720.0f, 1e-4);
    Run(30);  // a long load: still holding, cooled to embers
    EXPECT_TRUE(overlay->Active());
    EXPECT_GT(Uniform("dim"), 0.0f);
    EXPECT_EQ(overlay->RootForTests()->MouseFilter(), Control::MouseFilterEnum::Stop);
    ready = true;
    Run(5);
    EXPECT_FALSE(overlay->Active());
    EXPECT_FALSE(overlay->RootForTests()->Visible());
    EXPECT_FALSE(overlay->FrameForTests()->Texture());
    // Holding and opening both use the picture taken by Begin; no later frame is captured.
    EXPECT_EQ(captures, 1);
}

// A restart keeps the picture already held, since a new capture could show the overlay itself. The
// timeline returns to zero and the centre moves to the new point: 640 of 1280 is 0.5, where the
// first was about 0.08.
TEST_F(EnterOverlayTest, ASecondBeginRestartsWithoutCapturingAgain) {
    overlay->Begin({100, 100});
    Run(0.5);
    overlay->Begin({640, 360});
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(overlay->Active());
    EXPECT_EQ(overlay->Timeline().Open(), 0.0f);
    EXPECT_NEAR(float(overlay->MaterialForTests()->GetShaderParameter("center").AsVector2().X), 0.5f, 1e-5);
}

TEST_F(EnterOverlayTest, NothingStartsWithoutAPictureOrAView) {
    captureEmpty = true;
    overlay->Begin({640, 360});
    EXPECT_FALSE(overlay->Active());
    EXPECT_FALSE(overlay->RootForTests()->Visible());
    captureEmpty = false;
    // With a good picture again, the zero-sized view alone must stop Begin; it would have no
    // aspect to compute.
    tree.Root()->SetSize({0, 0});
    overlay->Begin({0, 0});
    EXPECT_FALSE(overlay->Active());
}

TEST_F(EnterOverlayTest, CancelHidesTheFrozenFrameAtOnce) {
    overlay->Begin({640, 360});
    Run(0.3);
    overlay->Cancel();
    EXPECT_FALSE(overlay->Active());
    EXPECT_FALSE(overlay->RootForTests()->Visible());
    EXPECT_FALSE(overlay->FrameForTests()->Texture());
}

} // namespace
