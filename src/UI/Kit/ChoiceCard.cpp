/*
 * Paints a selectable card and supplies the painters for its picture. A left press goes out
 * through Pressed without changing the selection; the owner answers with SetSelected, which asks
 * for a redraw. _Draw runs the stored painter in the rectangle from IconRect and keeps its answer
 * in _pending, and _Process asks for another draw each frame while a texture is still loading.
 * Head and ClassItem capture the tables they are given by reference, so those tables must outlive
 * the cards that use them.
 */
#include "UI/Kit/ChoiceCard.h"

#include <algorithm>
#include <cmath>

#include "Gfx/GfxDraw.h"
#include "Gfx/TextureStore.h"
#include "UI/ItemIcon.h"
#include "UI/Kit/ClassGlyphs.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Texture2D.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

ChoiceCard::ChoiceCard(const std::string& text, IconPainter icon, std::optional<std::string> tooltip)
    : _icon(std::move(icon)) {
    // Splits at the first space only: "one two three" gives "one" and "two three", and a text
    // without a space stays a single line. _Draw does no further wrapping.
    const size_t space = text.find(' ');
    _lines.push_back(text.substr(0, space));
    if (space != std::string::npos) _lines.push_back(text.substr(space + 1));
    SetTooltipText(tooltip.value_or(text));
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetFocusMode(FocusModeEnum::None);
    SetTextureFilter(TextureFilterEnum::Linear);
    SetSizeFlagsHorizontal(ExpandFill);
    MouseEntered.Connect([this] { _hover = true; QueueRedraw(); }, this);
    MouseExited.Connect([this] { _hover = false; QueueRedraw(); }, this);
}

void ChoiceCard::SetSelected(bool on) {
    if (on == _selected) return;
    _selected = on;
    QueueRedraw();
}

void ChoiceCard::_Process(double) {
    // _pending changes only inside _Draw, so a card waiting for a texture must keep redrawing to
    // notice that it has arrived. A card that is neither selected nor pending costs no redraws
    // here.
    if (_selected || _pending) QueueRedraw();
}

void ChoiceCard::_GuiInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || mb->ButtonIndex() != MouseButton::Left || !mb->IsPressed()) return;
    AcceptEvent();
    // A press on the selected card is silent but is still reported, so owners must accept repeated
    // presses.
    if (!_selected) PlayClick();
    Pressed.Emit();
}

Rect2 ChoiceCard::IconRect() const {
    const float w = Size().X, h = Size().Y;
    if (Side) return Rect2(10, (h - IconSize) / 2, IconSize, IconSize);
    // Room is kept for ReservedLines even when the label is shorter, so cards with one and two
    // lines in a row can share a picture height. With h = 90, FontSize 12 and one line, the block
    // is 13 and the picture 66 high.
    const float block = float(std::max<int32_t>(int32_t(_lines.size()), ReservedLines) * (FontSize + 1));
    return Rect2(4, 5, w - 8, h - 10 - block - 1);
}

void ChoiceCard::_Draw() {
    const float w = Size().X, h = Size().Y;
    const Rect2 all(0, 0, w, h);
    DrawStyleBox(MorvekTheme::Box(_selected ? "slot_selected" : _hover ? "slot_hover" : "slot"), all);
    if (_selected) ItemSlotPainter::DrawSelection(this, all);
    const Color c = _selected ? P::GoldHi : _hover ? P::Ink : P::InkSoft;
    const auto& font = F::Heading();
    const float l1 = float(FontSize + 1);
    // The painter runs after the plate and the selection so that the picture lies on top of them.
    // A card without a painter is never pending.
    _pending = _icon && !_icon(this, IconRect(), c);
    if (Side) {
        std::string label;
        // The side layout has one row of text, so the split label is joined again with a space.
        for (const auto& line : _lines) label += (label.empty() ? "" : " ") + line;
        DrawString(font, {IconSize + 18, h / 2 + float(FontSize) * 0.36f}, label, HorizontalAlignment::Left,
                   w - (IconSize + 18) - 6, FontSize, c);
        return;
    }
    const auto n = float(_lines.size());
    const float block = float(std::max<int32_t>(int32_t(_lines.size()), ReservedLines)) * l1;
    // Baseline of the first line, with a short label centred in the reserved block. At FontSize 12
    // with two reserved lines, a single line sits at h - 13.5, and two lines at h - 20 and h - 7.
    const float y0 = (block - n * l1) / 2 + (h - 6 - block + float(FontSize));
    for (size_t i = 0; i < _lines.size(); ++i)
        DrawString(font, {3, y0 + float(i) * l1}, _lines[i], HorizontalAlignment::Center, w - 6, FontSize, c);
}

ChoiceCard::IconPainter ChoiceCard::Head(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                                         std::function<int32_t()> head) {
    return [&gfx, &chars, head = std::move(head)](CanvasItem* canvas, Rect2 rect, Color) {
        // The head number is asked for at every paint, so a changed choice shows after Repaint
        // without a new painter. No callback counts as head 0.
        const Core::Data::HeadingGfx* record = chars.Head(head ? head() : 0);
        // True here means there is nothing to wait for: a missing record or an empty graphic
        // leaves the picture blank and ends the polling. False is kept for graphics and pages that
        // may still arrive.
        if (!record) return true;
        const int32_t number = (*record)[2];
        if (!Gfx::GfxDraw::Ensure(gfx, number)) return false;
        const Core::Data::GfxRecord* g = gfx.FirstFrame(number);
        if (!g || g->Page == 0) return true;
        Ref<Texture2D> page = Gfx::TextureStore::Get(g->Page);
        if (!page) return false;
        const float sw = float(g->Width), sh = float(std::min(HeadCrop, g->Height));
        if (sw <= 0 || sh <= 0) return true;
        // Shrinks to fit but never enlarges, because of the 1.0 limit. A 32 by 40 crop in a 30 by
        // 30 rectangle gets 0.75 and is drawn 24 by 30; in a 100 by 66 one it keeps its own size.
        const float s = std::min({rect.Size.X / sw, rect.Size.Y / sh, 1.0f});
        const Vector2 size(sw * s, sh * s);
        const Vector2 at = rect.Position + (rect.Size - size) / 2;
        // Whole-pixel corners keep an unscaled head sharp under the card's linear filter.
        const Vector2 corner(float(Mathf::RoundHalfEven(at.X)), float(Mathf::RoundHalfEven(at.Y)));
        canvas->DrawTextureRectRegion(page, Rect2(corner, size), Rect2(float(g->X), float(g->Y), sw, sh), Color::White(),
                                      false, true);
        return true;
    };
}

ChoiceCard::IconPainter ChoiceCard::Banner(Color colour) {
    return [colour](CanvasItem* canvas, Rect2 rect, Color tint) {
        const float m = std::min(rect.Size.X, rect.Size.Y);
        const Vector2 c = rect.GetCenter();
        const float lw = std::max(1.5f, 0.07f * m);
        std::vector<Vector2> pennant = {{c.X - 0.3f * m, c.Y - 0.4f * m}, {c.X + 0.3f * m, c.Y - 0.4f * m},
                                        {c.X + 0.3f * m, c.Y + 0.26f * m}, {c.X, c.Y + 0.42f * m},
                                        {c.X - 0.3f * m, c.Y + 0.26f * m}};
        canvas->DrawColoredPolygon(pennant, colour);
        // The outline needs its first point again to close; it is added after the fill, which
        // takes the five corners without a repeat.
        pennant.push_back(pennant.front());
        canvas->DrawPolyline(pennant, tint, lw, true);
        canvas->DrawLine({c.X - 0.4f * m, c.Y - 0.4f * m}, {c.X + 0.4f * m, c.Y - 0.4f * m}, tint, 1.4f * lw, true);
        return true;
    };
}

ChoiceCard::IconPainter ChoiceCard::Gender(bool female) {
    return [female](CanvasItem* canvas, Rect2 rect, Color tint) {
        const float m = std::min(rect.Size.X, rect.Size.Y);
        const Vector2 c = rect.GetCenter();
        const float lw = std::max(2.0f, 0.11f * m);
        const float r = 0.27f * m;
        if (female) {
            const Vector2 ring(c.X, c.Y - 0.16f * m);
            canvas->DrawArc(ring, r, 0, Mathf::Tau, 28, tint, lw, true);
            const float yb = ring.Y + r;
            canvas->DrawLine({c.X, yb}, {c.X, yb + 0.36f * m}, tint, lw, true);
            canvas->DrawLine({c.X - 0.17f * m, yb + 0.19f * m}, {c.X + 0.17f * m, yb + 0.19f * m}, tint, lw, true);
        } else {
            const Vector2 ring(c.X - 0.1f * m, c.Y + 0.12f * m);
            canvas->DrawArc(ring, r, 0, Mathf::Tau, 28, tint, lw, true);
            const Vector2 tip(c.X + 0.4f * m, c.Y - 0.4f * m);
            // 0.7071 is the sine and cosine of 45 degrees, so the shaft starts on the ring's upper
            // right edge and not at its centre.
            canvas->DrawLine(ring + Vector2(1, -1) * (r * 0.7071f), tip, tint, lw, true);
            canvas->DrawLine(tip, {tip.X - 0.24f * m, tip.Y}, tint, lw, true);
            canvas->DrawLine(tip, {tip.X, tip.Y + 0.24f * m}, tint, lw, true);
        }
        return true;
    };
}

ChoiceCard::IconPainter ChoiceCard::ClassItem(const Core::Data::GfxTable& gfx, const Core::Data::ClassIcon* item,
                                              const std::string& className) {
    // The number is read now and the item is not captured, so the item may be null and need not
    // outlive the painter.
    const int32_t number = item ? item->Gfx : 0;
    return [&gfx, number, className](CanvasItem* canvas, Rect2 rect, Color tint) {
        const Core::Data::GfxRecord* g = number != 0 && gfx.Get(number) ? gfx.FirstFrame(number) : nullptr;
        // Only a graphic whose first frame has a page is drawn as an item; number 0, an unknown
        // graphic or page 0 falls through to the class glyph, which needs no texture and is ready
        // at once.
        if (g && g->Page != 0) return ItemIcon::DrawGfx(canvas, gfx, number, rect);
        ClassGlyphs::Draw(canvas, className, rect.GetCenter(), std::min(rect.Size.X, rect.Size.Y) - 4, tint);
        return true;
    };
}

ChoiceCard::IconPainter ChoiceCard::Class(const std::string& className) {
    return [className](CanvasItem* canvas, Rect2 rect, Color tint) {
        ClassGlyphs::Draw(canvas, className, rect.GetCenter(), std::min(rect.Size.X, rect.Size.Y), tint);
        return true;
    };
}

}
