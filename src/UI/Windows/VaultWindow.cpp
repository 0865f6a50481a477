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
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

using Core::ItemRules;
using Core::Protocol::ItemSlot;

namespace {
constexpr int GoldFont = 15;
constexpr Vector2 DepositGoldSize{130, 34}, WithdrawGoldSize{122, 34}, TransferSize{118, 34};
const ItemSlot EmptyItem{};

engine::Button* SoftButton(const std::string& text, Vector2 size) {
    auto* b = new engine::Button(text);
    b->SetThemeTypeVariation("ButtonSoft");
    b->SetCustomMinimumSize(size);
    b->SetFocusMode(Control::FocusModeEnum::None);
    return b;
}
} // namespace

VaultWindow::VaultWindow(const Core::VaultModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                         const Core::Data::GfxTable& gfx)
    : ParchmentWindow("Bóveda"), _model(model), _inv(inv), _purse(purse), _gfx(gfx) {
    _vault = new ItemGrid(gfx, [this](int n) -> const ItemSlot& { return _model.Slot(n); }, [this] { return int64_t(_model.Version()); });
    _vault->SetRows(VaultRows);
    _vault->TooltipOf = [this](int n) { return VaultTip(n); };
    _bag = new ItemGrid(gfx, [this](int n) -> const ItemSlot& { return _inv.Slot(n); }, [this] { return int64_t(_inv.Version()); });
    _bag->SetRows(BagRows);
    _bag->TooltipOf = [this](int n) { return BagTip(n); };
    _vaultGold = new GoldLabel(std::string("En la bóveda"), false, GoldFont);
    _gold = new GoldLabel(std::string("Tu oro"), false, GoldFont);
    _amount = new AmountField();
    _goldAmount = new LineEdit();
    _goldAmount->SetPlaceholderText("Cantidad de oro");
    _goldAmount->SetCustomMinimumSize({GoldEditWidth, 0});
    _goldAmount->SetAlignment(HorizontalAlignment::Center);
    _goldAmount->SetMaxLength(GoldEditChars);
    _withdraw = new engine::Button("Retirar");
    _withdraw->SetThemeTypeVariation("ButtonPrimary");
    _deposit = new engine::Button("Depositar");
    for (engine::Button* b : {_withdraw, _deposit}) {
        b->SetCustomMinimumSize({ActionWidth, ActionHeight});
        b->SetSizeFlagsHorizontal(0);
        b->SetFocusMode(FocusModeEnum::None);
    }
    _depositGold = SoftButton("Depositar oro", DepositGoldSize);
    _withdrawGold = SoftButton("Retirar oro", WithdrawGoldSize);
    _transfer = SoftButton("Transferir…", TransferSize);
    _transfer->SetTooltipText("Transferir oro a la bóveda de otro personaje");
}

VaultWindow::~VaultWindow() {
    if (_laidOut) return;
    for (Node* part : std::initializer_list<Node*>{_vault, _bag, _vaultGold, _gold, _amount, _goldAmount, _withdraw, _deposit,
                                                   _depositGold, _withdrawGold, _transfer})
        delete part;
}

void VaultWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddThemeConstantOverride("separation", 10);
    auto* columns = new HBoxContainer();
    columns->AddThemeConstantOverride("separation", 24);
    auto* left = new VBoxContainer();
    auto* scroll = new ScrollContainer();
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    scroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Auto);
    scroll->SetCustomMinimumSize({0, VaultScrollHeight});
    scroll->AddChild(_vault);
    _vault->SetMouseFilter(MouseFilterEnum::Pass);
    left->AddChild(CommerceWindow::Column(MorvekTheme::Section("Tu bóveda"), scroll));
    left->AddChild(_withdraw);
    left->AddChild(CommerceWindow::Centered(_vaultGold));
    columns->AddChild(left);
    auto* right = new VBoxContainer();
    right->AddChild(CommerceWindow::Column(MorvekTheme::Section("Tu bolsa"), _bag));
    right->AddChild(_deposit);
    right->AddChild(CommerceWindow::Centered(_gold));
    columns->AddChild(right);
    Body()->AddChild(columns);
    Body()->AddChild(MorvekTheme::Divider());
    auto* amounts = new HBoxContainer();
    amounts->SetAlignment(BoxContainer::AlignmentMode::Center);
    amounts->AddThemeConstantOverride("separation", 14);
    amounts->AddChild(_amount);
    amounts->AddChild(CommerceWindow::QuickAmounts(_amount, [this] { return _amount->Max(); }, false));
    Body()->AddChild(amounts);
    auto* gold = new HBoxContainer();
    gold->SetAlignment(BoxContainer::AlignmentMode::Center);
    gold->AddThemeConstantOverride("separation", 10);
    gold->AddChild(_goldAmount);
    gold->AddChild(_depositGold);
    gold->AddChild(_withdrawGold);
    gold->AddChild(_transfer);
    Body()->AddChild(gold);

    _vault->SlotSelected.Connect([this](int n) { Pick(true, n); }, this);
    _bag->SlotSelected.Connect([this](int n) { Pick(false, n); }, this);
    _vault->SlotActivated.Connect([this](int n) { Pick(true, n); Execute(); }, this);
    _bag->SlotActivated.Connect([this](int n) { Pick(false, n); Execute(); }, this);
    _amount->ValueChanged.Connect([this](int32_t) { Refresh(); }, this);
    _amount->Submitted.Connect([this] { Execute(); }, this);
    _withdraw->Pressed.Connect([this] { if (_fromVault) Execute(); }, this);
    _deposit->Pressed.Connect([this] { if (!_fromVault) Execute(); }, this);
    _depositGold->Pressed.Connect([this] { MoveGold(true); }, this);
    _withdrawGold->Pressed.Connect([this] { MoveGold(false); }, this);
    _transfer->Pressed.Connect([this] { if (_openTransfer) _openTransfer(); }, this);
    _goldAmount->TextChanged.Connect([this](const std::string& text) { CleanGoldText(text); }, this);
    CloseRequested.Connect([this] { if (_send) _send(Core::VaultModel::CloseRequest()); }, this);
}

void VaultWindow::CleanGoldText(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    if (digits == text) return;
    _goldAmount->SetText(digits);
    _goldAmount->SetCaretColumn(int(digits.size()));
}

void VaultWindow::OpenVault() {
    _slot = 0;
    _vault->Select(0);
    _bag->Select(0);
    _vault->QueueRedraw();
    _bag->QueueRedraw();
    _goldAmount->SetText("");
    Refresh();
    if (!Visible()) Open();
}

void VaultWindow::Pick(bool fromVault, int slot) {
    _fromVault = fromVault;
    _slot = slot;
    (fromVault ? _bag : _vault)->Select(0);
    (fromVault ? _bag : _vault)->QueueRedraw();
    _amount->SetValue(1);
    Refresh();
}

const ItemSlot& VaultWindow::Current() const {
    if (_fromVault) return _slot >= 1 && _slot <= Core::VaultModel::SlotCount ? _model.Slot(_slot) : EmptyItem;
    return _slot >= 1 && _slot <= Core::InventoryModel::SlotCount ? _inv.Slot(_slot) : EmptyItem;
}

void VaultWindow::_Process(double) {
    if (!Visible()) return;
    const int64_t hash = uint32_t(_model.Version() * 31u + _inv.Version() * 7u + _purse.Version());
    if (hash == _shown) return;
    _shown = hash;
    Refresh();
}

void VaultWindow::Refresh() {
    _gold->Set(_purse.Gold());
    _vaultGold->Set(_model.Gold());
    const ItemSlot& item = Current();
    const bool empty = ItemRules::IsEmpty(item);
    _amount->SetMax(empty ? 1 : item.Amount);
    _withdraw->SetDisabled(!(_fromVault && !empty));
    _deposit->SetDisabled(!(!_fromVault && Core::VaultModel::CanStore(item)));
}

void VaultWindow::Execute() {
    if (_slot == 0 || !_send) return;
    const int32_t v = _amount->Value();
    auto request = _fromVault ? _model.WithdrawRequest(_slot, v) : _model.DepositRequest(_inv, _slot, v);
    if (request) _send(*request);
}

void VaultWindow::MoveGold(bool deposit) {
    if (!_send) return;
    int64_t amount = 0;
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
    return ItemTooltip::Build(_gfx, item, {}, item.Equipped ? std::optional<std::string>("Desequipalo para guardarlo.") : std::nullopt,
                              "Tenés " + MorvekTheme::Money(item.Amount));
}

} // namespace Morvek::UI
