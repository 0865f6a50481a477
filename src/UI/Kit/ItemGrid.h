#pragma once
// A grid of item slots five columns wide over a slot source, with hover, click selection, double-click
// activation and tooltips. Redraws only when the contents' version, the hover or the selection change, or
// while a picture waits for its page.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class ItemGrid : public Control {
public:
    static constexpr int Columns = 5;

    using Source = std::function<const Core::Protocol::ItemSlot&(int slot)>;  // slots from 1
    using Version = std::function<int64_t()>;

    ItemGrid(const Core::Data::GfxTable& gfx, Source source, Version version);

    int Rows() const { return _rows; }
    void SetRows(int rows);
    float Cell() const { return _cell; }
    void SetCell(float cell);
    // 1-based; 0 is none.
    int Selected() const { return _selected; }
    // Anything outside 1 .. Rows x 5 clears the selection.
    void Select(int slot);
    // The slot whose cell holds the point; 0 outside the grid (x = 5 x Cell is outside).
    int SlotAt(Vector2 point) const;

    std::function<std::optional<std::string>(int slot)> PriceOf;
    std::function<Control*(int slot)> TooltipOf;

    Event<int> SlotSelected;
    Event<int> SlotActivated;

    int HoverForTests() const { return _hover; }

protected:
    Vector2 _GetMinimumSize() const override;
    void _Process(double delta) override;
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Notification(int what) override;
    void _Draw() override;
    std::string _GetTooltip(Vector2 atPosition) override;
    Control* _MakeCustomTooltip(const std::string& forText) override;

private:
    const Core::Data::GfxTable* _gfx;
    Source _source;
    Version _version;
    int _rows = 7;
    float _cell = 52;
    int _selected = 0;
    int64_t _lastVersion = -1;
    int _hover = 0;
    bool _texPending = false;
    int _tipSlot = 0;
};

} // namespace Morvek::UI
