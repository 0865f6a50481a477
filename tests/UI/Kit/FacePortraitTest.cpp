/*
 * Checks how a head becomes a cropped, cached face and how the portrait widget reacts to hover,
 * badge, frame and clicks. Pages load in the background, so the tests draw once, let the loading
 * finish, and draw again before they read the recorded commands. The face cache is shared by all
 * portraits, which is why the fixture empties it around each test. Small probe controls call the
 * static drawing directly, while the later tests drive the whole widget through signals, frame
 * times and pushed input.
 */
#include <gtest/gtest.h>

#include "gui/GuiTestUtil.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/FigureData.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using kittest::FigureData;
using P = MorvekTheme::Palette;

namespace {

// Paints DrawHead and keeps its answer.
class HeadProbe : public Control {
public:
    // The data is held by reference and must outlive the probe; the fixture declares it before the
    // tree for that reason.
    HeadProbe(const FigureData& d, int32_t head) : _d(d), _head(head) {}
    // Starts false, so a probe that was never drawn cannot pass for a finished one.
    bool Result = false;

protected:
    void _Draw() override { Result = FacePortrait::DrawHead(this, _d.Gfx, _d.Chars, _head, Rect2(0, 0, 40, 40), Color::White()); }

private:
    const FigureData& _d;
    int32_t _head;
};

class FaceTest : public ::testing::Test {
protected:
    // Tests count cached faces exactly, so an entry left by an earlier test would break them.
    // Clearing in the destructor as well leaves nothing behind for tests outside this fixture.
    FaceTest() { FacePortrait::ResetForTests(); }
    ~FaceTest() override { FacePortrait::ResetForTests(); }
    void Load() {
        for (int i = 0; i < 10; ++i) {
            gfxtest::PageFolder::LoadAll();
            // Zero time lets arrivals be handled and drawn without moving a fade forward.
            tree.ProcessFrame(0.0);
        }
    }
    FigureData data;
    SceneTree tree;
};

} // namespace

TEST_F(FaceTest, DrawHeadWaitsForThePageThenDrawsTheCroppedFace) {
    auto* probe = new HeadProbe(data, FigureData::Head);
    tree.Root()->AddChild(probe);
    tree.ProcessFrame(0.0);
    EXPECT_FALSE(probe->Result) << "the page is loading";
    probe->QueueRedraw();
    Load();
    // The probe does not ask for a redraw itself, so the draw that sees the loaded page has to be
    // queued here.
    probe->QueueRedraw();
    tree.ProcessFrame(0.0);
    EXPECT_TRUE(probe->Result);
    auto faces = kittest::Commands(*probe, CanvasCommandType::TextureRect);
    ASSERT_EQ(faces.size(), 1u);
    // The front head graphic's visible part is 16 x 28 (rows 4..31, columns 8..23); with a 2-pixel margin it goes
    // into a 32-pixel square, fitted (enlarged) to the 40-pixel rectangle.
    EXPECT_EQ(faces[0]->Texture->GetSize(), Vector2(32, 32));
    EXPECT_EQ(faces[0]->Rect, Rect2(0, 0, 40, 40));
    // The repeated draws of one head share a single entry.
    EXPECT_EQ(FacePortrait::CachedFaces(), 1u);
}

TEST_F(FaceTest, MissingHeadsAndGraphicsDrawNothingAndAreDone) {
    data.Chars.Heads[5] = {0, 0, 999, 0};  // a graphic the index does not hold
    // Head 42 has no record at all, while head 5 has one that leads to a missing graphic. Both
    // answer true, meaning there is nothing to wait for, unlike the false given while a page
    // loads.
    for (int32_t head : {42, 5}) {
        auto* probe = new HeadProbe(data, head);
        tree.Root()->AddChild(probe);
        tree.ProcessFrame(0.0);
        EXPECT_TRUE(probe->Result) << head;
        EXPECT_TRUE(probe->GetCommandsInternal().empty()) << head;
    }
}

TEST_F(FaceTest, APageWithoutAnImageIsRememberedAndDrawnWhole) {
    Ref<Texture2D> none;
    // The null result takes a cache entry too, so the second call for the same graphic leaves the
    // count at one.
    EXPECT_EQ(FacePortrait::Face(7, none, Rect2i(0, 0, 8, 8)), nullptr);
    EXPECT_EQ(FacePortrait::CachedFaces(), 1u) << "remembered";
    EXPECT_EQ(FacePortrait::Face(7, none, Rect2i(0, 0, 8, 8)), nullptr);
    EXPECT_EQ(FacePortrait::CachedFaces(), 1u);
}

TEST_F(FaceTest, AClearGraphicKeepsItsWholeRegion) {
    auto img = Image::Create(16, 8, false, Image::Format::Rgba8);  // fully transparent
    auto page = ImageTexture::CreateFromImage(img);
    // With no opaque pixel there are no bounds to crop to, so the region itself is used: 16 + 2 *
    // 2 = 20, made square.
    auto face = FacePortrait::Face(8, page, Rect2i(0, 0, 16, 8));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetSize(), Vector2(20, 20)) << "the whole 16 x 8 region, margin 2 on the longer side";
}

TEST_F(FaceTest, FitScalesUpOrDownAndCentres) {
    // The smaller ratio decides: min(40 / 10, 20 / 10) = 2 gives 20 x 20, and the spare width is
    // halved to x = 10.
    EXPECT_EQ(FacePortrait::Fit(Rect2(0, 0, 40, 20), {10, 10}), Rect2(10, 0, 20, 20));
    // Here min(10 / 40, 10 / 20) = 0.25 gives 10 x 5, and y = 5 + (10 - 5) / 2 = 7.5.
    EXPECT_EQ(FacePortrait::Fit(Rect2(5, 5, 10, 10), {40, 20}), Rect2(5, 7.5f, 10, 5));
}

TEST_F(FaceTest, TheHoverLightFadesInAndOutOverItsTime) {
    auto* face = new FacePortrait(data.Gfx, data.Chars, 34);
    tree.Root()->AddChild(face);
    face->SetSize({34, 34});
    face->SetHead(FigureData::Head);
    EXPECT_EQ(face->CustomMinimumSize(), Vector2(34, 34));
    EXPECT_EQ(face->TooltipText(), "Estadísticas del personaje");
    Load();
    EXPECT_EQ(face->GlowLevel(), 0);
    // The signal is emitted directly, so no pointer position is involved. A full fade takes 0.18
    // seconds, which makes 0.09 the half-way point.
    face->MouseEntered.Emit();
    tree.ProcessFrame(0.09);
    EXPECT_NEAR(face->GlowLevel(), 0.5f, 1e-4);
    tree.ProcessFrame(0.09);
    EXPECT_NEAR(face->GlowLevel(), 1.0f, 1e-4);
    auto light = kittest::Commands(*face, CanvasCommandType::TextureRect);
    ASSERT_GE(light.size(), 2u);
    // The light comes before the face in the list, so it lies behind it. It starts 0.28 of the
    // width, about 9.5 pixels, outside the widget.
    EXPECT_EQ(light[0]->Texture, FacePortrait::Light());
    EXPECT_TRUE(light[0]->Rect.Position.IsEqualApprox({-0.28f * 34, -0.28f * 34}));
    EXPECT_TRUE(kittest::Near(light[1]->GetColor(), Color(1.22f, 1.22f, 1.22f, 1))) << "the face brightens";
    face->MouseExited.Emit();
    tree.ProcessFrame(0.18);
    EXPECT_NEAR(face->GlowLevel(), 0, 1e-4);
    // One more frame without time uses up any redraw left from the last fade step before the flag
    // is read.
    tree.ProcessFrame(0.0);
    EXPECT_FALSE(face->IsRedrawPendingInternal()) << "at rest without hover or badge";
    face->SetBadge(true);
    tree.ProcessFrame(0.0);
    auto circles = kittest::Commands(*face, CanvasCommandType::Circle);
    ASSERT_EQ(circles.size(), 3u);
    // The badge's centre is 5 pixels in from the right and top edges: 34 - 5 = 29.
    EXPECT_EQ(circles[0]->Points[0], Vector2(29, 5));
    EXPECT_FLOAT_EQ(circles[1]->Radius, 3.8f);
}

TEST_F(FaceTest, TheFrameShrinksTheFaceAndAClickSoundsThenReports) {
    kittest::FakeAudioSystem audio;
    auto* face = new FacePortrait(data.Gfx, data.Chars, 34);
    tree.Root()->AddChild(face);
    face->SetSize({34, 34});
    face->SetHead(FigureData::Head);
    face->SetFramed(true);
    Load();
    auto pics = kittest::Commands(*face, CanvasCommandType::TextureRect);
    ASSERT_EQ(pics.size(), 1u);
    // The frame takes 3 pixels on each side: 34 - 2 * 3 = 28. Without hover there is no light, so
    // the face is the sole picture.
    EXPECT_EQ(pics[0]->Rect, Rect2(3, 3, 28, 28));
    EXPECT_EQ(kittest::CountOf(*face, CanvasCommandType::Circle), 4u);
    int pressed = 0;
    face->Pressed.Connect([&] {
        ++pressed;
        // The order can be seen only from inside the handler; after the input call both the sound
        // and the signal would be there.
        EXPECT_EQ(audio.Sounds.size(), 1u) << "the click comes first";
    });
    tree.Root()->PushInput(guitest::Click({17, 17}, true, MouseButton::Right));
    EXPECT_EQ(pressed, 0);
    tree.Root()->PushInput(guitest::Click({17, 17}, true, MouseButton::Left));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(tree.Root()->IsInputHandled());
}
