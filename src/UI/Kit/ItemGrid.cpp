/*
 * Draws slots fetched from a callback and turns mouse positions into slot numbers for hover,
 * selection and tooltips. _Process compares the version number each frame and asks for a redraw
 * when something may have changed; _Draw then reads the source anew and reports back through
 * _texPending whether another pass is needed.
 */
#include "UI/Kit/ItemGrid.h"

#include <cmath>

#include "Core/Models/ItemRules.h"
#include "Core/Models/NumberFormat.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/Kit/SlotHover.h"
#include "engine/core/input/Key.h"

namespace Morvek::UI {

ItemGrid::ItemGrid(const Core::Data::GfxTable& gfx, Source source, Version version)
    : _gfx(&gfx), _source(std::move(source)), _version(std::move(version)) {
    SetName("ItemGrid");
    SetMouseFilter(MouseFilterEnum::Stop);
}

void ItemGrid::SetRows(int rows) {
    if (rows == _rows) return;
    _rows = rows;
    // Shrinking can cut off the selected slot: with 33 selected, going from 7 rows to 6 leaves 30
    // slots, so the selection is dropped.
    if (_selected > _rows * Columns) _selected = 0;
    UpdateMinimumSize();
    QueueRedraw();
}

void ItemGrid::SetCell(float cell) {
    if (cell == _cell) return;
    _cell = cell;
    UpdateMinimumSize();
    QueueRedraw();
}

Vector2 ItemGrid::_GetMinimumSize() const { return {_cell * Columns, _cell * float(_rows)}; }

int ItemGrid::SlotAt(Vector2 p) const {
    // Negative points are refused here, and a cell of zero or less would make the divisions below
    // meaningless.
    if (_cell <= 0 || p.X < 0 || p.Y < 0) return 0;
    int col = int(std::floor(p.X / _cell)), row = int(std::floor(p.Y / _cell));
    if (col >= Columns || row >= _rows) return 0;
    // With 52-pixel cells the point (110, 60) falls in column 2 of row 1, which is slot 1 * 5 + 2
    // + 1 = 8.
    return row * Columns + col + 1;
}

void ItemGrid::Select(int slot) {
    if (slot <= 0 || slot > _rows * Columns) slot = 0;
    _selected = slot;
    QueueRedraw();
}

void ItemGrid::_Process(double) {
    // Without a version callback the number stays 0; since _lastVersion starts at -1, the first
    // frame still draws.
    int64_t v = _version ? _version() : 0;
    // A selection redraws every frame: its highlight breathes.
    if (v == _lastVersion && !_texPending && _selected == 0) return;
    _lastVersion = v;
    // Cleared before the redraw so that _Draw can set it again if a picture is still waiting.
    _texPending = false;
    QueueRedraw();
}

void ItemGrid::_GuiInput(const Ref<InputEvent>& event) {
    if (SlotHover::Follow(*this, _hover, event, [this](Vector2 at) { return SlotAt(at); })) return;
    auto* button = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!button || !button->Pressed() || button->ButtonIndex() != MouseButton::Left) return;
    int slot = SlotAt(button->Position());
    if (slot == 0) return;
    // Selected before the signal goes out, so a handler that asks for Selected() gets the new
    // slot. A press flagged as a double click sends SlotSelected first and SlotActivated after it.
    Select(slot);
    SlotSelected.Emit(slot);
    PlayClick();
    if (button->DoubleClick()) SlotActivated.Emit(slot);
    AcceptEvent();
}

void ItemGrid::_Notification(int what) {
    if (what == NotificationMouseExit) SlotHover::Leave(*this, _hover);
}

void ItemGrid::_Draw() {
    for (int i = 1; i <= _rows * Columns; ++i) {
        const Core::Protocol::ItemSlot& item = _source(i);
        auto state = SlotHover::StateOf(i, _selected, _hover);
        std::optional<std::string> price;
        if (item.ItemId != 0 && item.Amount != 0 && PriceOf) price = PriceOf(i);
        Rect2 r(float((i - 1) % Columns) * _cell, float((i - 1) / Columns) * _cell, _cell, _cell);
        _texPending |= !ItemSlotPainter::Draw(this, *_gfx, r, item, state, price);
    }
}

std::string ItemGrid::_GetTooltip(Vector2 at) {
    // Remembered because _MakeCustomTooltip receives only the text and needs the slot to build its
    // panel.
    _tipSlot = SlotAt(at);
    if (_tipSlot == 0) return "";
    const Core::Protocol::ItemSlot& item = _source(_tipSlot);
    if (Core::ItemRules::IsEmpty(item)) return "";
    return item.Name + " (" + Core::NumberFormat::Grouped(item.Amount) + ")";
}

Control* ItemGrid::_MakeCustomTooltip(const std::string& text) {
    if (!text.empty() && TooltipOf) return TooltipOf(_tipSlot);
    return nullptr;
}

} // namespace Morvek::UI
