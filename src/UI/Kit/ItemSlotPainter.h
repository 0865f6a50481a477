#pragma once
// The look of one item slot on any canvas item: its skin box by state, the item picture, the amount, a "+"
// mark, a wear bar, an optional price and the breathing highlight of the selected slot. Shared by the
// inventory and every trade, shop and vault window.
#include <optional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"

namespace Morvek::UI {

class ItemSlotPainter {
public:
    enum class SlotState { Normal = 0, Hover = 1, Selected = 2 };

    static constexpr float PictureInset = 7;
    static constexpr float VeilInset = 5;
    static constexpr int AmountSize = 13;
    static constexpr int PlusSize = 16;
    static constexpr int PriceSize = MorvekTheme::SizeFigure;
    static constexpr int TextOutline = 3;

    // False only while the item picture could not be drawn because its texture page is still loading.
    static bool Draw(CanvasItem* canvas, const Core::Data::GfxTable& gfx, Rect2 r, const Core::Protocol::ItemSlot& item,
                     SlotState state, const std::optional<std::string>& price = std::nullopt);
    static void DrawSelection(CanvasItem* canvas, Rect2 r);
    static void DrawWearBar(CanvasItem* canvas, Rect2 r, const Core::Protocol::ItemSlot& item);
    // 0..1, a slow pulse of the engine clock (about 2.09 s a period).
    static float Breath();

    // The wear readings of a slot record.
    static bool ShowsWearBar(const Core::Protocol::ItemSlot& item) { return item.Wear.has_value(); }
    static float WearFraction(const Core::Protocol::ItemSlot& item);
    static int WearLevel(const Core::Protocol::ItemSlot& item) { return item.Wear ? item.Wear->Level : 0; }
};

} // namespace Morvek::UI
