/*
 * Draws the inventory cells and turns mouse input into events, while the model holds the items and
 * the selection. A point becomes a slot number with the same cell size and origin as the drawing,
 * so clicks, drags and tooltips agree with the picture. The frame step asks for redraws by
 * comparing the model's version with the last one shown. A drag keeps its slot in _dragFrom until
 * a drop on the grid or the end of the drag clears it, which decides whether the item can count as
 * dropped on the world.
 */
#include "UI/Hud/InventoryGrid.h"

#include <algorithm>
#include <cmath>

#include "Core/Models/NumberFormat.h"
#include "UI/ItemIcon.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "UI/Kit/ItemTooltip.h"
#include "UI/Kit/SlotHover.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Viewport.h"

namespace Morvek::UI {

InventoryGrid::InventoryGrid(Core::InventoryModel& model, const Core::Data::GfxTable& gfx) : _model(model), _gfx(gfx) {
    SetName("InventoryGrid");
    SetMouseFilter(MouseFilterEnum::Stop);
}

float InventoryGrid::CellSize() const {
    Vector2 s = Size();
    // A 230 by 180 area gives min(46, 45), so 45 pixel cells; in a smaller area the cells stay at
    // 44 and may run past it.
    return std::max(MinCell, std::floor(std::min(s.X / Columns, s.Y / Rows)));
}

Vector2 InventoryGrid::Origin() const { return {std::floor((Size().X - Columns * CellSize()) / 2), 0}; }

int InventoryGrid::SlotAt(Vector2 point) const {
    float cell = CellSize();
    Vector2 p = point - Origin();
    if (p.X < 0 || p.Y < 0) return 0;
    int col = int(std::floor(p.X / cell)), row = int(std::floor(p.Y / cell));
    if (col >= Columns || row >= Rows) return 0;
    // Slots count from 1, row by row: with 44 pixel cells and no margin, (100, 50) is column 2,
    // row 1, so slot 8.
    return row * Columns + col + 1;
}

Variant InventoryGrid::DragData(int slot) {
    Dictionary data;
    data[Variant(DragKey)] = Variant(int64_t(slot));
    return Variant(data);
}

Vector2 InventoryGrid::_GetMinimumSize() const {
    // Height follows the current width: 300 wide gives 60 pixel cells and a height of 240. That is
    // why a resize asks for the minimum size again.
    return {MinWidth, Rows * std::max(MinCell, std::floor(Size().X / Columns))};
}

void InventoryGrid::_Process(double) {
    // A selection redraws every frame: the painter's highlight breathes.
    if (_shown == int64_t(_model.Version()) && !_texPending && _model.Selected() == 0) return;
    _shown = _model.Version();
    // Cleared before the redraw, because _Draw sets it again while a picture is still pending, and
    // that keeps the redraws coming.
    _texPending = false;
    QueueRedraw();
}

void InventoryGrid::_Draw() {
    float cell = CellSize();
    Vector2 origin = Origin();
    for (int n = 1; n <= Slots; ++n) {
        Rect2 r(origin.X + float((n - 1) % Columns) * cell, origin.Y + float((n - 1) / Columns) * cell, cell, cell);
        auto state = SlotHover::StateOf(n, _model.Selected(), _hover);
        // What the character wears is marked with the painter's "+".
        Core::Protocol::ItemSlot item = _model.Slot(n);
        item.PlusMark = item.PlusMark || item.Equipped;
        if (!ItemSlotPainter::Draw(this, _gfx, r, item, state)) _texPending = true;
    }
}

void InventoryGrid::_Notification(int what) {
    if (what == NotificationResized) {
        UpdateMinimumSize();
        QueueRedraw();
    } else if (what == NotificationMouseExit) {
        SlotHover::Leave(*this, _hover);
    } else if (what == NotificationDragEnd) {
        if (_dragFrom == 0) return;
        int slot = _dragFrom;
        // Cleared before the checks, so a drag that ends without a world drop leaves nothing
        // behind for the next one.
        _dragFrom = 0;
        Viewport* viewport = GetViewport();
        // Taken by some control, or let go over any part of the interface: not a drop on the world.
        if (!viewport || viewport->GuiIsDragSuccessful() || viewport->GuiGetHoveredControl()) return;
        DroppedOnWorld.Emit(slot);
    }
}

void InventoryGrid::_GuiInput(const Ref<InputEvent>& event) {
    if (SlotHover::Follow(*this, _hover, event, [this](Vector2 at) { return SlotAt(at); })) return;
    auto* button = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!button || !button->Pressed()) return;
    bool left = button->ButtonIndex() == MouseButton::Left, right = button->ButtonIndex() == MouseButton::Right;
    if (!left && !right) return;
    int slot = SlotAt(button->Position());
    if (slot == 0) return;  // the margin beside a centred grid
    // The model's selection changes first, so listeners of the events below already read the new
    // slot.
    _model.Select(slot);
    Selected.Emit(slot);
    PlayClick();
    if (right) ContextRequested.Emit(slot, button->GlobalPosition());  // empty slots too: the menu owner decides
    if (left && button->DoubleClick() && !_model.IsEmpty(slot)) Activated.Emit(slot);
    AcceptEvent();
}

Variant InventoryGrid::_GetDragData(Vector2 at) {
    int slot = SlotAt(at);
    if (_model.IsEmpty(slot) || _model.Locked()) return Variant();
    _dragFrom = slot;
    _model.Select(slot);
    float cell = CellSize();
    auto* icon = new ItemIcon(_gfx, _model.Slot(slot).Graphic);
    icon->SetSize({cell, cell});
    icon->SetMouseFilter(MouseFilterEnum::Ignore);
    icon->SetModulate(Color(1, 1, 1, PreviewAlpha));
    // The engine puts the preview's root at the mouse, so the offset has to sit on a child.
    auto* holder = new Control();
    holder->AddChild(icon);
    icon->SetPosition({-cell / 2, -cell / 2});  // centred on the mouse
    SetDragPreview(holder);
    return DragData(slot);
}

bool InventoryGrid::_CanDropData(Vector2, const Variant& data) {
    return data.GetType() == Variant::Type::Dictionary && data.AsDictionary().Has(Variant(DragKey));
}

void InventoryGrid::_DropData(Vector2 at, const Variant& data) {
    int from = int(data.AsDictionary().Get(Variant(DragKey), Variant(int64_t(0))).AsInt());
    int to = SlotAt(at);
    // A drop on the grid is settled here; the drag end that follows finds 0 and reports no world
    // drop.
    _dragFrom = 0;
    if (auto request = _model.MoveRequest(from, to)) MoveRequested.Emit(*request);
    _model.Select(to);  // a refused move still moves the selection
}

std::string InventoryGrid::_GetTooltip(Vector2 at) {
    // Kept because the tooltip builder gets only the text, not the point it came from.
    _tipSlot = SlotAt(at);
    const Core::Protocol::ItemSlot& item = _model.Slot(_tipSlot);
    if (Core::InventoryModel::IsEmpty(item)) return "";
    std::string text = item.Name + " (" + Core::NumberFormat::Grouped(item.Amount) + ")";
    if (item.Equipped) text += " · equipado";
    if (item.Unusable) text += " · no puedes usarlo";
    return text;
}

Control* InventoryGrid::_MakeCustomTooltip(const std::string& text) {
    const Core::Protocol::ItemSlot& item = _model.Slot(_tipSlot);
    if (text.empty() || Core::InventoryModel::IsEmpty(item)) return nullptr;
    std::optional<std::string> note;
    if (item.Equipped && item.Unusable) note = "Equipado.\nNo puedes usarlo.";
    else if (item.Equipped) note = "Equipado.";
    else if (item.Unusable) note = "No puedes usarlo.";
    return ItemTooltip::Build(_gfx, item, {}, note);
}

} // namespace Morvek::UI
