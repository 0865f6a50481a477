/*
 * Paints a slot frame, a fitted icon and a tint, in that order, so the tint lies over the icon.
 * The setters ask for a redraw only when a value really changes, and _Process repeats the drawing
 * while the icon's page loads.
 */
#include "UI/ItemIconBox.h"

#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"

namespace Morvek::UI {

ItemIconBox::ItemIconBox(const Core::Data::GfxTable& table) : _table(&table) {
    SetCustomMinimumSize(DefaultSize);
    SetMouseFilter(MouseFilterEnum::Ignore);
}

void ItemIconBox::SetGfx(int32_t gfx) {
    if (gfx == _id) return;
    _id = gfx;
    QueueRedraw();
}

void ItemIconBox::SetSocket(bool socket) {
    if (socket == _socket) return;
    _socket = socket;
    QueueRedraw();
}

void ItemIconBox::SetUnusable(bool unusable) {
    if (unusable == _unusable) return;
    _unusable = unusable;
    QueueRedraw();
}

void ItemIconBox::_Process(double) {
    if (!_pending) return;
    // Cleared before the redraw because _Draw leaves the flag alone when _id is 0; a box emptied
    // during a load would otherwise redraw forever.
    _pending = false;
    QueueRedraw();
}

void ItemIconBox::_Draw() {
    const float w = Size().X, h = Size().Y;
    const bool disabled = _socket && _unusable && _id != 0;
    if (_socket) DrawStyleBox(MorvekTheme::Box(disabled ? "slot_disabled" : "slot"), Rect2(0, 0, w, h));
    if (_id != 0) {
        Rect2 icon = _socket ? Rect2(IconInset, IconInset, w - 2 * IconInset, h - 2 * IconInset) : Rect2(0, 0, w, h);
        _pending = !ItemIcon::DrawGfx(this, *_table, _id, icon);
    }
    if (disabled) DrawRect(Rect2(TintInset, TintInset, w - 2 * TintInset, h - 2 * TintInset), Color(MorvekTheme::Palette::Wax, 0.3f));
}

} // namespace Morvek::UI
