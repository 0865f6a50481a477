// Every gallery page builds and draws in null mode; in offscreen mode each page's picture is compared
// with the one committed under docs/kit/ or docs/screens/ (MORVEK_GALLERY_WRITE=dir writes the pictures
// under dir/kit/ and dir/screens/ instead, which is what scripts/gallery does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "UI/Gallery/KitGallery.h"
#include "UI/KitTestUtil.h"
#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "engine/drivers/gl/GlRenderer.h"
#include "engine/drivers/sdl/SdlDisplayBackend.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/RenderingServer.h"

using namespace kitgallery;
namespace fs = std::filesystem;

namespace {
// The pictures come from the same software rasteriser everywhere, so a page is compared nearly
// exactly: a pixel counts as changed when a channel moves by more than a few steps (rounding in
// blending), and a page fails when more than a few pixels changed, which a lost badge dot (a dozen
// pixels and more) or a lost line of text (hundreds) always exceeds.
constexpr int ChannelTolerance = 8;
constexpr long MaxChangedPixels = 4;

bool AnythingDrawn(Node* node) {
    if (auto* item = dynamic_cast<CanvasItem*>(node); item && !item->GetCommandsInternal().empty() && node->Name() != "Backdrop")
        return true;
    for (Node* child : node->GetChildren())
        if (AnythingDrawn(child)) return true;
    return false;
}
} // namespace

TEST(KitGallery, EveryPageBuildsAndDrawsInNullMode) {
    kittest::UseResources();
    ASSERT_FALSE(Pages().empty());
    for (const Page& page : Pages()) {
        SCOPED_TRACE(page.Name);
        Stage stage(page);
        stage.Settle();
        EXPECT_GT(stage.Root()->GetChildren().size(), 1u);
        EXPECT_TRUE(AnythingDrawn(stage.Root()));
    }
}

TEST(KitGallery, PagesMatchTheCommittedPictures) {
    kittest::UseResources();
    const char* writeDir = std::getenv("MORVEK_GALLERY_WRITE");
    // MORVEK_GALLERY_ONLY=prefix draws only the pages whose name starts so (quicker while working on one).
    const char* only = std::getenv("MORVEK_GALLERY_ONLY");
    const fs::path docs = fs::path(MORVEK_SOURCE_DIR) / "docs";
    const fs::path outRoot = fs::path(MORVEK_BINARY_DIR) / "gallery";
    DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<SdlDisplayBackend>(); });
    for (const Page& page : Pages()) {
        SCOPED_TRACE(page.Name);
        if (only && page.Name.rfind(only, 0) != 0) continue;
        const fs::path outDir = outRoot / page.Folder;
        fs::create_directories(outDir);
        const std::string shown = "docs/" + page.Folder + "/" + page.Name + ".png";
        if (!DisplayServer::Initialize(DisplayMode::Offscreen, "kit gallery", page.Size) || !gl::GlRenderer::Current()) {
            DisplayServer::Shutdown();
            GTEST_SKIP() << "no OpenGL context can be created here";
        }
        Ref<Image> picture;
        {
            Stage stage(page);
            stage.Settle();
            stage.Tree().ProcessFrame(0.0);
            picture = RenderingServer::Backend()->ReadViewportImage(0);
        }
        DisplayServer::Shutdown();
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->GetSize(), page.Size);
        const std::string file = page.Name + ".png";
        ASSERT_EQ(picture->SavePng((outDir / file).string()), Error::Ok);
        if (writeDir) {
            fs::create_directories(fs::path(writeDir) / page.Folder);
            EXPECT_EQ(picture->SavePng((fs::path(writeDir) / page.Folder / file).string()), Error::Ok);
            continue;
        }
        Ref<Image> expected = Image::LoadFromFile((docs / page.Folder / file).string());
        ASSERT_TRUE(expected) << "no " << shown << ": run scripts/gallery and commit the picture";
        long changed = DifferingPixels(*picture, *expected, ChannelTolerance);
        EXPECT_LE(changed, MaxChangedPixels) << shown << " differs in " << changed << " pixels; this run's picture is "
                                       << (outDir / file).string() << " (scripts/gallery rewrites it when the change is meant)";
    }
}

namespace {
Ref<Image> CommittedPicture(const std::string& file) {
    return Image::LoadFromFile((fs::path(MORVEK_SOURCE_DIR) / "docs" / "kit" / file).string());
}

// The picture with `area` painted over in the colour just left of it, as if its detail was never drawn.
Ref<Image> Without(const Image& picture, Rect2i area) {
    Ref<Image> copy = picture.GetRegion(Rect2i(0, 0, picture.GetWidth(), picture.GetHeight()));
    for (int y = area.Position.Y; y < area.Position.Y + area.Size.Y; ++y) {
        const Color background = picture.GetPixel(area.Position.X - 1, y);
        for (int x = area.Position.X; x < area.Position.X + area.Size.X; ++x) copy->SetPixel(x, y, background);
    }
    return copy;
}
} // namespace

TEST(KitGallery, TheComparisonFailsWhenASmallDetailIsLost) {
    struct Loss {
        const char* What;
        const char* Page;
        Rect2i Area;
        bool Detail;  // false: the area is bare backdrop, so painting it over changes nothing
    };
    const Loss losses[] = {
        {"the online badge's dot", "hud-bits.png", Rect2i(30, 28, 10, 10), true},
        {"the lit pip of a macro button", "hud-bits.png", Rect2i(419, 84, 10, 10), true},
        {"one line of a toast", "toasts.png", Rect2i(96, 203, 244, 12), true},
        {"bare backdrop", "hud-bits.png", Rect2i(40, 400, 244, 16), false},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.What);
        Ref<Image> picture = CommittedPicture(loss.Page);
        ASSERT_TRUE(picture);
        EXPECT_EQ(DifferingPixels(*picture, *picture, ChannelTolerance), 0);
        const long changed = DifferingPixels(*Without(*picture, loss.Area), *picture, ChannelTolerance);
        if (loss.Detail) EXPECT_GT(changed, MaxChangedPixels);
        else EXPECT_EQ(changed, 0);
    }
}

TEST(KitGallery, TheComparisonToleratesRoundingButNotAShiftedPage) {
    Ref<Image> picture = CommittedPicture("toasts.png");
    ASSERT_TRUE(picture);
    // Every channel of every pixel a few steps off, as blending may round: no pixel counts as changed.
    Ref<Image> nudged = picture->GetRegion(Rect2i(0, 0, picture->GetWidth(), picture->GetHeight()));
    const float step = float(ChannelTolerance) / 255.0f;
    for (int y = 0; y < nudged->GetHeight(); ++y)
        for (int x = 0; x < nudged->GetWidth(); ++x) {
            Color c = nudged->GetPixel(x, y);
            const float d = (x + y) % 2 ? step : -step;
            nudged->SetPixel(x, y, Color(std::clamp(c.R + d, 0.0f, 1.0f), std::clamp(c.G + d, 0.0f, 1.0f), std::clamp(c.B + d, 0.0f, 1.0f), c.A));
        }
    EXPECT_EQ(DifferingPixels(*nudged, *picture, ChannelTolerance), 0);
    // The same page drawn one pixel to the right is a different page.
    Ref<Image> shifted = picture->GetRegion(Rect2i(0, 0, picture->GetWidth(), picture->GetHeight()));
    shifted->BlitRect(picture, Rect2i(0, 0, picture->GetWidth() - 1, picture->GetHeight()), Vector2i(1, 0));
    EXPECT_GT(DifferingPixels(*shifted, *picture, ChannelTolerance), MaxChangedPixels);
    // Pages of another size never match.
    EXPECT_GT(DifferingPixels(*picture->GetRegion(Rect2i(0, 0, 10, 10)), *picture, ChannelTolerance), MaxChangedPixels);
}
