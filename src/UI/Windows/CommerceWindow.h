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
#include "UI/Windows/CounterWindow.h"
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

class CommerceWindow : public CounterWindow {
public:
    static constexpr Vector2 TotalBox{260, 26};

    CommerceWindow(const Core::CommerceModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                   const Core::Data::GfxTable& gfx);
    ~CommerceWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }

    void OpenFor(const std::string& npcName);
    void Pick(bool buying, int slot) { PickSlot(buying, slot); }
    void Refresh() override;
    void Execute() override;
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
    ItemGrid* ShopForTests() const { return _counter; }
    GoldLabel* TotalForTests() const { return _total; }
    GoldLabel* GoldForTests() const { return _gold; }
    engine::Label* PickedForTests() const { return _picked; }
    engine::Button* BuyForTests() const { return _buy; }
    engine::Button* SellForTests() const { return _sell; }
    SectionRibbon* ShopTitleForTests() const { return _shopTitle; }
    bool Buying() const { return _onCounter; }

protected:
    void _Ready() override;
    const Core::Protocol::ItemSlot& CounterSlot(int n) const override { return _model.Slot(n); }
    uint32_t VersionHash() const override { return Mix(_model.Version(), _inv.Version(), _purse.Version()); }

private:
    const Core::CommerceModel& _model;
    const Core::PurseModel& _purse;
    const Core::Data::GfxTable& _gfx;
    SendFn _send;
    SectionRibbon* _shopTitle;
    GoldLabel* _total;
    GoldLabel* _gold;
    engine::Label* _picked;
    engine::Button* _buy;
    engine::Button* _sell;
};

} // namespace Morvek::UI
