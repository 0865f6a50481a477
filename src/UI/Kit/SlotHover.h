#pragma once
// The slot under the pointer in a grid of item slots (0 for none): a motion moves it, leaving the grid clears
// it, and the grid redraws only when it changes. Shared by the grids that paint with ItemSlotPainter.
#include "Morvek.h"
#include "UI/Kit/ItemSlotPainter.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasItem.h"

namespace Morvek::UI::SlotHover {

inline void Set(CanvasItem& grid, int& hover, int slot) {
    if (slot == hover) return;
    hover = slot;
    grid.QueueRedraw();
}

// A pointer motion moves the hover to slotAt(position); answers whether the event was a motion.
template <class SlotAt>
bool Follow(CanvasItem& grid, int& hover, const Ref<InputEvent>& event, SlotAt&& slotAt) {
    auto* motion = dynamic_cast<InputEventMouseMotion*>(event.get());
    if (!motion) return false;
    Set(grid, hover, slotAt(motion->Position()));
    return true;
}

inline void Leave(CanvasItem& grid, int& hover) { Set(grid, hover, 0); }

// The selection shows over the hover.
inline ItemSlotPainter::SlotState StateOf(int slot, int selected, int hover) {
    using S = ItemSlotPainter::SlotState;
    return slot == selected ? S::Selected : slot == hover ? S::Hover : S::Normal;
}

} // namespace Morvek::UI::SlotHover
