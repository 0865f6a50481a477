/*
 * Paints a slot in layers, from the skin box up to the price, straight onto the caller's canvas
 * and keeping no state. Draw returns whether the picture was ready, which ItemGrid uses to decide
 * on another redraw. Amount, marks and price are drawn even while the picture is missing.
 */
#include "UI/Kit/ItemSlotPainter.h"

#include <algorithm>
#include <cmath>

#include "Core/Models/ItemRules.h"
#include "UI/ItemIcon.h"
#include "UI/Kit/WearColors.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
const Color TextOutlineColor(0, 0, 0, 0.85f);

void Outlined(CanvasItem* canvas, const Ref<Font>& font, Vector2 at, const std::string& text, int size, Color fill) {
    // The outline goes first; drawn afterwards it would cover the edges of the letters.
    canvas->DrawStringOutline(font, at, text, HorizontalAlignment::Left, -1, size, ItemSlotPainter::TextOutline, TextOutlineColor);
    canvas->DrawString(font, at, text, HorizontalAlignment::Left, -1, size, fill);
}

const char* BoxOf(ItemSlotPainter::SlotState state) {
    switch (state) {
    case ItemSlotPainter::SlotState::Hover: return "slot_hover";
    case ItemSlotPainter::SlotState::Selected: return "slot_selected";
    default: return "slot";
    }
}
} // namespace

float ItemSlotPainter::Breath() {
    double t = double(Time::GetTicksMsec()) / 1000.0;
    // Shifts the sine from -1..1 to 0..1. The engine clock is the only input, so slots drawn in
    // the same millisecond pulse together.
    return float(std::sin(t * 3) * 0.5 + 0.5);
}

float ItemSlotPainter::WearFraction(const Core::Protocol::ItemSlot& item) {
    if (!item.Wear) return 0;
    // Percent 50 gives 0.5; values below 0 or above 100 are held to the ends so the bar cannot
    // leave its trough.
    return std::clamp(float(item.Wear->Percent) / 100.0f, 0.0f, 1.0f);
}

bool ItemSlotPainter::Draw(CanvasItem* canvas, const Core::Data::GfxTable& gfx, Rect2 r, const Core::Protocol::ItemSlot& item,
                           SlotState state, const std::optional<std::string>& price) {
    const float x = r.Position.X, y = r.Position.Y, w = r.Size.X, h = r.Size.Y;
    const bool empty = Core::ItemRules::IsEmpty(item);
    const bool unusable = item.Unusable && !empty;
    // Hover and selection take precedence over the disabled box; an unusable item in those states
    // is still marked by the veil drawn over its picture.
    canvas->DrawStyleBox(MorvekTheme::Box(unusable && state == SlotState::Normal ? "slot_disabled" : BoxOf(state)), r);
    if (state == SlotState::Selected) DrawSelection(canvas, r);
    // An empty slot has no picture to wait for, so it counts as finished and does not keep the
    // caller redrawing.
    if (empty) return true;

    bool picture = ItemIcon::DrawGfx(canvas, gfx, item.Graphic, Rect2(x + PictureInset, y + PictureInset, w - 2 * PictureInset, h - 2 * PictureInset));
    if (unusable) canvas->DrawRect(Rect2(x + VeilInset, y + VeilInset, w - 2 * VeilInset, h - 2 * VeilInset), Color(MorvekTheme::Palette::Wax, 0.3f));

    const Ref<Font>& bold = MorvekTheme::Fonts::CapsBold();
    Outlined(canvas, bold, {x + 5, y + 15}, std::to_string(item.Amount), AmountSize, MorvekTheme::Palette::Bone);
    if (item.PlusMark) Outlined(canvas, bold, {x + w - 14, y + 17}, "+", PlusSize, MorvekTheme::Palette::GoldHi);
    const bool wear = ShowsWearBar(item);
    if (wear) DrawWearBar(canvas, r, item);

    if (price) {
        const Ref<Font>& caps = MorvekTheme::Fonts::Caps();
        float width = caps->GetStringSize(*price, HorizontalAlignment::Left, -1, PriceSize).X;
        // Centres coin and text together. In a slot 52 wide with text 20 wide, left is x + 10: the
        // coin covers 10 to 21 and the text 23 to 43.
        float left = x + (w - width - 12) / 2;
        // The wear bar fills the strip from 9 to 4 pixels above the bottom edge, so the price
        // moves up by 4 when there is one.
        float baseline = y + h - (wear ? 8 : 4);
        if (Ref<Texture2D> coin = MorvekTheme::Tex("coin")) canvas->DrawTextureRect(coin, Rect2(left, baseline - 10, 11, 11), false);
        Outlined(canvas, caps, {left + 13, baseline}, *price, PriceSize, MorvekTheme::Palette::GoldHi);
    }
    return picture;
}

void ItemSlotPainter::DrawSelection(CanvasItem* canvas, Rect2 r) {
    const float x = r.Position.X, y = r.Position.Y, w = r.Size.X, h = r.Size.Y;
    const float b = Breath();
    const Color candle = MorvekTheme::Palette::Candle;
    // The pulse changes only the alphas, here between 0.1 and 0.2; the rectangles themselves stay
    // still.
    canvas->DrawRect(Rect2(x + 4, y + 4, w - 8, h - 8), Color(candle, 0.1f + 0.1f * b), true);
    canvas->DrawRect(Rect2(x + 7, y + 7, w - 14, h - 14), Color(candle, 0.06f + 0.06f * b), true);
    canvas->DrawRect(Rect2(x + 2, y + 2, w - 4, h - 4), Color(MorvekTheme::Palette::GoldHi, 0.65f + 0.35f * b), false, 2);
    canvas->DrawRect(Rect2(x + 5, y + 5, w - 10, h - 10), Color(candle, 0.25f + 0.2f * b), false, 1);
}

void ItemSlotPainter::DrawWearBar(CanvasItem* canvas, Rect2 r, const Core::Protocol::ItemSlot& item) {
    const float x = r.Position.X, y = r.Position.Y, w = r.Size.X, h = r.Size.Y;
    canvas->DrawRect(Rect2(x + 4, y + h - 9, w - 8, 5), Color(0, 0, 0, 0.85f), true);
    // The fill has 1 pixel of trough on either side. In a slot 52 wide, half wear fills 21 of 42
    // pixels, and a quarter, 10.5, rounds to the even 10. At zero, one pixel still shows.
    float width = std::max(1.0f, float(Mathf::RoundHalfEven(double(WearFraction(item) * (w - 10)))));
    canvas->DrawRect(Rect2(x + 5, y + h - 8, width, 3), WearColors::Of(WearLevel(item)), true);
}

} // namespace Morvek::UI
