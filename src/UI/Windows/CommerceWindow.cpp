/*
 * Prices goods and sends buy or sell requests to the merchant. The base class holds the picked
 * slot and the amount; it calls Refresh when they or the models change, and Execute when the
 * player confirms. Refresh turns the pick into a total and button states, and Execute turns it
 * into a request. Bag, shop and purse are only read here, so a trade becomes visible once the
 * models change.
 */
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

// The grids read the models through references, so the models must outlive the window. The bag
// grid's version also covers the shop, because its prices depend on what this merchant buys. The
// factor keeps changes in the two apart: versions 1 and 2 give 7921, while 2 and 1 give 15839.
CommerceWindow::CommerceWindow(const Core::CommerceModel& model, const Core::InventoryModel& inv, const Core::PurseModel& purse,
                               const Core::Data::GfxTable& gfx)
    : CounterWindow("Comercio", inv, Core::CommerceModel::SlotCount,
                    new ItemGrid(gfx, [&model](int n) -> const ItemSlot& { return model.Slot(n); }, [&model] { return int64_t(model.Version()); }),
                    new ItemGrid(gfx, [&inv](int n) -> const ItemSlot& { return inv.Slot(n); },
                                 [&inv, &model] { return int64_t(uint32_t(inv.Version() * 7919u + model.Version())); })),
      _model(model), _purse(purse), _gfx(gfx) {
    _counter->PriceOf = [this](int n) -> std::optional<std::string> {
        if (ItemRules::IsEmpty(_model.Slot(n))) return std::nullopt;
        return MorvekTheme::Money(_model.UnitPrice(n));
    };
    _counter->TooltipOf = [this](int n) { return ShopTip(n); };
    // Only items this merchant buys carry a price in the bag, and it is the value of a single
    // unit, not of the stack.
    _bag->PriceOf = [this](int n) -> std::optional<std::string> {
        const ItemSlot& item = _inv.Slot(n);
        if (ItemRules::IsEmpty(item) || !_model.Buys(item)) return std::nullopt;
        return MorvekTheme::Money(ItemRules::SellValue(item, 1));
    };
    _bag->TooltipOf = [this](int n) { return BagTip(n); };
    _shopTitle = new SectionRibbon("Mercancía");
    _total = new GoldLabel(std::string("Total"), false, GoldFont);
    _gold = new GoldLabel(std::string("Tu oro"), false, GoldFont);
    _picked = new engine::Label();
    _picked->SetHorizontalAlignment(HorizontalAlignment::Center);
    _picked->SetVerticalAlignment(VerticalAlignment::Center);
    _picked->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    // With clipping, the ellipsis and no minimum width, a long item name is shortened instead of
    // widening the window.
    _picked->SetClipText(true);
    _picked->SetCustomMinimumSize({0, PickedHeight});
    _picked->SetMouseFilter(MouseFilterEnum::Ignore);
    _picked->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Heading(), PickedFont, P::GoldHi));
    _buy = ActionButton("Comprar", true);
    _sell = ActionButton("Vender", false);
}

CommerceWindow::~CommerceWindow() {
    // Before LayOut these parts have no parent; the base destructor frees its own grids and amount
    // field under the same condition.
    if (LaidOut()) return;
    for (Node* part : std::initializer_list<Node*>{_shopTitle, _total, _gold, _picked, _buy, _sell}) delete part;
}

void CommerceWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (LaidOut()) return;
    // The total sits in a box that clips, so a very long number is cut off instead of running over
    // its neighbours.
    auto* totalBox = new Control();
    totalBox->SetCustomMinimumSize(TotalBox);
    totalBox->SetClipContents(true);
    totalBox->SetMouseFilter(MouseFilterEnum::Ignore);
    auto* totalCentre = new CenterContainer();
    totalCentre->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    totalCentre->AddChild(_total);
    totalBox->AddChild(totalCentre);
    LayOut(_shopTitle, _buy, totalBox, _sell, Centered(_gold), _picked);
    // Closing only asks the server to end the shop; the window isn't closed here.
    CloseRequested.Connect([this] { if (_send) _send(Core::CommerceModel::EndRequest()); }, this);
}

void CommerceWindow::OpenFor(const std::string& npcName) {
    SetTitle("Comercio · " + npcName);
    _shopTitle->SetText("Mercancía de " + npcName);
    // The old pick goes before Refresh, so a slot chosen at another merchant is not priced against
    // this one's goods. If the shop is already open, only its contents and titles are renewed.
    ClearPick();
    Refresh();
    if (!Visible()) Open();
}

void CommerceWindow::Refresh() {
    _gold->Set(_purse.Gold());
    const ItemSlot& item = Current();
    const bool empty = ItemRules::IsEmpty(item);
    _picked->SetText(empty ? "" : item.Name);
    if (empty) {
        // Made transparent rather than hidden, so the total keeps its place in the layout.
        _total->SetModulate(Color(1, 1, 1, 0));
        _buy->SetDisabled(true);
        _sell->SetDisabled(true);
        _amount->SetMax(1);
        return;
    }
    _total->SetModulate(Color(1, 1, 1, 1));
    // The limit follows the stack before the amount is read, so the total is worked out from the
    // amount that stands under the new limit.
    _amount->SetMax(item.Amount);
    const int32_t v = _amount->Value();
    if (_onCounter) {
        const int64_t cost = _model.Cost(_slot, v);
        // Gold is widened to 64 bits to compare with the cost. A cost of 1500 against 1200 gold
        // turns the total red and disables buying; exactly 1500 gold is enough.
        const bool shortOfGold = int64_t(_purse.Gold()) < cost;
        _total->Set(cost, shortOfGold ? P::Blood : P::Ink);
        _buy->SetDisabled(shortOfGold);
        _sell->SetDisabled(true);
    } else {
        // An item the merchant refuses still shows its value, but faded and with selling disabled.
        const bool ok = _model.Buys(item);
        _total->Set(ItemRules::SellValue(item, v), ok ? P::Forest : P::InkFaded);
        _sell->SetDisabled(!ok);
        _buy->SetDisabled(true);
    }
}

// Does nothing without a picked slot or a send function. The model may also refuse to form a
// request, and then nothing is sent.
void CommerceWindow::Execute() {
    if (_slot == 0 || !_send) return;
    const int32_t v = _amount->Value();
    if (_onCounter) {
        auto request = _model.BuyRequest(_slot, v);
        // The gold is compared again because activating a slot or submitting the amount gets here
        // without passing through the disabled buy button.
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
    // The gold warning concerns one unit, whatever amount is currently chosen.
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
    // Being worthless takes precedence over being worn. The two prices are for one unit and for
    // the whole stack; a refused item gets no prices, only the reason, with being equipped named
    // first.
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

// Two notes are joined on separate lines, one is returned alone, and with neither the result is
// empty.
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

// The buttons keep the raw field pointer, so the field must live as long as they do. The limit is
// a function because it is asked at each click and may have changed since the row was built.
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
    // The flow container reads the first two names and the box the last, so setting all three
    // covers either kind of row.
    for (const char* name : {"h_separation", "v_separation", "separation"}) row->AddThemeConstantOverride(name, 4);
    for (int amount : QuickValues) {
        auto* b = new engine::Button(std::to_string(amount));
        b->SetThemeTypeVariation("ButtonSoft");
        b->SetCustomMinimumSize(amount >= 1000 ? QuickWideSize : QuickSize);
        b->SetFocusMode(FocusModeEnum::None);
        b->SetTooltipText(std::to_string(amount) + " (o lo máximo posible)");
        b->Pressed.Connect(
            [field, max, amount] {
                // A limit below 1 counts as 1. With a limit of 320, the 500 button sets 320 and
                // the 200 button sets 200; with 0, each sets 1.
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
