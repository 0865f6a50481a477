/*
 * Specialises the two-sided counter window for the vault. The base owns the pick and calls back
 * through the overrides for the slot contents, the combined version, the redraw and the main
 * action. Gold takes a separate path through MoveGold, which does not depend on the picked slot.
 * The transfer button runs only the callback given to SetOpenTransfer.
 */
#pragma once
// The bank vault: 40 stored slots beside the bag, stacks moved either way, gold moved between the purse and the
// vault, and the way into a gold transfer. The server opens and closes it.
#include <functional>

#include "Core/Data/GfxTable.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/VaultModel.h"
#include "Morvek.h"
#include "UI/Windows/CounterWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/LineEdit.h"

namespace Morvek::UI {

class AmountField;
class GoldLabel;
class ItemGrid;

class VaultWindow : public CounterWindow {
public:
    static constexpr int VaultRows = 8;
    static constexpr float GoldEditWidth = 132;
    // Ten digits reach 9,999,999,999, past the signed 32-bit limit, so the typed amount must be
    // read as a 64-bit number.
    static constexpr int GoldEditChars = 10;

    VaultWindow(const Core::VaultModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                const Core::Data::GfxTable& gfx);
    ~VaultWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    const std::function<void()>& OpenTransfer() const { return _openTransfer; }
    void SetOpenTransfer(std::function<void()> open) { _openTransfer = std::move(open); }

    void OpenVault();
    // True picks on the vault side, which the base calls the counter; false picks in the bag.
    void Pick(bool fromVault, int slot) { PickSlot(fromVault, slot); }
    void Refresh() override;
    void Execute() override;
    void MoveGold(bool deposit);
    Control* VaultTip(int n) const;
    Control* BagTip(int n) const;

    // Probes.
    ItemGrid* VaultForTests() const { return _counter; }
    LineEdit* GoldAmountForTests() const { return _goldAmount; }
    engine::Button* WithdrawForTests() const { return _withdraw; }
    engine::Button* DepositForTests() const { return _deposit; }
    engine::Button* DepositGoldForTests() const { return _depositGold; }
    engine::Button* WithdrawGoldForTests() const { return _withdrawGold; }
    engine::Button* TransferForTests() const { return _transfer; }
    GoldLabel* VaultGoldForTests() const { return _vaultGold; }
    GoldLabel* GoldForTests() const { return _gold; }
    bool FromVault() const { return _onCounter; }

protected:
    void _Ready() override;
    const Core::Protocol::ItemSlot& CounterSlot(int n) const override { return _model.Slot(n); }
    // Folds three counters into one value, so a single comparison covers them. The purse belongs
    // in it because Refresh also shows the player's gold.
    uint32_t VersionHash() const override { return Mix(_model.Version(), _inv.Version(), _purse.Version()); }

private:
    void CleanGoldText(const std::string& text);

    // Referenced, not owned: the models and the table must outlive the window and the grid lambdas
    // that read them.
    const Core::VaultModel& _model;
    const Core::PurseModel& _purse;
    const Core::Data::GfxTable& _gfx;
    // May be empty until SetSend is called, so every use in this class tests it before calling.
    SendFn _send;
    std::function<void()> _openTransfer;
    GoldLabel* _vaultGold;
    GoldLabel* _gold;
    LineEdit* _goldAmount;
    engine::Button* _withdraw;
    engine::Button* _deposit;
    engine::Button* _depositGold;
    engine::Button* _withdrawGold;
    engine::Button* _transfer;
};

} // namespace Morvek::UI
