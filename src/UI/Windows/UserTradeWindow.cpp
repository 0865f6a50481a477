/*
 * Runs the window of a trade between two players: bag and chat on the left, amount and gold in the
 * middle, both offers on the right. Clicks go through Pick, which records one selected slot and
 * its side in _slot and _fromBag; the add, remove and gold actions then ask the model for a
 * request and send it if there is one. The window does not change the offer itself. It waits for
 * the version counters of the trade, bag or purse to move, and _Process then refreshes the
 * controls and the chat. OpenFor must be called for each new partner, as it clears what the last
 * trade left behind.
 */
#include "UI/Windows/UserTradeWindow.h"

#include "Core/Models/ItemRules.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/ItemTooltip.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Windows/CommerceWindow.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::ItemRules;
using Core::Protocol::ItemSlot;
using P = MorvekTheme::Palette;

namespace {
constexpr int GoldFont = 15, FlagFont = 12;
constexpr float MiddleWidth = 220;
constexpr int ColumnGap = 14, OfferGap = 12;
// Lives as long as the program, so the bag's slot function can return a reference to it for slots
// outside the inventory.
const ItemSlot EmptyItem{};

// The flag expands and aligns right, so the gold stays at the left edge whatever the flag says.
HBoxContainer* Footer(GoldLabel* gold, engine::Label* flag) {
    auto* box = new HBoxContainer();
    box->AddChild(gold);
    flag->SetHorizontalAlignment(HorizontalAlignment::Right);
    flag->SetSizeFlagsHorizontal(Control::ExpandFill);
    box->AddChild(flag);
    return box;
}

// Adds the parts from top to bottom; they become children of the box and are freed with it.
VBoxContainer* Stack(std::initializer_list<Control*> parts) {
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 6);
    for (Control* c : parts) box->AddChild(c);
    return box;
}
} // namespace

UserTradeWindow::UserTradeWindow(const Core::UserTradeModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                                 const Core::Data::GfxTable& gfx)
    : ParchmentWindow("Comercio"), _model(model), _inv(inv), _purse(purse), _gfx(gfx) {
    // Joins two counters into one number for the grids. The factor keeps opposite steps from
    // cancelling out: trade 1 with bag 5 gives 7924 and trade 2 with bag 4 gives 15842, where a
    // plain sum would be 6 both times.
    auto version = [this] { return int64_t(uint32_t(_model.Version() * 7919u + _inv.Version())); };
    _bag = new ItemGrid(
        gfx,
        [this](int n) -> const ItemSlot& {
            if (n < 1 || n > Core::InventoryModel::SlotCount) return EmptyItem;
            // The grid needs a reference, so the result is first stored in _view, which outlives
            // the call. Slots count from 1 and the array from 0: slot 1 is kept in _view[0].
            return _view[n - 1] = _model.InventoryView(_inv, n);
        },
        version);
    _bag->SetRows(Rows);
    _bag->SetCell(BagCell);
    _bag->TooltipOf = [this](int n) { return BagTip(n); };
    _mine = new ItemGrid(gfx, [this](int n) -> const ItemSlot& { return _model.OwnSlot(n); }, version);
    _mine->TooltipOf = [this](int n) { return OfferTip(_model.OwnSlot(n), true); };
    _theirs = new ItemGrid(gfx, [this](int n) -> const ItemSlot& { return _model.PartnerSlot(n); }, version);
    _theirs->TooltipOf = [this](int n) { return OfferTip(_model.PartnerSlot(n), false); };
    for (ItemGrid* g : {_mine, _theirs}) {
        g->SetRows(Rows);
        g->SetCell(OfferCell);
    }
    _theirTitle = new SectionRibbon("Oferta");
    // A long partner name is trimmed rather than widening the offers beyond the play area.
    for (Node* part : _theirTitle->GetChildren())
        if (auto* caption = dynamic_cast<engine::Label*>(part)) {
            caption->SetClipText(true);
            caption->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
        }
    _myFlag = new engine::Label();
    _myFlag->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), FlagFont, P::Forest));
    _theirFlag = new engine::Label();
    _theirFlag->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), FlagFont, P::Forest));
    _myGold = new GoldLabel(std::string("Tu oro"), false, GoldFont);
    _mineGold = new GoldLabel(std::string("Oro"), false, GoldFont);
    _theirGold = new GoldLabel(std::string("Oro"), false, GoldFont);
    _amount = new AmountField();
    _add = new engine::Button("Agregar  \u25B6");
    _add->SetTooltipText("Pone la cantidad elegida en tu oferta");
    _remove = new engine::Button("\u25C0  Quitar");
    _remove->SetTooltipText("Saca la cantidad elegida de tu oferta");
    for (engine::Button* b : {_add, _remove}) b->SetCustomMinimumSize(MoveSize);
    _goldEdit = new LineEdit();
    _goldEdit->SetPlaceholderText("Oro");
    _goldEdit->SetCustomMinimumSize({GoldEditWidth, 0});
    _goldEdit->SetAlignment(HorizontalAlignment::Center);
    _goldEdit->SetMaxLength(GoldEditChars);
    _goldEdit->SetSelectAllOnFocus(true);
    _goldSet = new engine::Button("Ofrecer");
    _goldSet->SetThemeTypeVariation("ButtonSoft");
    _goldSet->SetCustomMinimumSize(GoldSetSize);
    _confirm = new engine::Button("Confirmar oferta");
    _confirm->SetThemeTypeVariation("ButtonPrimary");
    _accept = new engine::Button("Aceptar");
    _accept->SetThemeTypeVariation("ButtonPrimary");
    _reject = new engine::Button("Rechazar");
    _reject->SetThemeTypeVariation("ButtonDanger");
    for (engine::Button* b : {_confirm, _accept, _reject}) {
        b->SetCustomMinimumSize({0, DecisionHeight});
        b->SetSizeFlagsHorizontal(ExpandFill);
    }
    _cancel = new engine::Button("Cancelar comercio");
    _cancel->SetThemeTypeVariation("ButtonSoft");
    _cancel->SetCustomMinimumSize(CancelSize);
    _chat = new RichTextLabel();
    _chat->SetBbcodeEnabled(true);
    _chat->SetScrollFollowing(true);
    _chat->SetFitContent(false);
    _chat->SetCustomMinimumSize({0, ChatHeight});
    _chat->SetSizeFlagsVertical(ExpandFill);
    _say = new LineEdit();
    _say->SetPlaceholderText("Escribí y Enter…");
    _say->SetMaxLength(SayChars);
}

UserTradeWindow::~UserTradeWindow() {
    // Once _Ready has run, the widgets belong to the tree and deleting them here would free them
    // twice. Before that they have no parent, so a widget newly created in the constructor must
    // also be added to this list.
    if (_laidOut) return;
    for (Node* part : std::initializer_list<Node*>{_bag, _mine, _theirs, _theirTitle, _myFlag, _theirFlag, _myGold, _mineGold,
                                                   _theirGold, _amount, _add, _remove, _goldEdit, _goldSet, _confirm, _accept,
                                                   _reject, _cancel, _chat, _say})
        delete part;
}

void UserTradeWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A second run would add children that already have a parent and connect each signal twice, so
    // that one press would send two requests.
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddThemeConstantOverride("separation", 6);
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", ColumnGap);

    auto* chatPanel = new PanelContainer();
    chatPanel->SetThemeTypeVariation("PanelLeather");
    chatPanel->SetSizeFlagsVertical(ExpandFill);
    chatPanel->AddChild(_chat);
    auto* left = Stack({MorvekTheme::Section("Inventario"), _bag, CommerceWindow::Centered(_myGold), MorvekTheme::Section("Chat"),
                        chatPanel, _say});
    left->SetCustomMinimumSize({BagCell * float(ItemGrid::Columns), 0});
    row->AddChild(left);

    auto* middle = new VBoxContainer();
    middle->AddThemeConstantOverride("separation", 7);
    middle->SetCustomMinimumSize({MiddleWidth, 0});
    middle->AddChild(MorvekTheme::Section("Cantidad"));
    middle->AddChild(CommerceWindow::Centered(_amount));
    // The lambda reads the maximum when it is called, so it follows the selected stack and not the
    // value at the time of layout.
    middle->AddChild(CommerceWindow::QuickAmounts(_amount, [this] { return _amount->Max(); }, true));
    middle->AddChild(CommerceWindow::Centered(_add));
    middle->AddChild(CommerceWindow::Centered(_remove));
    middle->AddChild(MorvekTheme::Divider());
    auto* goldRow = new HBoxContainer();
    goldRow->SetAlignment(BoxContainer::AlignmentMode::Center);
    goldRow->AddThemeConstantOverride("separation", 6);
    goldRow->AddChild(_goldEdit);
    goldRow->AddChild(_goldSet);
    middle->AddChild(goldRow);
    // An empty control that takes the spare height and so pushes the cancel button to the bottom
    // of the column.
    auto* spacer = new Control();
    spacer->SetSizeFlagsVertical(ExpandFill);
    middle->AddChild(spacer);
    middle->AddChild(CommerceWindow::Centered(_cancel));
    row->AddChild(middle);

    // The two offers side by side, each with its decision under it: stacked they would push "Aceptar" below
    // the play area of a small screen.
    auto* offers = new HBoxContainer();
    offers->AddThemeConstantOverride("separation", OfferGap);
    offers->AddChild(Stack({MorvekTheme::Section("Tu oferta"), _mine, Footer(_mineGold, _myFlag), _confirm}));
    auto* decide = new HBoxContainer();
    decide->AddThemeConstantOverride("separation", 8);
    decide->AddChild(_accept);
    decide->AddChild(_reject);
    offers->AddChild(Stack({_theirTitle, _theirs, Footer(_theirGold, _theirFlag), decide}));
    row->AddChild(offers);
    Body()->AddChild(row);

    _bag->SlotSelected.Connect([this](int n) { Pick(true, n); }, this);
    _mine->SlotSelected.Connect([this](int n) { Pick(false, n); }, this);
    // Pick resets the amount to 1, so activating a bag slot offers a single unit.
    _bag->SlotActivated.Connect([this](int n) { Pick(true, n); AddPicked(); }, this);
    _mine->SlotActivated.Connect(
        [this](int n) {
            Pick(false, n);
            // Has to come after Pick, which sets the amount to 1 and, through Refresh, the maximum
            // to this stack's size. With 50 units on offer the value goes to 1 and then 50, so the
            // whole stack is taken back.
            _amount->SetValue(_amount->Max());
            RemovePicked();
        },
        this);
    _theirs->SlotSelected.Connect(
        [this](int) {
            _bag->Select(0);
            _mine->Select(0);
            _bag->QueueRedraw();
            _mine->QueueRedraw();
        },
        this);
    _add->Pressed.Connect([this] { AddPicked(); }, this);
    _remove->Pressed.Connect([this] { RemovePicked(); }, this);
    _amount->ValueChanged.Connect([this](int32_t) { Refresh(); }, this);
    // Enter in the amount field acts on the side picked last: it adds for a bag slot and removes
    // for an offer slot.
    _amount->Submitted.Connect([this] { _fromBag ? AddPicked() : RemovePicked(); }, this);
    _goldSet->Pressed.Connect([this] { OfferGold(); }, this);
    _goldEdit->TextSubmitted.Connect([this](const std::string&) { OfferGold(); }, this);
    _confirm->Pressed.Connect([this] { Act(1); }, this);
    _accept->Pressed.Connect([this] { Act(2); }, this);
    _reject->Pressed.Connect([this] { Act(3); }, this);
    _cancel->Pressed.Connect([this] { Act(3); }, this);
    // Closing the window sends the same action 3 as the reject and cancel buttons. The handler
    // does not hide the window itself.
    CloseRequested.Connect([this] { Act(3); }, this);
    _say->TextSubmitted.Connect([this](const std::string& text) { SendChat(text); }, this);
}

void UserTradeWindow::OpenFor(const std::string& partner) {
    SetTitle("Comercio con " + partner);
    _theirTitle->SetText("Oferta de " + partner);
    // Slot 0 means that nothing is selected. Without this reset a slot picked in the previous
    // trade would still be the target of the buttons.
    _slot = 0;
    _fromBag = true;
    _bag->Select(0);
    _mine->Select(0);
    _bag->QueueRedraw();
    _mine->QueueRedraw();
    _goldEdit->SetText("");
    _say->SetText("");
    // Neither the hash nor the chat length can be negative, so -1 in both fields forces a full
    // redraw on the next visible frame, even if no counter has moved.
    _shown = -1;
    _chatShown = -1;
    if (!Visible()) Open();
}

// The codes follow from the buttons: 1 confirms the own offer, 2 accepts the trade and 3 rejects
// it. Nothing happens while no send function is set.
void UserTradeWindow::Act(uint8_t action) {
    if (_send) _send(Core::Protocol::TradeActionRequest{action});
}

// Keeps one selection across the three grids by clearing the other two. Side and slot are stored
// first because Refresh, which also runs when the amount changes, finds the item through them.
void UserTradeWindow::Pick(bool fromBag, int slot) {
    _fromBag = fromBag;
    _slot = slot;
    (fromBag ? _mine : _bag)->Select(0);
    _theirs->Select(0);
    _mine->QueueRedraw();
    _bag->QueueRedraw();
    _theirs->QueueRedraw();
    _amount->SetValue(1);
    Refresh();
}

ItemSlot UserTradeWindow::Current() const {
    if (_slot == 0) return EmptyItem;
    // The bag grid may show more cells than the inventory has slots; those beyond SlotCount count
    // as empty and are not looked up.
    if (_fromBag) return _slot <= Core::InventoryModel::SlotCount ? _model.InventoryView(_inv, _slot) : EmptyItem;
    return _model.OwnSlot(_slot);
}

void UserTradeWindow::AddPicked() {
    if (!_fromBag || _slot == 0) return;
    // The model has the last word: it returns no request when the offer is not possible, and then
    // nothing is sent.
    if (auto request = _model.OfferItemRequest(_inv, _slot, _amount->Value()); request && _send) _send(*request);
}

void UserTradeWindow::RemovePicked() {
    // The counterpart of AddPicked: each leaves at once if the selection is on the other side, so
    // a slot number is not applied to the wrong grid.
    if (_fromBag || _slot == 0) return;
    if (auto request = _model.RemoveItemRequest(_slot, _amount->Value()); request && _send) _send(*request);
}

void UserTradeWindow::OfferGold() {
    int64_t amount = 0;
    // Dots are removed as thousands separators, so "1.500" is read as 1500. Text that is still not
    // a number counts as 0, and that 0 is passed on to the model like any other amount.
    if (!Str::TryParseInt64(Str::Replace(_goldEdit->Text(), ".", ""), amount)) amount = 0;
    if (auto request = _model.OfferGoldRequest(_purse.Gold(), amount); request && _send) _send(*request);
    _goldEdit->ReleaseFocus();
}

void UserTradeWindow::_Process(double) {
    if (!Visible()) return;
    // Mixes the three counters with different weights: versions 2, 3 and 4 give 62 + 21 + 4 = 87.
    // The purse is included because Refresh shows the player's gold, which the grids do not.
    const int64_t hash = uint32_t(_model.Version() * 31u + _inv.Version() * 7u + _purse.Version());
    if (hash == _shown) return;
    _shown = hash;
    Refresh();
    RefreshChat();
}

void UserTradeWindow::Refresh() {
    _myGold->Set(_purse.Gold());
    _mineGold->Set(_model.OwnGold());
    _theirGold->Set(_model.PartnerGold());
    // Acceptance is tested first because it is the later step; tested second, it would be hidden
    // behind "Confirmada" whenever both hold.
    _myFlag->SetText(_model.PlayerAccepted() ? "Aceptaste" : _model.PlayerConfirmed() ? "Confirmada" : "");
    _theirFlag->SetText(_model.PartnerAccepted() ? "Aceptó" : _model.PartnerConfirmed() ? "Confirmada" : "Sin confirmar");
    _theirFlag->LabelSettings()->SetFontColor(_model.PartnerConfirmed() ? P::Forest : P::InkFaded);
    // Once the picked offer slot is empty, for example after its last unit was removed, the
    // selection is dropped. This comes before Current so that the amount and buttons below already
    // see no item.
    if (!_fromBag && _slot != 0 && ItemRules::IsEmpty(_model.OwnSlot(_slot))) {
        _slot = 0;
        _mine->Select(0);
        _mine->QueueRedraw();
    }
    const ItemSlot item = Current();
    const bool empty = ItemRules::IsEmpty(item);
    // With no item the limit is 1 rather than 0, so the field still has a value it can hold.
    // Otherwise it is the amount in the selected slot as Current gives it.
    _amount->SetMax(empty ? 1 : item.Amount);
    const bool edit = _model.MayEdit();
    // The order of the tests matters: a non-empty item from the bag proves that _slot lies within
    // the inventory, so _inv.Slot is not reached with slot 0 or one past the end. The check uses
    // the real inventory slot, not the view shown in the grid.
    _add->SetDisabled(!(edit && _fromBag && !empty && Core::UserTradeModel::MayTrade(_inv.Slot(_slot))));
    _remove->SetDisabled(!(edit && !_fromBag && !empty));
    _goldEdit->SetEditable(edit);
    _goldSet->SetDisabled(!edit);
    _confirm->SetDisabled(!_model.MayConfirm());
    _confirm->SetText(_model.PlayerConfirmed() ? "Oferta confirmada" : "Confirmar oferta");
    _accept->SetDisabled(!_model.MayAccept());
    _reject->SetDisabled(!_model.Active());
}

// Every BBCode tag starts with "[", so replacing that one character is enough to show typed text
// literally: "[b]hola" becomes "[lb]b]hola" and is displayed as it was typed.
std::string UserTradeWindow::Escape(const std::string& text) { return Str::Replace(text, "[", "[lb]"); }

void UserTradeWindow::RefreshChat() {
    const auto& chat = _model.Chat();
    const int64_t n = int64_t(chat.size());
    // The length shows whether lines were added, but only below FullChat. From there on an equal
    // length no longer counts as unchanged, and the text is rebuilt on each call; _Process limits
    // those calls to frames where a counter moved.
    if (n == _chatShown && size_t(n) < FullChat) return;
    _chatShown = n;
    // Worked out once, on the first call. ToHtml(false) leaves out the alpha part, and the "#" is
    // added where the tag is built.
    static const std::string senderColour = P::GoldHi.ToHtml(false), systemColour = P::InkSoft.ToHtml(false);
    std::string text;
    for (const auto& entry : chat) {
        // A line without a sender is a system message, shown in italics behind "> ". Names are
        // escaped as well as texts, since both end up inside markup.
        if (!entry.Sender.empty())
            text += "[color=#" + senderColour + "]" + Escape(entry.Sender) + ":[/color] " + Escape(entry.Text) + "\n";
        else
            text += "[color=#" + systemColour + "][i]> " + Escape(entry.Text) + "[/i][/color]\n";
    }
    _chat->SetText(text);
}

void UserTradeWindow::SendChat(const std::string& typed) {
    // Text made only of spaces is trimmed to nothing and not sent, but the field is cleared in
    // either case.
    const std::string text = Str::Trim(typed);
    if (!text.empty() && _send) _send(Core::Protocol::TradeChatRequest{text});
    _say->SetText("");
}

Control* UserTradeWindow::BagTip(int n) const {
    // Reads the inventory itself and not the view in the grid, so the tip sets the units held
    // beside those on offer: 10 held with 3 offered reads "Tenés 10 · en la oferta 3". The value
    // is that of the full stack. An empty slot gives nullptr.
    const ItemSlot& item = _inv.Slot(n);
    if (ItemRules::IsEmpty(item)) return nullptr;
    std::optional<std::string> note;
    if (item.Equipped) note = "Desequipalo para ofrecerlo.";
    return ItemTooltip::Build(_gfx, item, {{"Un mercader paga", ItemRules::SellValue(item, item.Amount), std::nullopt}}, note,
                              "Tenés " + MorvekTheme::Money(item.Amount) + " · en la oferta " +
                                  MorvekTheme::Money(_model.OfferedUnits(_inv, n)));
}

// Serves both offers; own only decides whether the hint about double-clicking is added, since the
// partner's grid has no handler for activation.
Control* UserTradeWindow::OfferTip(const ItemSlot& item, bool own) const {
    if (ItemRules::IsEmpty(item)) return nullptr;
    return ItemTooltip::Build(_gfx, item, {{"Un mercader paga", ItemRules::SellValue(item, item.Amount), std::nullopt}},
                              own ? std::optional<std::string>("Doble click: sacarlo de la oferta.") : std::nullopt);
}

} // namespace Morvek::UI
