// Every gallery page builds and draws in null mode; in offscreen mode each page's picture is compared
// with the one committed under docs/kit/ (MORVEK_KIT_GALLERY_WRITE=dir writes the pictures instead,
// which is what scripts/gallery does).
#include <gtest/gtest.h>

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
// A pixel counts as changed when a channel moves by more than this (text edges and filtering differ
// slightly between drivers); a page fails when more than MaxChanged of its pixels changed.
constexpr int ChannelTolerance = 48;
constexpr double MaxChanged = 0.004;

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
    const char* writeDir = std::getenv("MORVEK_KIT_GALLERY_WRITE");
    const fs::path committed = fs::path(MORVEK_SOURCE_DIR) / "docs" / "kit";
    const fs::path outDir = fs::path(MORVEK_BINARY_DIR) / "kit-gallery";
    fs::create_directories(outDir);
    DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<SdlDisplayBackend>(); });
    for (const Page& page : Pages()) {
        SCOPED_TRACE(page.Name);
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
            EXPECT_EQ(picture->SavePng((fs::path(writeDir) / file).string()), Error::Ok);
            continue;
        }
        Ref<Image> expected = Image::LoadFromFile((committed / file).string());
        ASSERT_TRUE(expected) << "no docs/kit/" << file << ": run scripts/gallery and commit the picture";
        double changed = DifferingFraction(*picture, *expected, ChannelTolerance);
        EXPECT_LE(changed, MaxChanged) << "docs/kit/" << file << " differs in " << changed * 100 << "% of its pixels; this run's picture is "
                                       << (outDir / file).string() << " (scripts/gallery rewrites docs/kit/ when the change is meant)";
    }
}
