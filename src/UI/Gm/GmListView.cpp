/*
 * Draws a scrolling list of rows, each with a picture, a name, a tag and an action button, and
 * turns clicks into row or button signals. Drawing, hit tests and tooltips work from the same row
 * height and button rectangle, so they agree on what lies under the mouse. Pictures may not be
 * ready when a row is first drawn; drawing then sets a pending flag and _Process asks for another
 * pass. Figures are trimmed to their visible pixels, and the trimmed boxes are cached because
 * finding them means reading whole texture pages.
 */
#include "UI/Gm/GmListView.h"

#include <algorithm>
#include <span>

#include "Core/Models/FigureFit.h"
#include "Gfx/TextureStore.h"
#include "UI/ItemIcon.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/Glow.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/gui/ScrollBar.h"

namespace Morvek::UI {

using Core::Data::GfxRecord;
using P = MorvekTheme::Palette;

namespace {
// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): "Año" has four bytes
// but counts as three. Counting bytes would push accented tags into the wide column too early.
size_t Letters(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xc0) != 0x80; }));
}
} // namespace

GmListView::GmListView(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, ScrollContainer* scroll)
    : _gfx(&gfx), _chars(&chars), _scroll(scroll) {
    SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    SetMouseFilter(MouseFilterEnum::Pass);
    SetTextureFilter(TextureFilterEnum::Linear);
    SetCustomMinimumSize({0, RowH});
    // Drawing covers just the rows in view, so a scroll or a resize of the container needs a
    // redraw even though the list itself has not changed.
    if (_scroll) {
        _scroll->Resized.Connect([this] { QueueRedraw(); }, this);
        if (auto* bar = _scroll->GetVScrollBar()) bar->ValueChanged.Connect([this](double) { QueueRedraw(); }, this);
    }
    MouseExited.Connect([this] {
        _hover = -1;
        _hoverButton = false;
        QueueRedraw();
    }, this);
}

void GmListView::SetRows(std::vector<Row> rows) {
    _rows = std::move(rows);
    // A hover index past the end of the new rows is dropped; one still in range stays, since the
    // mouse has not moved.
    if (_hover >= Count()) {
        _hover = -1;
        _hoverButton = false;
    }
    // The height never falls below one row, which leaves room for the empty-list text.
    SetCustomMinimumSize({0, std::max(RowH, RowH * float(_rows.size()))});
    QueueRedraw();
}

// In the list's own coordinates, not the visible area's, so it holds at any scroll position.
Rect2 GmListView::ButtonRect(int32_t index) const {
    return Rect2(Size().X - ActionsW, float(index) * RowH + 10, 86, ButtonH);
}

bool GmListView::OnButton(int32_t row, Vector2 at) const {
    const Rect2 b = ButtonRect(row);
    // The left and top edges count as inside, the right and bottom ones do not.
    return at.X >= b.Position.X && at.Y >= b.Position.Y && at.X < b.Position.X + b.Size.X &&
           at.Y < b.Position.Y + b.Size.Y;
}

void GmListView::_GuiInput(const Ref<InputEvent>& event) {
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        const Vector2 at = motion->Position();
        int32_t r = RowAt(at);
        bool over = false;
        if (r >= 0 && r < Count()) over = OnButton(r, at);
        else r = -1;
        // Motion events come in great numbers; a redraw is queued just when the highlighted row or
        // button changes.
        if (r != _hover || over != _hoverButton) {
            _hover = r;
            _hoverButton = over;
            QueueRedraw();
        }
        // A row outside its button shows the hand only if someone listens to RowClicked, matching
        // the click handling below.
        const bool hand = over || (r >= 0 && !RowClicked.Empty());
        SetMouseDefaultCursorShape(hand ? CursorShape::PointingHand : CursorShape::Arrow);
        return;
    }
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->IsPressed() || mb->ButtonIndex() != MouseButton::Left) return;
    const Vector2 at = mb->Position();
    const int32_t r = RowAt(at);
    if (r < 0 || r >= Count()) return;
    // The button wins over the row beneath it, so one click never emits both signals. Clicks that
    // trigger nothing are not accepted here.
    if (OnButton(r, at)) {
        PlayClick();
        ActionRequested.Emit(r);
        AcceptEvent();
    } else if (!RowClicked.Empty()) {
        PlayClick();
        RowClicked.Emit(r);
        AcceptEvent();
    }
}

std::string GmListView::_GetTooltip(Vector2 at) {
    const int32_t r = RowAt(at);
    if (r < 0 || r >= Count()) return "";
    return OnButton(r, at) ? _rows[size_t(r)].ActionTip : _rows[size_t(r)].Tip;
}

void GmListView::_Process(double) {
    if (!_pending) return;
    // Cleared before the redraw, which sets it again if a picture is still not ready; the list
    // thus keeps redrawing until all visible pictures are settled.
    _pending = false;
    QueueRedraw();
}

void GmListView::_Draw() {
    const float w = Size().X;
    if (_rows.empty()) {
        DrawString(MorvekTheme::Fonts::Italic(), {12, 28}, EmptyText, HorizontalAlignment::Left, -1, 15, P::InkSoft);
        return;
    }
    const int v = _scroll ? _scroll->ScrollVertical() : 0;
    const float H = _scroll ? _scroll->Size().Y : Size().Y;
    // Scrolled down by 2.5 rows with a view 4 rows high, first is 2 and last is int(6.5) + 1 = 7,
    // cut to the final row. The partly hidden rows at both ends are therefore drawn.
    const int32_t first = std::max(0, int32_t(float(v) / RowH));
    const int32_t last = std::min(int32_t((float(v) + H) / RowH) + 1, Count() - 1);
    // A dark inset under the rows: names in the palette's reds stay readable on the leather.
    DrawRect(Rect2(0, float(first) * RowH, w, float(last - first + 1) * RowH), Color(0, 0, 0, 0.5f));
    for (int32_t i = first; i <= last; ++i) {
        const Row& row = _rows[size_t(i)];
        const float y = float(i) * RowH;
        if (i == _hover) DrawRect(Rect2(0, y, w, RowH), Color(P::Gold, 0.16f));
        else if (i % 2 == 1) DrawRect(Rect2(0, y, w, RowH), Color(0, 0, 0, 0.12f));
        DrawStyleBox(MorvekTheme::Box("slot"), Rect2(6, y + 3, Pic, Pic));
        if (row.Icon != 0) {
            if (!ItemIcon::DrawGfx(this, *_gfx, row.Icon, Rect2(10, y + 7, 36, 36))) _pending = true;
        } else {
            const Rect2 pic(9, y + 6, 38, 38);
            DrawRect(pic, FigureBack);
            DrawTextureRect(Glow::Texture(), pic, false, Color(P::Candle, 0.3f));
            // A figure still loading returns true and leaves the slot without a mark; the "?"
            // appears only when there is nothing to draw.
            if (!DrawFigure(this, *_gfx, *_chars, row.Body, row.Head, pic, _pending, 1.5f)) {
                DrawStyleBox(MorvekTheme::Box("slot"), Rect2(6, y + 3, Pic, Pic)); // nothing to show: the dark slot again
                DrawString(MorvekTheme::Fonts::Title(), {6, y + 31}, "?", HorizontalAlignment::Center, Pic, 16, P::InkFaded);
            }
        }
        // The tag column is reserved first and the name gets what remains. With 400 pixels left of
        // the actions, a six-letter tag takes 84, starts at 308 and leaves the name 240; a tag of
        // up to four letters, or none, leaves it 270.
        const float K = Letters(row.Tag) > 4 ? 84 : 54;
        const float J = w - ActionsW - K - 8;
        const float L = y + 25;
        const float M = J - 62 - 6;
        // With a second line the baselines sit at y + 22 and y + 40; a name alone drops to y + 31,
        // nearer the middle.
        if (!row.Sub.empty()) {
            DrawString(MorvekTheme::Fonts::Body(), {62, L - 3}, row.Name, HorizontalAlignment::Left, M, 16, row.NameColor);
            DrawString(MorvekTheme::Fonts::Body(), {62, L + 15}, row.Sub, HorizontalAlignment::Left, M, 13, P::InkSoft);
        } else {
            DrawString(MorvekTheme::Fonts::Body(), {62, L + 6}, row.Name, HorizontalAlignment::Left, M, 16, row.NameColor);
        }
        if (!row.Tag.empty())
            DrawString(MorvekTheme::Fonts::Caps(), {J, L + 5}, row.Tag, HorizontalAlignment::Right, K, 13, row.TagColor);
        const Rect2 b = ButtonRect(i);
        const bool lit = i == _hover && _hoverButton;
        const char* box = row.Hot ? (lit ? "button_danger_hover" : "button_danger") : (lit ? "button_soft_hover" : "button_soft");
        DrawStyleBox(MorvekTheme::Box(box), b);
        DrawString(MorvekTheme::Fonts::Button(), {b.Position.X, b.Position.Y + b.Size.Y / 2 + 5}, row.Action,
                   HorizontalAlignment::Center, b.Size.X, 14, lit ? P::GoldHi : P::Ink);
        DrawLine({4, y + 49.5f}, {w - 4, y + 49.5f}, Color(P::GoldDark, 0.45f), 1, false);
    }
}

// Resolves an animation to the record of its first frame, one level deep; the result is null when
// the number or that frame is not in the table.
const GfxRecord* GmListView::First(const Core::Data::GfxTable& gfx, int32_t index) {
    const GfxRecord* record = gfx.Get(index);
    if (record && record->Animated()) return gfx.Get(record->Frames[0]);
    return record;
}

void GmListView::ResetForTests() {
    _crops.clear();
    _pages.clear();
    // No real frame counter reaches this value, so the next page read is allowed at once.
    _readFrame = ~uint64_t(0);
}

// Returns the part of the record's rectangle that holds visible pixels, in page coordinates.
// Results are cached under the graphic's number alone.
Rect2i GmListView::Crop(int32_t gfx, const GfxRecord& record, const Ref<Texture2D>& page, bool& deferred) {
    if (auto it = _crops.find(gfx); it != _crops.end()) return it->second;
    const Rect2i full(record.X, record.Y, record.Width, record.Height);
    auto cached = std::find_if(_pages.begin(), _pages.end(), [&](const auto& p) { return p.second == record.Page; });
    Ref<Image> image;
    if (cached != _pages.end()) {
        image = cached->first;
    } else {
        const uint64_t frame = Engine::GetProcessFrames();
        // At most one page is read back per frame, to keep a list full of new figures from
        // stalling. The full rectangle returned here is not cached, so a later draw tries again.
        if (_readFrame == frame) {
            deferred = true;
            return full;
        }
        _readFrame = frame;
        image = page ? page->GetImage() : nullptr;
        if (!image || image->IsEmpty()) {
            // An unreadable page caches the full rectangle, so it is not read again for this
            // graphic.
            _crops[gfx] = full;
            return full;
        }
        // The scan below works on raw bytes, so the page must first be plain RGBA8.
        if (image->IsCompressed()) image->Decompress();
        image->Convert(Image::Format::Rgba8);
        _pages.emplace_back(image, record.Page);
        // Drops the page read longest ago, however recently it was used; crops already found from
        // it stay cached.
        if (_pages.size() > PagesKept) _pages.erase(_pages.begin());
    }
    Ref<Image> region = image->GetRegion(full);
    Rect2i result = full;
    if (region && !region->IsEmpty()) {
        const Rect2i box = Core::FigureFit::AlphaBox(std::span<const uint8_t>(region->GetData()), region->GetWidth(),
                                                     region->GetHeight(), Core::FigureFit::DefaultThreshold);
        // The box is relative to the cut-out region, so the record's origin is added: a box at (8,
        // 3) in a record at (100, 50) gives (108, 53). A fully transparent region keeps the full
        // rectangle.
        if (box.Size.X > 0 && box.Size.Y > 0)
            result = Rect2i(box.Position.X + record.X, box.Position.Y + record.Y, box.Size.X, box.Size.Y);
    }
    _crops[gfx] = result;
    return result;
}

// False means there is no figure to show; true with pending set means draw again later. pending is
// only ever raised, never cleared, so one flag can serve many rows.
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
            // A head without a page is left out and the body is drawn alone.
            if (h && h->Page == 0) h = nullptr;
        }
    const bool bodyReady = Gfx::TextureStore::Ensure(f->Page);
    // Asked even when the body is not ready, so both pages are requested in the same pass.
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
        // Each part is centred across a 64-pixel cell and stands on its bottom edge, then moves by
        // its offset and by what the crop removed. A 24 by 46 record cropped 3 from the left and 2
        // from the top lands at (20 + 3, 18 + 2) = (23, 20).
        const float x = float((64 - r->Width) / 2 + offset.X + (c.Position.X - r->X));
        const float y = float((64 - r->Height) + offset.Y + (c.Position.Y - r->Y));
        parts.push_back({t, c, Rect2(x, y, float(c.Size.X), float(c.Size.Y))});
    };
    add(bodyGfx, f, {0, 0});
    if (h) add(headGfx, h, {body->HeadX, body->HeadY});
    // The figure is drawn now from uncropped rectangles, and the next pass can replace them with
    // the trimmed ones.
    if (deferred) pending = true;
    if (parts.empty()) return false;

    // Body and head are fitted as one box, so they share a scale and keep their positions relative
    // to each other.
    Rect2 bounds = parts[0].Dest;
    for (const Part& p : parts) bounds = bounds.Merge(p.Dest);
    const Core::FigureFit fit = Core::FigureFit::Fit(bounds, rect.Size.X, rect.Size.Y, maxScale);
    const float s = fit.Scale;
    for (const Part& p : parts) {
        // With bounds starting at (20, 5) and a scale of 1.5, a part at (23, 20) goes to (4.5,
        // 22.5) from the fitted corner inside rect.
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
