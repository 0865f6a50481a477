#include "UI/Gallery/KitGallery.h"

#include <algorithm>
#include <cstdlib>

#include "Gfx/TextureStore.h"
#include "UI/MorvekTheme.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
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
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.Name < b.Name; });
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

double DifferingFraction(const Image& a, const Image& b, int channelTolerance) {
    if (a.GetSize() != b.GetSize()) return 1.0;
    const int w = a.GetSize().X, h = a.GetSize().Y;
    if (w == 0 || h == 0) return 0.0;
    const float tol = float(channelTolerance) / 255.0f;
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(p.R - q.R) > tol || std::abs(p.G - q.G) > tol || std::abs(p.B - q.B) > tol || std::abs(p.A - q.A) > tol)
                ++differing;
        }
    return double(differing) / (double(w) * h);
}

} // namespace kitgallery
