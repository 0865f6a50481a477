#pragma once
// What the shop and the vault have in common: a counter grid (the merchant's goods, the vault) beside the bag,
// one picked slot on either side, an amount for it, an action under each grid, and a refresh whenever one of
// their models changes.
#include <cstdint>
#include <string>

#include "Core/Models/InventoryModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class AmountField;
class ItemGrid;

class CounterWindow : public ParchmentWindow {
public:
    static constexpr float ActionWidth = 260;
    static constexpr float ActionHeight = 40;
    static constexpr float CounterScrollHeight = 208;
    static constexpr int BagRows = 4;

    // The picked item: the empty item for nothing picked or a number outside its side's range.
    const Core::Protocol::ItemSlot& Current() const;
    int PickedSlot() const { return _slot; }
    virtual void Refresh() = 0;
    virtual void Execute() = 0;

    ItemGrid* BagForTests() const { return _bag; }
    AmountField* AmountForTests() const { return _amount; }

protected:
    // Takes the two grids; the bag grid gets its four rows here.
    CounterWindow(const std::string& title, const Core::InventoryModel& inv, int counterSlots, ItemGrid* counter, ItemGrid* bag);
    ~CounterWindow() override;

    virtual const Core::Protocol::ItemSlot& CounterSlot(int n) const = 0;
    // The models' versions mixed into one number (a × 31 + inventory × 7 + purse, wrapping).
    virtual uint32_t VersionHash() const = 0;
    static uint32_t Mix(uint32_t counter, uint32_t inventory, uint32_t purse) { return counter * 31u + inventory * 7u + purse; }

    // Picks a slot on the counter or in the bag, clears the other grid, resets the amount to 1 and refreshes.
    void PickSlot(bool onCounter, int slot);
    // Clears the pick and both grids' selection.
    void ClearPick();
    // Fills the body: the two columns, `between` (may be null), a divider and the amount row; connects the grids,
    // the amount and the two actions.
    void LayOut(Control* counterHeader, engine::Button* counterAction, Control* counterFoot, engine::Button* bagAction,
                Control* bagFoot, Control* between);
    static engine::Button* ActionButton(const std::string& text, bool primary);
    bool LaidOut() const { return _laidOut; }

    void _Process(double delta) override;

    const Core::InventoryModel& _inv;
    ItemGrid* _counter;
    ItemGrid* _bag;
    AmountField* _amount;
    bool _onCounter = true;
    int _slot = 0;

private:
    int _counterSlots;
    int64_t _shown = -1;
    bool _laidOut = false;
};

} // namespace Morvek::UI
