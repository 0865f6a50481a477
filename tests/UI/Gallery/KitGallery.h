#pragma once
// The gallery: pictures of every kit widget (docs/kit/) and of screens, windows, world views and effects
// (docs/screens/), drawn with the generated pack, one PNG per page, rendered by `scripts/gallery` and
// compared by the gallery test.
//
// Adding a page: create tests/UI/Gallery/Pages/<Group>Page.cpp (one file per widget group) with
//
//     KIT_GALLERY_PAGE(Bars, "bars", 640, 360) {
//         auto* bar = new UI::StatBar();
//         ctx.Root->AddChild(bar);    // ctx.Root is a full-page control with the client theme
//     }
//
// then run `scripts/gallery` to write docs/kit/bars.png and commit it with the page. The name is the
// file name; pages are drawn in name order. Nothing else needs editing: pages register themselves.
// SCREEN_GALLERY_PAGE takes the same arguments and writes to docs/screens/ instead.
#include <functional>
#include <string>
#include <vector>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "UI/Kit/WindowLayer.h"
#include "engine/core/Math.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"

namespace kitgallery {

using namespace Morvek;

struct Context {
    Control* Root;                       // fills the page; theme MorvekTheme::Get(), dark backdrop drawn behind
    const Core::Data::GfxTable& Gfx;     // the pack's graphics table
};

struct Page {
    std::string Name;
    Vector2i Size;
    std::function<void(Context&)> Build;
    std::string Folder = "kit";          // under docs/
};

// Every registered page, sorted by name.
std::vector<Page> Pages();

struct Registrar {
    explicit Registrar(Page page);
};

// A page in the making: builds its scene under a tree, settles it (texture pages loaded, layout done)
// and, with a renderer, reads its picture back.
class Stage {
public:
    explicit Stage(const Page& page);
    ~Stage();
    SceneTree& Tree() { return *_tree; }
    Control* Root() const { return _root; }
    // Frames until nothing is pending: texture loads collected, layout and redraws done.
    void Settle();

private:
    std::unique_ptr<SceneTree> _tree;
    Control* _root = nullptr;
};

// A window layer over the whole page, for pages that show windows.
UI::WindowLayer* AddWindowLayer(Context& ctx);

// The pack's graphics table, read once.
const Core::Data::GfxTable& PackGfx();

// Pixels that differ by more than `channelTolerance` (0..255) in any channel; every pixel when the
// sizes differ.
long DifferingPixels(const Image& a, const Image& b, int channelTolerance);

} // namespace kitgallery

#define KIT_GALLERY_CAT2(a, b) a##b
#define KIT_GALLERY_CAT(a, b) KIT_GALLERY_CAT2(a, b)
#define GALLERY_PAGE_IN(folder, ident, name, w, h)                                                                \
    static void KIT_GALLERY_CAT(KitPage_, ident)(::kitgallery::Context & ctx);                                    \
    static const ::kitgallery::Registrar KIT_GALLERY_CAT(KitPageReg_, ident)(                                    \
        ::kitgallery::Page{name, {w, h}, &KIT_GALLERY_CAT(KitPage_, ident), folder});                             \
    static void KIT_GALLERY_CAT(KitPage_, ident)([[maybe_unused]] ::kitgallery::Context & ctx)
// KIT_GALLERY_PAGE(Ident, "file-name", width, height) { ...build under ctx.Root... }
#define KIT_GALLERY_PAGE(ident, name, w, h) GALLERY_PAGE_IN("kit", ident, name, w, h)
#define SCREEN_GALLERY_PAGE(ident, name, w, h) GALLERY_PAGE_IN("screens", ident, name, w, h)
