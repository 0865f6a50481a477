#include "UI/Gm/GmListView.h"

#include <algorithm>
#include <span>

#include "Core/Models/FigureFit.h"
#include "Gfx/TextureStore.h"
#include "engine/scene/SceneTree.h"

namespace Morvek::UI {

using Core::Data::GfxRecord;

const GfxRecord* GmListView::First(const Core::Data::GfxTable& gfx, int32_t index) {
    const GfxRecord* record = gfx.Get(index);
    if (record && record->Animated()) return gfx.Get(record->Frames[0]);
    return record;
}

void GmListView::ResetForTests() {
    _crops.clear();
    _pages.clear();
    _readFrame = ~uint64_t(0);
}

Rect2i GmListView::Crop(int32_t gfx, const GfxRecord& record, const Ref<Texture2D>& page, bool& deferred) {
    if (auto it = _crops.find(gfx); it != _crops.end()) return it->second;
    const Rect2i full(record.X, record.Y, record.Width, record.Height);
    auto cached = std::find_if(_pages.begin(), _pages.end(), [&](const auto& p) { return p.second == record.Page; });
    Ref<Image> image;
    if (cached != _pages.end()) {
        image = cached->first;
    } else {
        const uint64_t frame = Engine::GetProcessFrames();
        if (_readFrame == frame) {
            deferred = true;
            return full;
        }
        _readFrame = frame;
        image = page ? page->GetImage() : nullptr;
        if (!image || image->IsEmpty()) {
            _crops[gfx] = full;
            return full;
        }
        if (image->IsCompressed()) image->Decompress();
        image->Convert(Image::Format::Rgba8);
        _pages.emplace_back(image, record.Page);
        if (_pages.size() > PagesKept) _pages.erase(_pages.begin());
    }
    Ref<Image> region = image->GetRegion(full);
    Rect2i result = full;
    if (region && !region->IsEmpty()) {
        const Rect2i box = Core::FigureFit::AlphaBox(std::span<const uint8_t>(region->GetData()), region->GetWidth(),
                                                     region->GetHeight(), Core::FigureFit::DefaultThreshold);
        if (box.Size.X > 0 && box.Size.Y > 0)
            result = Rect2i(box.Position.X + record.X, box.Position.Y + record.Y, box.Size.X, box.Size.Y);
    }
    _crops[gfx] = result;
    return result;
}

bool GmListView::DrawFigure(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                            int32_t bodyId, int32_t headId, Rect2 rect, bool& pending, float maxScale) {
    const Core::Data::BodyRecord* body = chars.Body(bodyId);
    if (!body) return false;
    const int32_t bodyGfx = body->Walk[2];
    const GfxRecord* f = First(gfx, bodyGfx);
    if (!f || f->Page == 0) return false;
    const GfxRecord* h = nullptr;
    int32_t headGfx = 0;
    if (headId != 0)
        if (const auto* head = chars.Head(headId)) {
            headGfx = (*head)[2];
            h = First(gfx, headGfx);
            if (h && h->Page == 0) h = nullptr;
        }
    const bool bodyReady = Gfx::TextureStore::Ensure(f->Page);
    const bool headReady = !h || Gfx::TextureStore::Ensure(h->Page);
    if (!bodyReady || !headReady) {
        pending = true;
        return true;
    }
    if (!Gfx::TextureStore::Get(f->Page)) return false;

    struct Part {
        Ref<Texture2D> Page;
        Rect2i Source;
        Rect2 Dest;
    };
    std::vector<Part> parts;
    bool deferred = false;
    auto add = [&](int32_t number, const GfxRecord* r, Vector2i offset) {
        Ref<Texture2D> t = Gfx::TextureStore::Get(r->Page);
        if (!t) return;
        const Rect2i c = Crop(number, *r, t, deferred);
        const float x = float((64 - r->Width) / 2 + offset.X + (c.Position.X - r->X));
        const float y = float((64 - r->Height) + offset.Y + (c.Position.Y - r->Y));
        parts.push_back({t, c, Rect2(x, y, float(c.Size.X), float(c.Size.Y))});
    };
    add(bodyGfx, f, {0, 0});
    if (h) add(headGfx, h, {body->HeadX, body->HeadY});
    if (deferred) pending = true;
    if (parts.empty()) return false;

    Rect2 bounds = parts[0].Dest;
    for (const Part& p : parts) bounds = bounds.Merge(p.Dest);
    const Core::FigureFit fit = Core::FigureFit::Fit(bounds, rect.Size.X, rect.Size.Y, maxScale);
    const float s = fit.Scale;
    for (const Part& p : parts) {
        const Rect2 to((p.Dest.Position.X - bounds.Position.X) * s + rect.Position.X + fit.OffsetX,
                       (p.Dest.Position.Y - bounds.Position.Y) * s + rect.Position.Y + fit.OffsetY, p.Dest.Size.X * s,
                       p.Dest.Size.Y * s);
        canvas->DrawTextureRectRegion(p.Page, to, Rect2(float(p.Source.Position.X), float(p.Source.Position.Y), float(p.Source.Size.X),
                                                       float(p.Source.Size.Y)),
                                    Color::White(), false, true);
    }
    return true;
}

}
