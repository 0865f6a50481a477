#include "UI/Windows/CommerceWindow.h"

#include <algorithm>

#include "Core/Models/ItemRules.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/GoldLabel.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/ItemTooltip.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/scene/gui/FlowContainer.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::ItemRules;
using Core::Protocol::ItemSlot;
using P = MorvekTheme::Palette;

namespace {
constexpr int QuickValues[] = {100, 200, 300, 500, 1000};
constexpr Vector2 QuickSize{52, 30}, QuickWideSize{62, 30};
constexpr float QuickFlowWidth = 210;
constexpr float PickedHeight = 28;
constexpr int PickedFont = 18, GoldFont = 15;
const ItemSlot EmptyItem{};
} // namespace

CommerceWindow::CommerceWindow(const Core::CommerceModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                               const Core::Data::GfxTable& gfx)
    : ParchmentWindow("Comercio"), _model(model), _inv(inv), _purse(purse), _gfx(gfx) {
    _shop = new ItemGrid(gfx, [this](int n) -> const ItemSlot& { return _model.Slot(n); }, [this] { return int64_t(_model.Version()); });
    _shop->PriceOf = [this](int n) -> std::optional<std::string> {
        if (ItemRules::IsEmpty(_model.Slot(n))) return std::nullopt;
        return MorvekTheme::Money(_model.UnitPrice(n));
    };
    _shop->TooltipOf = [this](int n) { return ShopTip(n); };
    _bag = new ItemGrid(gfx, [this](int n) -> const ItemSlot& { return _inv.Slot(n); },
                        [this] { return int64_t(uint32_t(_inv.Version() * 7919u + _model.Version())); });
    _bag->SetRows(BagRows);
    _bag->PriceOf = [this](int n) -> std::optional<std::string> {
        const ItemSlot& item = _inv.Slot(n);
        if (ItemRules::IsEmpty(item) || !_model.Buys(item)) return std::nullopt;
        return MorvekTheme::Money(ItemRules::SellValue(item, 1));
    };
    _bag->TooltipOf = [this](int n) { return BagTip(n); };
    _shopTitle = new SectionRibbon("Mercancía");
    _total = new GoldLabel(std::string("Total"), false, GoldFont);
    _gold = new GoldLabel(std::string("Tu oro"), false, GoldFont);
    _amount = new AmountField();
    _picked = new engine::Label();
    _picked->SetHorizontalAlignment(HorizontalAlignment::Center);
    _picked->SetVerticalAlignment(VerticalAlignment::Center);
    _picked->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    _picked->SetClipText(true);
    _picked->SetCustomMinimumSize({0, PickedHeight});
    _picked->SetMouseFilter(MouseFilterEnum::Ignore);
    _picked->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Heading(), PickedFont, P::GoldHi));
    _buy = new engine::Button("Comprar");
    _buy->SetThemeTypeVariation("ButtonPrimary");
    _sell = new engine::Button("Vender");
    for (engine::Button* b : {_buy, _sell}) {
        b->SetCustomMinimumSize({ActionWidth, ActionHeight});
        b->SetSizeFlagsHorizontal(0);
        b->SetFocusMode(FocusModeEnum::None);
    }
}

CommerceWindow::~CommerceWindow() {
    if (_laidOut) return;
    for (Node* part : std::initializer_list<Node*>{_shop, _bag, _shopTitle, _total, _gold, _amount, _picked, _buy, _sell}) delete part;
}

void CommerceWindow::_Ready() {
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
    scroll->SetCustomMinimumSize({0, ShopScrollHeight});
    scroll->AddChild(_shop);
    _shop->SetMouseFilter(MouseFilterEnum::Pass);
    left->AddChild(Column(_shopTitle, scroll));
    left->AddChild(_buy);
    auto* totalBox = new Control();
    totalBox->SetCustomMinimumSize(TotalBox);
    totalBox->SetClipContents(true);
    totalBox->SetMouseFilter(MouseFilterEnum::Ignore);
    auto* totalCentre = new CenterContainer();
    totalCentre->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    totalCentre->AddChild(_total);
    totalBox->AddChild(totalCentre);
    left->AddChild(totalBox);
    columns->AddChild(left);
    auto* right = new VBoxContainer();
    right->AddChild(Column(MorvekTheme::Section("Tu bolsa"), _bag));
    right->AddChild(_sell);
    right->AddChild(Centered(_gold));
    columns->AddChild(right);
    Body()->AddChild(columns);
    Body()->AddChild(_picked);
    Body()->AddChild(MorvekTheme::Divider());
    auto* amounts = new HBoxContainer();
    amounts->SetAlignment(BoxContainer::AlignmentMode::Center);
    amounts->AddThemeConstantOverride("separation", 14);
    amounts->AddChild(_amount);
    amounts->AddChild(QuickAmounts(_amount, [this] { return _amount->Max(); }, false));
    Body()->AddChild(amounts);

    _shop->SlotSelected.Connect([this](int n) { Pick(true, n); }, this);
    _bag->SlotSelected.Connect([this](int n) { Pick(false, n); }, this);
    _shop->SlotActivated.Connect([this](int n) { Pick(true, n); Execute(); }, this);
    _bag->SlotActivated.Connect([this](int n) { Pick(false, n); Execute(); }, this);
    _amount->ValueChanged.Connect([this](int32_t) { Refresh(); }, this);
    _amount->Submitted.Connect([this] { Execute(); }, this);
    _buy->Pressed.Connect([this] { if (_buying) Execute(); }, this);
    _sell->Pressed.Connect([this] { if (!_buying) Execute(); }, this);
    CloseRequested.Connect([this] { if (_send) _send(Core::CommerceModel::EndRequest()); }, this);
}

void CommerceWindow::OpenFor(const std::string& npcName) {
    SetTitle("Comercio · " + npcName);
    _shopTitle->SetText("Mercancía de " + npcName);
    _slot = 0;
    _shop->Select(0);
    _bag->Select(0);
    _shop->QueueRedraw();
    _bag->QueueRedraw();
    Refresh();
    if (!Visible()) Open();
}

void CommerceWindow::Pick(bool buying, int slot) {
    _buying = buying;
    _slot = slot;
    (buying ? _bag : _shop)->Select(0);
    (buying ? _bag : _shop)->QueueRedraw();
    _amount->SetValue(1);
    Refresh();
}

const ItemSlot& CommerceWindow::Current() const {
    if (_buying) return _slot >= 1 && _slot <= Core::CommerceModel::SlotCount ? _model.Slot(_slot) : EmptyItem;
    return _slot >= 1 && _slot <= Core::InventoryModel::SlotCount ? _inv.Slot(_slot) : EmptyItem;
}

void CommerceWindow::_Process(double) {
    if (!Visible()) return;
    const int64_t hash = uint32_t(_model.Version() * 31u + _inv.Version() * 7u + _purse.Version());
    if (hash == _shown) return;
    _shown = hash;
    Refresh();
}

void CommerceWindow::Refresh() {
    _gold->Set(_purse.Gold());
    const ItemSlot& item = Current();
    const bool empty = ItemRules::IsEmpty(item);
    _picked->SetText(empty ? "" : item.Name);
    if (empty) {
        _total->SetModulate(Color(1, 1, 1, 0));
        _buy->SetDisabled(true);
        _sell->SetDisabled(true);
        _amount->SetMax(1);
        return;
    }
    _total->SetModulate(Color(1, 1, 1, 1));
    _amount->SetMax(item.Amount);
    const int32_t v = _amount->Value();
    if (_buying) {
        const int64_t cost = _model.Cost(_slot, v);
        const bool shortOfGold = int64_t(_purse.Gold()) < cost;
        _total->Set(cost, shortOfGold ? P::Blood : P::Ink);
        _buy->SetDisabled(shortOfGold);
        _sell->SetDisabled(true);
    } else {
        const bool ok = _model.Buys(item);
        _total->Set(ItemRules::SellValue(item, v), ok ? P::Forest : P::InkFaded);
        _sell->SetDisabled(!ok);
        _buy->SetDisabled(true);
    }
}

void CommerceWindow::Execute() {
    if (_slot == 0 || !_send) return;
    const int32_t v = _amount->Value();
    if (_buying) {
        auto request = _model.BuyRequest(_slot, v);
        if (!request || _model.Cost(_slot, v) > int64_t(_purse.Gold())) return;
        _send(*request);
    } else if (auto request = _model.SellRequest(_inv, _slot, v)) {
        _send(*request);
    }
}

Control* CommerceWindow::ShopTip(int n) const {
    const ItemSlot& item = _model.Slot(n);
    if (ItemRules::IsEmpty(item)) return nullptr;
    const int64_t price = _model.UnitPrice(n);
    const auto note = Notes(item.Unusable ? std::optional(UnusableNote(item)) : std::nullopt,
                            int64_t(_purse.Gold()) < price ? std::optional<std::string>("No te alcanza el oro.") : std::nullopt);
    return ItemTooltip::Build(_gfx, item, {{"Precio unitario", price, std::nullopt}}, note,
                              "Disponibles: " + MorvekTheme::Money(item.Amount));
}

Control* CommerceWindow::BagTip(int n) const {
    const ItemSlot& item = _inv.Slot(n);
    if (ItemRules::IsEmpty(item)) return nullptr;
    std::optional<std::string> sellNote;
    std::vector<ItemTooltip::CostLine> prices;
    if (_model.Buys(item)) {
        if (item.Value == 0) sellNote = "No vale nada para el mercader.";
        else if (ItemRules::IsWorn(item)) sellNote = "Gastado: el mercader lo paga según el uso que le queda.";
        prices.push_back({"Te paga", ItemRules::SellValue(item, 1), P::Forest});
        prices.push_back({"Por todo", ItemRules::SellValue(item, item.Amount), std::nullopt});
    } else {
        sellNote = item.Equipped ? "Desequipalo para venderlo." : "Este mercader no compra esto.";
    }
    const auto note = Notes(item.Unusable ? std::optional(UnusableNote(item)) : std::nullopt, sellNote);
    return ItemTooltip::Build(_gfx, item, prices, note, "Tenés " + MorvekTheme::Money(item.Amount));
}

std::optional<std::string> CommerceWindow::Notes(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a && b) return *a + "\n" + *b;
    return a ? a : b;
}

VBoxContainer* CommerceWindow::Column(Control* header, Control* content) {
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 6);
    box->AddChild(header);
    box->AddChild(content);
    return box;
}

Control* CommerceWindow::Centered(Control* control) {
    auto* box = new CenterContainer();
    box->AddChild(control);
    return box;
}

Control* CommerceWindow::QuickAmounts(AmountField* field, std::function<int32_t()> max, bool wrap) {
    Container* row;
    if (wrap) {
        auto* flow = new HFlowContainer();
        flow->SetAlignment(FlowContainer::AlignmentMode::Center);
        flow->SetCustomMinimumSize({QuickFlowWidth, 0});
        row = flow;
    } else {
        auto* box = new HBoxContainer();
        box->SetAlignment(BoxContainer::AlignmentMode::Center);
        row = box;
    }
    for (const char* name : {"h_separation", "v_separation", "separation"}) row->AddThemeConstantOverride(name, 4);
    for (int amount : QuickValues) {
        auto* b = new engine::Button(std::to_string(amount));
        b->SetThemeTypeVariation("ButtonSoft");
        b->SetCustomMinimumSize(amount >= 1000 ? QuickWideSize : QuickSize);
        b->SetFocusMode(FocusModeEnum::None);
        b->SetTooltipText(std::to_string(amount) + " (o lo máximo posible)");
        b->Pressed.Connect(
            [field, max, amount] {
                const int32_t most = std::max<int32_t>(max(), 1);
                field->SetValue(std::min(amount, most));
            },
            b);
        row->AddChild(b);
    }
    return row;
}

std::string CommerceWindow::UnusableNote(const ItemSlot& item) {
    return item.Kind == 24 ? "Tu clase no puede aprender este hechizo." : "No puedes usarlo.";
}

} // namespace Morvek::UI
