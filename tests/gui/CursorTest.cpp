// Custom cursor images and the default shape, as the display is asked to show them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "engine/drivers/sdl/SdlInputTranslator.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/Viewport.h"

using namespace guitest;

namespace {

// A blank picture: these tests look only at its size and at which object is returned.
Ref<ImageTexture> Picture(int w, int h) { return ImageTexture::CreateFromImage(Image::Create(w, h, false, Image::Format::Rgba8)); }

// Cursor state lives in static Input functions and outlasts a test, so the fixture resets it both
// before and after.
class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::LoadDefaults();
        Input::ReleaseAll();
        // Reset before the hook is set, so nothing the reset may report ends up in the list.
        Input::ResetCursorsInternal();
        // What the display would be told to show.
        Input::SetCursorHook([this](CursorShape shape) { shown.push_back(shape); });
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to go before the fixture is destroyed.
        Input::SetCursorHook(nullptr);
        Input::ResetCursorsInternal();
    }
    std::vector<CursorShape> shown;
    SceneTree tree;
};

TEST_F(Cursor, CustomImagesAreKeptPerShapeAndShownWhenTheirShapeIs) {
    auto target = Picture(31, 31);
    Input::SetCustomMouseCursor(target, CursorShape::Arrow, {15, 15});
    EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::Arrow), target);
    EXPECT_EQ(Input::GetCustomMouseCursorHotspot(CursorShape::Arrow), Vector2(15, 15));
    EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::PointingHand), nullptr);
    // The arrow is shown now, so the display is asked again; another shape's image is not shown yet.
    EXPECT_EQ(shown, (std::vector<CursorShape>{CursorShape::Arrow}));
    Input::SetCustomMouseCursor(Picture(8, 8), CursorShape::PointingHand, {1, 2});
    // Still one entry: an image for a shape that is not on screen is stored without asking the
    // display.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Input::GetCustomMouseCursorHotspot(CursorShape::PointingHand), Vector2(1, 2));
    // A null image brings the system cursor back.
    Input::SetCustomMouseCursor(nullptr, CursorShape::Arrow);
    EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::Arrow), nullptr);
    // Removing the image also puts the hotspot back to zero.
    EXPECT_EQ(Input::GetCustomMouseCursorHotspot(CursorShape::Arrow), Vector2());
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Cursor, ImagesTooLargeOrWithTheHotspotOutsideAreRefused) {
    auto keep = Picture(16, 16);
    Input::SetCustomMouseCursor(keep, CursorShape::Cross, {4, 4});
    // Each row breaks a rule: width or height above 256, or a hotspot outside the picture. For a
    // width of 16 the last valid x is 15, so 16 is already refused. The image and hotspot set
    // before must both survive.
    struct Case {
        int w, h;
        Vector2 hotspot;
    } bad[] = {{257, 16, {0, 0}}, {16, 300, {0, 0}}, {16, 16, {16, 0}}, {16, 16, {0, -1}}, {16, 16, {20, 20}}};
    for (const Case& c : bad) {
        Input::SetCustomMouseCursor(Picture(c.w, c.h), CursorShape::Cross, c.hotspot);
        EXPECT_EQ(Input::GetCustomMouseCursor(CursorShape::Cross), keep) << c.w << "x" << c.h;
        EXPECT_EQ(Input::GetCustomMouseCursorHotspot(CursorShape::Cross), Vector2(4, 4));
    }
    // The largest accepted values: 256 on both sides with the hotspot on the last pixel.
    Input::SetCustomMouseCursor(Picture(256, 256), CursorShape::Cross, {255, 255});
    EXPECT_NE(Input::GetCustomMouseCursor(CursorShape::Cross), keep);
}

TEST_F(Cursor, TheDefaultShapeStandsInForTheArrowOnly) {
    auto* plain = new Control();
    tree.Root()->AddChild(plain);
    plain->SetRect({0, 0, 50, 50});
    auto* hand = new Control();
    tree.Root()->AddChild(hand);
    hand->SetRect({100, 0, 50, 50});
    hand->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    // Puts the pointer over the control that has no shape of its own, so the default applies
    // there.
    tree.Root()->PushInput(Motion({10, 10}));
    Input::SetDefaultCursorShape(CursorShape::Cross);
    EXPECT_EQ(Input::GetCurrentCursorShape(), CursorShape::Cross); // at once, over an arrow control
    tree.Root()->PushInput(Motion({110, 10}));
    EXPECT_EQ(Input::GetCurrentCursorShape(), CursorShape::PointingHand);
    Input::SetDefaultCursorShape(CursorShape::Move);
    EXPECT_EQ(Input::GetCurrentCursorShape(), CursorShape::PointingHand); // the control's own shape holds
    // No control lies under this point, so the default set meanwhile shows up now.
    tree.Root()->PushInput(Motion({300, 300}));
    EXPECT_EQ(Input::GetCurrentCursorShape(), CursorShape::Move);
    Input::SetDefaultCursorShape(CursorShape::Arrow);
    EXPECT_EQ(Input::GetCurrentCursorShape(), CursorShape::Arrow);
    // Six steps but four entries, because the hook hears only of changes. The first motion stays
    // on the arrow, and the new default set over the hand control shows nothing.
    EXPECT_EQ(shown, (std::vector<CursorShape>{CursorShape::Cross, CursorShape::PointingHand, CursorShape::Move,
                                               CursorShape::Arrow}));
}

TEST(CursorSurface, ImagesBecomeRgbaSurfacesForColourCursors) {
    auto rgba = Image::Create(2, 1, false, Image::Format::Rgba8);
    rgba->SetPixel(0, 0, Color(1, 0, 0, 1));
    // Blue with zero alpha: its colour bytes must come through unchanged, so the surface holds
    // colours that are not multiplied by alpha.
    rgba->SetPixel(1, 0, Color(0, 0, 1, 0.0f));
    // A single-channel image has to be widened to four channels, with full alpha.
    auto grey = Image::Create(1, 1, false, Image::Format::L8);
    grey->SetPixel(0, 0, Color(1, 1, 1, 1));
    struct Case {
        Ref<Image> image;
        std::vector<uint8_t> bytes;
    } cases[] = {{rgba, {255, 0, 0, 255, 0, 0, 255, 0}}, {grey, {255, 255, 255, 255}}};
    for (const Case& c : cases) {
        auto* s = static_cast<SDL_Surface*>(SdlInputTranslator::CursorSurfaceFromImage(*c.image));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.image->GetWidth());
        // RGBA32 names the order of bytes in memory on any platform, so the bytes can be compared
        // directly as R, G, B, A.
        EXPECT_EQ(s->format->format, uint32_t(SDL_PIXELFORMAT_RGBA32));
        auto* p = static_cast<uint8_t*>(s->pixels);
        // The images are one row high, so padding at the end of a row cannot get into the
        // comparison.
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.bytes.size()), c.bytes);
        // The caller owns the returned surface and frees it.
        SDL_FreeSurface(s);
    }
    // An image without pixels gives no surface.
    EXPECT_EQ(SdlInputTranslator::CursorSurfaceFromImage(Image()), nullptr);
}

} // namespace
