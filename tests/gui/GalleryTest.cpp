// Every control draws in null mode (command lists) and, where OpenGL is available, in offscreen mode,
// where the gallery is also written as a PNG for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Gallery.h"
#include "GuiTestUtil.h"
#include "engine/core/Error.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/drivers/gl/GlRenderer.h"
#include "engine/drivers/sdl/SdlDisplayBackend.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Container.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/HSlider.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/LinkButton.h"
#include "engine/scene/gui/Panel.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/PopupMenu.h"
#include "engine/scene/gui/RichTextLabel.h"
#include "engine/scene/gui/TextEdit.h"
#include "engine/scene/gui/TextureButton.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/RenderingServer.h"

using namespace guitest;

namespace {
// Shared by the window, the gallery and the check on the picture's size, which must agree.
constexpr Vector2i GallerySize{860, 560};

// Gallery keeps no separate pointer to the menu, so it is found by type. The caller has to run
// frames afterwards for the popup to be laid out and drawn.
void OpenMenu(Gallery& g) {
    for (Control* c : g.Controls)
        if (auto* menu = dynamic_cast<PopupMenu*>(c)) menu->PopupAt({640, 400});
}
} // namespace

TEST(Gallery, EveryControlDrawsInNullMode) {
    SceneTree tree;
    Gallery g = BuildGallery(tree.Root(), Vector2(GallerySize));
    // Containers sort their children in deferred passes, so nested levels need several frames
    // before sizes are final.
    Settle(tree, 3);
    OpenMenu(g);
    Settle(tree, 2);
    for (Control* c : g.Controls) {
        // Plain holders (containers that paint nothing) have nothing to record.
        if (dynamic_cast<Container*>(c) && !dynamic_cast<PanelContainer*>(c)) continue;
        // A type missing from this list, such as HSeparator, still gets the size check below.
        if (dynamic_cast<TextureButton*>(c) || dynamic_cast<TextureRect*>(c) || dynamic_cast<ColorRect*>(c) || dynamic_cast<Panel*>(c) ||
            dynamic_cast<Label*>(c) || dynamic_cast<Button*>(c) || dynamic_cast<LineEdit*>(c) || dynamic_cast<ItemList*>(c) ||
            dynamic_cast<PopupMenu*>(c) || dynamic_cast<HSlider*>(c) || dynamic_cast<RichTextLabel*>(c) || dynamic_cast<TextEdit*>(c) ||
            dynamic_cast<PanelContainer*>(c) || dynamic_cast<LinkButton*>(c)) {
            EXPECT_FALSE(c->GetCommandsInternal().empty()) << c->Name();
        }
        EXPECT_TRUE(c->Size().X > 0 && c->Size().Y > 0) << c->Name();
    }
}

TEST(Gallery, RendersOffscreenToAPicture) {
    DisplayServer::RegisterBackend("offscreen", [] { return std::make_unique<SdlDisplayBackend>(); });
    // Current() is asked only after Initialize succeeds. On either failure the server is shut down
    // before the skip, since GTEST_SKIP leaves the test at once.
    if (!DisplayServer::Initialize(DisplayMode::Offscreen, "gallery", GallerySize) || !gl::GlRenderer::Current()) {
        DisplayServer::Shutdown();
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    {
        // The inner scope releases the image, the gallery and the tree while the display and its
        // GL context still exist; Shutdown comes after it.
        SceneTree tree;
        Gallery g = BuildGallery(tree.Root(), Vector2(GallerySize));
        Settle(tree, 3);
        OpenMenu(g);
        Settle(tree, 2);
        tree.ProcessFrame(1.0 / 60);
        Ref<Image> img = RenderingServer::Backend()->ReadViewportImage(0);
        // An assertion, not an expectation, because img is dereferenced next.
        ASSERT_TRUE(img);
        EXPECT_EQ(img->GetSize(), GallerySize);
        EXPECT_EQ(img->SavePng(std::string(MORVEK_BINARY_DIR) + "/gui-gallery.png"), Error::Ok);
        // An optional second copy: with the variable unset, getenv returns null and nothing more
        // is written.
        if (const char* out = std::getenv("MORVEK_GALLERY_OUT")) {
            EXPECT_EQ(img->SavePng(out), Error::Ok);
        }
    }
    DisplayServer::Shutdown();
}
