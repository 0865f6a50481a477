#pragma once
// The merchant's shop: the merchant's 35 goods beside the player's bag, one picked slot, an amount, and buying
// or selling against the gold on hand. The server opens and ends the shop; the window only asks.
#include <functional>
#include <optional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Models/CommerceModel.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PurseModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class AmountField;
class GoldLabel;
class ItemGrid;
class SectionRibbon;

class CommerceWindow : public ParchmentWindow {
public:
    static constexpr float ActionWidth = 260;
    static constexpr float ActionHeight = 40;
    static constexpr float ShopScrollHeight = 208;
    static constexpr Vector2 TotalBox{260, 26};
    static constexpr int BagRows = 4;

    CommerceWindow(const Core::CommerceModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                   const Core::Data::GfxTable& gfx);
    ~CommerceWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }

    void OpenFor(const std::string& npcName);
    void Pick(bool buying, int slot);
    const Core::Protocol::ItemSlot& Current() const;
    void Refresh();
    void Execute();
    Control* ShopTip(int n) const;
    Control* BagTip(int n) const;

    // Shared with the trade and vault windows.
    static std::optional<std::string> Notes(const std::optional<std::string>& a, const std::optional<std::string>& b);
    static VBoxContainer* Column(Control* header, Control* content);
    static Control* Centered(Control* control);
    // Five buttons 100..1000 that set the field to the smaller of their amount and max().
    static Control* QuickAmounts(AmountField* field, std::function<int32_t()> max, bool wrap);
    static std::string UnusableNote(const Core::Protocol::ItemSlot& item);

    // Probes.
    ItemGrid* ShopForTests() const { return _shop; }
    ItemGrid* BagForTests() const { return _bag; }
    AmountField* AmountForTests() const { return _amount; }
    GoldLabel* TotalForTests() const { return _total; }
    GoldLabel* GoldForTests() const { return _gold; }
    engine::Label* PickedForTests() const { return _picked; }
    engine::Button* BuyForTests() const { return _buy; }
    engine::Button* SellForTests() const { return _sell; }
    SectionRibbon* ShopTitleForTests() const { return _shopTitle; }
    bool Buying() const { return _buying; }
    int PickedSlot() const { return _slot; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    const Core::CommerceModel& _model;
    const Core::InventoryModel& _inv;
    const Core::PurseModel& _purse;
    const Core::Data::GfxTable& _gfx;
    SendFn _send;
    ItemGrid* _shop;
    ItemGrid* _bag;
    SectionRibbon* _shopTitle;
    GoldLabel* _total;
    GoldLabel* _gold;
    AmountField* _amount;
    engine::Label* _picked;
    engine::Button* _buy;
    engine::Button* _sell;
    bool _buying = true;
    int _slot = 0;
    int64_t _shown = -1;
    bool _laidOut = false;
};

} // namespace Morvek::UI
