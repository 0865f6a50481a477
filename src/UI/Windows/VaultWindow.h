#pragma once
// The bank vault: 40 stored slots beside the bag, stacks moved either way, gold moved between the purse and the
// vault, and the way into a gold transfer. The server opens and closes it.
#include <functional>

#include "Core/Data/GfxTable.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/VaultModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class AmountField;
class GoldLabel;
class ItemGrid;

class VaultWindow : public ParchmentWindow {
public:
    static constexpr float ActionWidth = 260;
    static constexpr float ActionHeight = 40;
    static constexpr int VaultRows = 8;
    static constexpr int BagRows = 4;
    static constexpr float VaultScrollHeight = 208;
    static constexpr float GoldEditWidth = 132;
    static constexpr int GoldEditChars = 10;

    VaultWindow(const Core::VaultModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                const Core::Data::GfxTable& gfx);
    ~VaultWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    const std::function<void()>& OpenTransfer() const { return _openTransfer; }
    void SetOpenTransfer(std::function<void()> open) { _openTransfer = std::move(open); }

    void OpenVault();
    void Pick(bool fromVault, int slot);
    const Core::Protocol::ItemSlot& Current() const;
    void Refresh();
    void Execute();
    void MoveGold(bool deposit);
    Control* VaultTip(int n) const;
    Control* BagTip(int n) const;

    // Probes.
    ItemGrid* VaultForTests() const { return _vault; }
    ItemGrid* BagForTests() const { return _bag; }
    AmountField* AmountForTests() const { return _amount; }
    LineEdit* GoldAmountForTests() const { return _goldAmount; }
    engine::Button* WithdrawForTests() const { return _withdraw; }
    engine::Button* DepositForTests() const { return _deposit; }
    engine::Button* DepositGoldForTests() const { return _depositGold; }
    engine::Button* WithdrawGoldForTests() const { return _withdrawGold; }
    engine::Button* TransferForTests() const { return _transfer; }
    GoldLabel* VaultGoldForTests() const { return _vaultGold; }
    GoldLabel* GoldForTests() const { return _gold; }
    bool FromVault() const { return _fromVault; }
    int PickedSlot() const { return _slot; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void CleanGoldText(const std::string& text);

    const Core::VaultModel& _model;
    const Core::InventoryModel& _inv;
    const Core::PurseModel& _purse;
    const Core::Data::GfxTable& _gfx;
    SendFn _send;
    std::function<void()> _openTransfer;
    ItemGrid* _vault;
    ItemGrid* _bag;
    GoldLabel* _vaultGold;
    GoldLabel* _gold;
    AmountField* _amount;
    LineEdit* _goldAmount;
    engine::Button* _withdraw;
    engine::Button* _deposit;
    engine::Button* _depositGold;
    engine::Button* _withdrawGold;
    engine::Button* _transfer;
    bool _fromVault = true;
    int _slot = 0;
    int64_t _shown = -1;
    bool _laidOut = false;
};

} // namespace Morvek::UI
