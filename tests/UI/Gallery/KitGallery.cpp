#include "UI/Gallery/KitGallery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "Gfx/TextureStore.h"
#include "UI/MorvekTheme.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/RenderingServer.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ColorRect.h"

namespace kitgallery {

namespace {
std::vector<Page>& Registry() {
    static std::vector<Page> pages;
    return pages;
}

// A still clock: breathing highlights and other timed looks are drawn at one fixed moment.
constexpr uint64_t StillClockUsec = 10'000'000;
// Frames of 1/10 s: opening tweens (a few tenths of a second) have ended, longer waits have not.
constexpr int SettleFrames = 12;
constexpr double FrameSeconds = 0.1;
} // namespace

Registrar::Registrar(Page page) { Registry().push_back(std::move(page)); }

std::vector<Page> Pages() {
    std::vector<Page> pages = Registry();
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return std::tie(a.Folder, a.Name) < std::tie(b.Folder, b.Name); });
    return pages;
}

const Core::Data::GfxTable& PackGfx() {
    static const Core::Data::GfxTable table = [] {
        auto bytes = FileAccess::GetFileAsBytes("res://data/gfx.lag");
        auto parsed = Core::Data::GfxTable::Parse(bytes);
        return parsed ? std::move(parsed).Value() : Core::Data::GfxTable();
    }();
    return table;
}

Stage::Stage(const Page& page) : _tree(std::make_unique<SceneTree>()) {
    Time::SetTicksUsecForTests(StillClockUsec);
    // Shaders' TIME too, or a page would depend on the pages and tests drawn before it.
    RenderingServer::SetShaderTimeForTests(0.0);
    _root = new Control();
    _root->SetName("Page");
    _root->SetTheme(UI::MorvekTheme::Get());
    _tree->Root()->AddChild(_root);
    _root->SetSize(Vector2(page.Size));
    auto* backdrop = new ColorRect();
    backdrop->SetName("Backdrop");
    backdrop->SetColor(UI::MorvekTheme::BgSolid);
    backdrop->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    backdrop->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _root->AddChild(backdrop);
    Context ctx{_root, PackGfx()};
    page.Build(ctx);
}

Stage::~Stage() {
    _tree.reset();
    Time::ClearTicksOverrideForTests();
}

void Stage::Settle() {
    for (int i = 0; i < SettleFrames; ++i) {
        ResourceLoader::WaitForAllInternal();
        Gfx::TextureStore::Poll();
        _tree->ProcessFrame(FrameSeconds);
    }
}

UI::WindowLayer* AddWindowLayer(Context& ctx) {
    auto* layer = new UI::WindowLayer();
    layer->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    ctx.Root->AddChild(layer);
    layer->SetSize(ctx.Root->Size());
    return layer;
}

long DifferingPixels(const Image& a, const Image& b, int channelTolerance) {
    if (a.GetSize() != b.GetSize()) return long(std::max(a.GetSize().X * a.GetSize().Y, b.GetSize().X * b.GetSize().Y));
    // In whole 8-bit steps, so a tolerance means the same on every machine.
    auto moved = [channelTolerance](float p, float q) { return std::lround(std::abs(p - q) * 255.0f) > channelTolerance; };
    long differing = 0;
    for (int y = 0; y < a.GetSize().Y; ++y)
        for (int x = 0; x < a.GetSize().X; ++x) {
            Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (moved(p.R, q.R) || moved(p.G, q.G) || moved(p.B, q.B) || moved(p.A, q.A)) ++differing;
        }
    return differing;
}

} // namespace kitgallery
