/*
 * Provides the common half of windows that trade between a counter and the player's bag. A derived
 * class supplies the grids and action buttons and calls LayOut from its _Ready, which wires all
 * input into PickSlot, Refresh and Execute. One pick is shared by both grids: _onCounter names the
 * side and _slot the place, counted from 1, with 0 for none. _Process also refreshes when the
 * derived class's version hash changes.
 */
#include "UI/Windows/CounterWindow.h"

#include "UI/Kit/AmountField.h"
#include "UI/Kit/ItemGrid.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/CommerceWindow.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

using Core::Protocol::ItemSlot;

namespace {
const ItemSlot EmptyItem{};
}

CounterWindow::CounterWindow(const std::string& title, const Core::InventoryModel& inv, int counterSlots, ItemGrid* counter, ItemGrid* bag)
    : ParchmentWindow(title), _inv(inv), _counter(counter), _bag(bag), _amount(new AmountField()), _counterSlots(counterSlots) {
    _bag->SetRows(BagRows);
}

CounterWindow::~CounterWindow() {
    // The window owns the grids passed to its constructor; once laid out, the tree frees them.
    if (_laidOut) return;
    delete _counter;
    delete _bag;
    delete _amount;
}

engine::Button* CounterWindow::ActionButton(const std::string& text, bool primary) {
    auto* b = new engine::Button(text);
    if (primary) b->SetThemeTypeVariation("ButtonPrimary");
    b->SetCustomMinimumSize({ActionWidth, ActionHeight});
    b->SetSizeFlagsHorizontal(0);
    // Without focus, a click on the button doesn't take the keyboard away from the amount field.
    b->SetFocusMode(FocusModeEnum::None);
    return b;
}

void CounterWindow::LayOut(Control* counterHeader, engine::Button* counterAction, Control* counterFoot, engine::Button* bagAction,
                           Control* bagFoot, Control* between) {
    _laidOut = true;
    Body()->AddThemeConstantOverride("separation", 10);
    auto* columns = new HBoxContainer();
    columns->AddThemeConstantOverride("separation", 24);
    auto* left = new VBoxContainer();
    auto* scroll = new ScrollContainer();
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    scroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Auto);
    scroll->SetCustomMinimumSize({0, CounterScrollHeight});
    scroll->AddChild(_counter);
    // Pass lets wheel events the grid leaves unhandled reach the scroll container around it.
    _counter->SetMouseFilter(MouseFilterEnum::Pass);
    left->AddChild(CommerceWindow::Column(counterHeader, scroll));
    left->AddChild(counterAction);
    left->AddChild(counterFoot);
    columns->AddChild(left);
    auto* right = new VBoxContainer();
    right->AddChild(CommerceWindow::Column(MorvekTheme::Section("Tu bolsa"), _bag));
    right->AddChild(bagAction);
    right->AddChild(bagFoot);
    columns->AddChild(right);
    Body()->AddChild(columns);
    if (between) Body()->AddChild(between);
    Body()->AddChild(MorvekTheme::Divider());
    auto* amounts = new HBoxContainer();
    amounts->SetAlignment(BoxContainer::AlignmentMode::Center);
    amounts->AddThemeConstantOverride("separation", 14);
    amounts->AddChild(_amount);
    amounts->AddChild(CommerceWindow::QuickAmounts(_amount, [this] { return _amount->Max(); }, false));
    Body()->AddChild(amounts);

    _counter->SlotSelected.Connect([this](int n) { PickSlot(true, n); }, this);
    _bag->SlotSelected.Connect([this](int n) { PickSlot(false, n); }, this);
    // Activating a slot picks it first, which resets the amount to 1, so it trades a single unit.
    _counter->SlotActivated.Connect([this](int n) { PickSlot(true, n); Execute(); }, this);
    _bag->SlotActivated.Connect([this](int n) { PickSlot(false, n); Execute(); }, this);
    _amount->ValueChanged.Connect([this](int32_t) { Refresh(); }, this);
    _amount->Submitted.Connect([this] { Execute(); }, this);
    // Each button acts only on a pick from its own side, so a bag slot number can't be used on the
    // counter.
    counterAction->Pressed.Connect([this] { if (_onCounter) Execute(); }, this);
    bagAction->Pressed.Connect([this] { if (!_onCounter) Execute(); }, this);
}

void CounterWindow::PickSlot(bool onCounter, int slot) {
    _onCounter = onCounter;
    _slot = slot;
    ItemGrid* other = onCounter ? _bag : _counter;
    other->Select(0);
    other->QueueRedraw();
    // Side and slot are stored first because a change of value runs Refresh, which reads them. The
    // explicit Refresh covers an amount that was already 1.
    _amount->SetValue(1);
    Refresh();
}

// Leaves _onCounter and the totals alone, so the caller refreshes afterwards.
void CounterWindow::ClearPick() {
    _slot = 0;
    for (ItemGrid* g : {_counter, _bag}) {
        g->Select(0);
        g->QueueRedraw();
    }
}

// Out-of-range slots give the shared empty item, so the returned reference is valid even with no
// pick. With 35 counter slots, 0 and 36 both give it.
const ItemSlot& CounterWindow::Current() const {
    if (_onCounter) return _slot >= 1 && _slot <= _counterSlots ? CounterSlot(_slot) : EmptyItem;
    return _slot >= 1 && _slot <= Core::InventoryModel::SlotCount ? _inv.Slot(_slot) : EmptyItem;
}

void CounterWindow::_Process(double) {
    // The hash isn't recorded while hidden, so changes made meanwhile are picked up on the first
    // visible frame.
    if (!Visible()) return;
    const int64_t hash = VersionHash();
    if (hash == _shown) return;
    _shown = hash;
    Refresh();
}

} // namespace Morvek::UI
