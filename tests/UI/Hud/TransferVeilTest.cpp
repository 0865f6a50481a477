/*
 * Checks the veil that covers the play area during a transfer. Begin() takes a picture of the
 * screen, shows it with a dimming layer on top and keeps the veil active until the area-ready
 * callback answers true; the veil then runs out, hides and lets the picture go. The tests replace
 * the capture and the callback with their own functions and move time on with frames of a tenth of
 * a second.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UI/Hud/TransferVeil.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/LogCapture.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/SocialTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

Ref<Image> Picture(int w, int h) { return Image::Create(w, h, false, Image::Format::Rgba8); }

class TransferVeilTest : public ::testing::Test {
protected:
    TransferVeilTest() {
        veil = new TransferVeil();
        stage.tree.Root()->AddChild(veil);
        stage.Frames();
    }
    // Frames of a tenth of a second until the veil ends, at most `limit`.
    int RunOut(int limit = 200) {
        int n = 0;
        while (veil->Active() && n < limit) {
            stage.tree.ProcessFrame(0.1);
            ++n;
        }
        // A veil that never ends gives back the limit itself, so a result below 200 proves that it
        // ended within 20 seconds.
        return n;
    }

    socialtest::Stage stage;
    TransferVeil* veil;
};

TEST_F(TransferVeilTest, IdleItIsHiddenAndLetsTheMouseThrough) {
    EXPECT_FALSE(veil->Active());
    EXPECT_FALSE(veil->Visible());
    EXPECT_EQ(veil->MouseFilter(), Control::MouseFilterEnum::Ignore);
    EXPECT_EQ(veil->FrameForTests()->MouseFilter(), Control::MouseFilterEnum::Ignore);
    EXPECT_EQ(veil->DimForTests()->MouseFilter(), Control::MouseFilterEnum::Ignore);
    EXPECT_EQ(veil->GetChildren().back(), veil->DimForTests());  // the dimming over the frozen frame
    // Over the whole play area, whatever the parent's size.
    EXPECT_EQ(veil->Size(), Vector2(1280, 900));
    EXPECT_EQ(veil->FrameForTests()->Size(), veil->Size());
    EXPECT_EQ(veil->DimForTests()->Size(), veil->Size());
}

TEST_F(TransferVeilTest, AFrozenFrameShowsUntilTheAreaIsReadyThenIsReleased) {
    bool ready = false;
    // The flag is captured by reference, so setting it later changes the answer the veil gets.
    veil->SetAreaReady([&] { return ready; });
    veil->CaptureForTests = [] { return Picture(64, 36); };
    veil->Begin();
    EXPECT_TRUE(veil->Active());
    EXPECT_TRUE(veil->Visible());
    ASSERT_NE(veil->FrameForTests()->Texture(), nullptr);
    EXPECT_FLOAT_EQ(veil->Modulate().A, veil->PhaseForTests().VeilOpacity());
    for (int i = 0; i < 5; ++i) stage.tree.ProcessFrame(0.1);
    EXPECT_TRUE(veil->Active());  // the area still streams in
    Color dim = veil->DimForTests()->Color();
    EXPECT_FLOAT_EQ(dim.A, veil->PhaseForTests().DimOpacity());
    EXPECT_TRUE(kittest::Near(Color(dim, 1), MorvekTheme::BgSolid));
    ready = true;
    EXPECT_LT(RunOut(), 200);
    EXPECT_FALSE(veil->Active());
    EXPECT_FALSE(veil->Visible());
    EXPECT_EQ(veil->FrameForTests()->Texture(), nullptr);
}

// No callback is set here, and the veil must still end instead of waiting for an answer.
TEST_F(TransferVeilTest, WithoutTheHudsAnswerTheAreaCountsAsReady) {
    veil->CaptureForTests = [] { return Picture(8, 8); };
    veil->Begin();
    EXPECT_LT(RunOut(), 200);
    EXPECT_FALSE(veil->Visible());
}

// A capture may give an empty picture, none at all or an exception. In each case Begin() returns
// normally and the veil runs without a texture; the exception alone leaves a warning.
TEST_F(TransferVeilTest, AFailedOrEmptyCaptureRunsTheDimmingAlone) {
    kittest::LogCapture log;
    struct Case {
        const char* name;
        std::function<Ref<Image>()> capture;
        int warnings;
    } cases[] = {
        {"empty image", [] { return Picture(0, 0); }, 0},
        {"no image", [] { return Ref<Image>(); }, 0},
        {"capture throws", []() -> Ref<Image> { throw std::runtime_error("no frame yet"); }, 1},
    };
    // The log keeps its lines from case to case, so the expected count adds up: 0, 0, then 1.
    int warned = 0;
    for (const Case& c : cases) {
        veil->CaptureForTests = c.capture;
        veil->Begin();
        EXPECT_TRUE(veil->Active()) << c.name;
        EXPECT_EQ(veil->FrameForTests()->Texture(), nullptr) << c.name;
        warned += c.warnings;
        EXPECT_EQ(log.Count(LogLevel::Warning, "[veil] frame capture failed: no frame yet"), warned) << c.name;
        // The veil has to end before the next case, or that Begin() would test a restart.
        RunOut();
        EXPECT_FALSE(veil->Active()) << c.name;
    }
}

TEST_F(TransferVeilTest, ASecondTransferCapturesAgainAndRestarts) {
    // The area never becomes ready, so the first transfer is still running when the second begins.
    veil->SetAreaReady([] { return false; });
    int captures = 0;
    veil->CaptureForTests = [&] {
        ++captures;
        return Picture(16, 16);
    };
    veil->Begin();
    Ref<Texture2D> first = veil->FrameForTests()->Texture();
    stage.tree.ProcessFrame(0.1);
    veil->Begin();
    EXPECT_EQ(captures, 2);
    EXPECT_NE(veil->FrameForTests()->Texture(), first);
    EXPECT_TRUE(veil->Active());
}

} // namespace
