/*
 * Turns clicks and typed gold into vault requests, and model state into labels, limits and enabled
 * buttons. The base window supplies the two grids, the picked slot and the amount field; this
 * class adds the gold row and decides which moves the current pick allows. Execute and MoveGold
 * ask the model to build a request and send it only if one comes back. Neither changes a balance
 * or a stack itself, so new figures appear when Refresh next reads the models.
 */
#include "UI/Windows/VaultWindow.h"

#include "Core/Models/ItemRules.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/ItemTooltip.h"
#include "UI/MorvekTheme.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Windows/CommerceWindow.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/BoxContainer.h"

namespace Morvek::UI {

using Core::ItemRules;
using Core::Protocol::ItemSlot;

namespace {
constexpr int GoldFont = 15;
constexpr Vector2 DepositGoldSize{130, 34}, WithdrawGoldSize{122, 34}, TransferSize{118, 34};
const ItemSlot EmptyItem{};

// Without a focus mode, a click on one of these buttons leaves the keyboard focus where it was,
// for example in the gold field.
engine::Button* SoftButton(const std::string& text, Vector2 size) {
    auto* b = new engine::Button(text);
    b->SetThemeTypeVariation("ButtonSoft");
    b->SetCustomMinimumSize(size);
    b->SetFocusMode(Control::FocusModeEnum::None);
    return b;
}
} // namespace

// The grids are built for the base constructor, before _model exists, so their lambdas capture the
// parameters and not this. Since those are references, the lambdas refer to the caller's objects
// and stay valid after the constructor returns, as long as those objects live.
VaultWindow::VaultWindow(const Core::VaultModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                         const Core::Data::GfxTable& gfx)
    : CounterWindow("Bóveda", inv, Core::VaultModel::SlotCount,
                    new ItemGrid(gfx, [&model](int n) -> const ItemSlot& { return model.Slot(n); }, [&model] { return int64_t(model.Version()); }),
                    new ItemGrid(gfx, [&inv](int n) -> const ItemSlot& { return inv.Slot(n); }, [&inv] { return int64_t(inv.Version()); })),
      _model(model), _purse(purse), _gfx(gfx) {
    _counter->SetRows(VaultRows);
    _counter->TooltipOf = [this](int n) { return VaultTip(n); };
    _bag->TooltipOf = [this](int n) { return BagTip(n); };
    _vaultGold = new GoldLabel(std::string("En la bóveda"), false, GoldFont);
    _gold = new GoldLabel(std::string("Tu oro"), false, GoldFont);
    _goldAmount = new LineEdit();
    _goldAmount->SetPlaceholderText("Cantidad de oro");
    _goldAmount->SetCustomMinimumSize({GoldEditWidth, 0});
    _goldAmount->SetAlignment(HorizontalAlignment::Center);
    _goldAmount->SetMaxLength(GoldEditChars);
    _withdraw = ActionButton("Retirar", true);
    _deposit = ActionButton("Depositar", false);
    _depositGold = SoftButton("Depositar oro", DepositGoldSize);
    _withdrawGold = SoftButton("Retirar oro", WithdrawGoldSize);
    _transfer = SoftButton("Transferir…", TransferSize);
    _transfer->SetTooltipText("Transferir oro a la bóveda de otro personaje");
}

// Until the layout is done these parts have no parent to free them, so they are deleted by hand.
// Afterwards the node tree frees them, and deleting them here too would free them twice.
VaultWindow::~VaultWindow() {
    if (LaidOut()) return;
    for (Node* part : std::initializer_list<Node*>{_vaultGold, _gold, _goldAmount, _withdraw, _deposit, _depositGold, _withdrawGold, _transfer})
        delete part;
}

void VaultWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A repeated _Ready stops here; otherwise the parts would be added again and each gold button
    // would send its request twice per press.
    if (LaidOut()) return;
    LayOut(MorvekTheme::Section("Tu bóveda"), _withdraw, CommerceWindow::Centered(_vaultGold), _deposit, CommerceWindow::Centered(_gold),
           nullptr);
    auto* gold = new HBoxContainer();
    gold->SetAlignment(BoxContainer::AlignmentMode::Center);
    gold->AddThemeConstantOverride("separation", 10);
    gold->AddChild(_goldAmount);
    gold->AddChild(_depositGold);
    gold->AddChild(_withdrawGold);
    gold->AddChild(_transfer);
    Body()->AddChild(gold);

    _depositGold->Pressed.Connect([this] { MoveGold(true); }, this);
    _withdrawGold->Pressed.Connect([this] { MoveGold(false); }, this);
    _transfer->Pressed.Connect([this] { if (_openTransfer) _openTransfer(); }, this);
    _goldAmount->TextChanged.Connect([this](const std::string& text) { CleanGoldText(text); }, this);
    // Closing only sends a request. Nothing here hides the window, and without a send callback
    // this handler does nothing.
    CloseRequested.Connect([this] { if (_send) _send(Core::VaultModel::CloseRequest()); }, this);
}

// Keeps only ASCII digits, so "1.250" becomes "1250" and "-5" becomes "5". Text that is already
// clean returns early, which leaves the caret in place while digits are typed mid-number; after a
// correction the caret goes to the end.
void VaultWindow::CleanGoldText(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    if (digits == text) return;
    _goldAmount->SetText(digits);
    _goldAmount->SetCaretColumn(int(digits.size()));
}

// The old pick and typed amount are dropped before Refresh, so limits and buttons are worked out
// for a fresh visit. A vault that is already visible is reset in the same way but not opened
// again.
void VaultWindow::OpenVault() {
    ClearPick();
    _goldAmount->SetText("");
    Refresh();
    if (!Visible()) Open();
}

void VaultWindow::Refresh() {
    _gold->Set(_purse.Gold());
    _vaultGold->Set(_model.Gold());
    const ItemSlot& item = Current();
    const bool empty = ItemRules::IsEmpty(item);
    // The limit follows the picked stack, so a stack of 37 allows up to 37; with nothing picked it
    // stays at 1, not 0.
    _amount->SetMax(empty ? 1 : item.Amount);
    // Each button works for one side only: withdrawing needs a filled vault slot, depositing a bag
    // item that the model accepts.
    _withdraw->SetDisabled(!(_onCounter && !empty));
    _deposit->SetDisabled(!(!_onCounter && Core::VaultModel::CanStore(item)));
}

void VaultWindow::Execute() {
    // Slot 0 means nothing is picked; real slots count from 1.
    if (_slot == 0 || !_send) return;
    const int32_t v = _amount->Value();
    auto request = _onCounter ? _model.WithdrawRequest(_slot, v) : _model.DepositRequest(_inv, _slot, v);
    if (request) _send(*request);
}

void VaultWindow::MoveGold(bool deposit) {
    if (!_send) return;
    int64_t amount = 0;
    // An empty field fails to parse and ends here without a request. The amount is 64-bit because
    // ten typed digits can exceed a 32-bit integer.
    if (!Str::TryParseInt64(_goldAmount->Text(), amount)) return;
    if (auto request = _model.GoldRequest(deposit, _purse.Gold(), amount)) _send(*request);
}

Control* VaultWindow::VaultTip(int n) const {
    const ItemSlot& item = _model.Slot(n);
    if (ItemRules::IsEmpty(item)) return nullptr;
    return ItemTooltip::Build(_gfx, item, {}, std::nullopt, "Guardados: " + MorvekTheme::Money(item.Amount));
}

Control* VaultWindow::BagTip(int n) const {
    const ItemSlot& item = _inv.Slot(n);
    if (ItemRules::IsEmpty(item)) return nullptr;
    // An equipped item gets an extra line telling the player to take it off first; for other items
    // that line is left out.
    return ItemTooltip::Build(_gfx, item, {}, item.Equipped ? std::optional<std::string>("Desequipalo para guardarlo.") : std::nullopt,
                              "Tenés " + MorvekTheme::Money(item.Amount));
}

} // namespace Morvek::UI
