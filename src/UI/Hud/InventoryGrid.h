#pragma once
// The side panel's inventory: 20 slots in 5 columns and 4 rows, drawn with the kit's slot painter. Clicks select,
// a right click asks for the item menu, a double click asks to use the item; items move by drag and drop (drag
// data: a Dictionary with the single key "inv_slot") and an item dragged out onto the world is reported. It sends
// nothing itself: every request leaves through an event.
#include <cstdint>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class InventoryGrid : public Control {
public:
    static constexpr int Columns = 5;
    static constexpr int Rows = 4;
    static constexpr int Slots = Columns * Rows;
    static constexpr float MinCell = 44;                 // pixels
    static constexpr float MinWidth = MinCell * Columns;  // 220
    static constexpr float PreviewAlpha = 0.85f;
    static constexpr const char* DragKey = "inv_slot";

    InventoryGrid(Core::InventoryModel& model, const Core::Data::GfxTable& gfx);

    // max(44, floor(min(width / 5, height / 4))).
    float CellSize() const;
    // The grid is centred horizontally and starts at the top edge.
    Vector2 Origin() const;
    // The slot whose drawn cell holds a local point; 0 outside the 5 x 4 cells.
    int SlotAt(Vector2 point) const;

    // The drag data of a slot, as a drag from the grid carries it.
    static Variant DragData(int slot);

    Event<int> Selected;                                        // slot clicked (left or right)
    Event<int> Activated;                                       // non-empty slot double-clicked
    Event<int, Vector2> ContextRequested;                       // slot right-clicked, screen position
    Event<Core::Protocol::InventoryMoveRequest> MoveRequested;  // dropped on the grid, move accepted by the model
    Event<int> DroppedOnWorld;                                  // dragged out over no control at all

    int HoverForTests() const { return _hover; }
    int DragFromForTests() const { return _dragFrom; }
    bool TexPendingForTests() const { return _texPending; }

protected:
    Vector2 _GetMinimumSize() const override;
    void _Process(double delta) override;
    void _Draw() override;
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Notification(int what) override;
    Variant _GetDragData(Vector2 at) override;
    bool _CanDropData(Vector2 at, const Variant& data) override;
    void _DropData(Vector2 at, const Variant& data) override;
    std::string _GetTooltip(Vector2 at) override;
    Control* _MakeCustomTooltip(const std::string& text) override;

private:
    Core::InventoryModel& _model;
    const Core::Data::GfxTable& _gfx;
    int64_t _shown = -1;
    int _dragFrom = 0;
    int _hover = 0;
    bool _texPending = false;
    int _tipSlot = 0;
};

} // namespace Morvek::UI
