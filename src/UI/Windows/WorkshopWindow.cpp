/*
 * Lists the recipes that pass the tab, search and can-make filters, shows one in detail and sends
 * requests to craft it. _Process compares model and bag versions with the last ones shown and
 * rebuilds only on a change; the filter controls call Refresh directly. Refresh rebuilds the rows,
 * settles the selection and ends in ShowDetail, which relies on those rows. The selection is kept
 * as a recipe id and looked up at each use, so it survives rebuilds. Crafting counts are worked
 * out from the bag at the moment of the click.
 */
#include "UI/Windows/WorkshopWindow.h"

#include <algorithm>

#include "Core/Models/NumberFormat.h"
#include "UI/ItemIconBox.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/TextTab.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/MaterialLine.h"
#include "UI/Windows/ListRebuild.h"
#include "UI/Windows/RecipeRow.h"
#include "engine/core/Object.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Input.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::WorkshopModel;
using Core::Protocol::WorkRecipe;
using P = MorvekTheme::Palette;

namespace {
constexpr float SearchWidth = 372, EmptyWidth = 342, PlaceholderWidth = 300, NameWidth = 224, ReasonWidth = 286;
constexpr int ItalicSize = 14, UnsafeSize = 13, NameSize = 17, KindSize = 12, NeedsSize = 13, ReasonSize = 13;
constexpr int EmptyTopMargin = 40;

engine::Label* Styled(const std::string& text, const Ref<Font>& font, int size, Color colour, int outline = 0) {
    auto* l = new engine::Label(text);
    l->SetLabelSettings(MorvekTheme::Label(font, size, colour, outline));
    return l;
}

// Wrapping needs a set width to break lines against; the height of 0 lets the label grow with its
// text.
engine::Label* ItalicNote(const std::string& text, float width) {
    auto* l = Styled(text, MorvekTheme::Fonts::Italic(), ItalicSize, P::InkSoft);
    l->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    l->SetCustomMinimumSize({width, 0});
    l->SetHorizontalAlignment(HorizontalAlignment::Center);
    return l;
}

// Searching backwards from position 0 can match only at index 0, so this tests the prefix without
// scanning the rest of the text.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }
} // namespace

// Creates the controls but connects no signals and leaves the main layout to _Ready. The list goes
// into its scroll container at once.
WorkshopWindow::WorkshopWindow(const WorkshopModel& model, const Core::InventoryModel& inv, const Core::Data::GfxTable& gfx,
                               const Core::Data::WorkCatalog& work)
    : ParchmentWindow("Mesa de trabajo"), _model(model), _inv(inv), _gfx(gfx), _work(work) {
    _tabs = new HFlowContainer();
    _tabs->AddThemeConstantOverride("h_separation", 8);
    _tabs->AddThemeConstantOverride("v_separation", 2);
    _search = new LineEdit();
    _search->SetPlaceholderText("Buscar receta…");
    _search->SetClearButtonEnabled(true);
    _search->SetCustomMinimumSize({SearchWidth, 0});
    _onlyCan = new CheckBox();
    _onlyCan->SetText("Puedo fabricar");
    _onlyCan->SetFocusMode(FocusModeEnum::None);
    _onlyCan->SetTooltipText("Solo lo que tu Trabajo y tu inventario permiten");
    _onlyCan->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    _unsafe = Styled("Acá no es zona segura: solo se fabrica en las ciudades.", MorvekTheme::Fonts::Italic(), UnsafeSize, P::Blood);
    _unsafe->Hide();
    _unsafe->SetHorizontalAlignment(HorizontalAlignment::Right);
    _unsafe->SetSizeFlagsHorizontal(ExpandFill);
    _list = new VBoxContainer();
    _list->SetSizeFlagsHorizontal(ExpandFill);
    _list->AddThemeConstantOverride("separation", 5);
    _scroll = new ScrollContainer();
    _scroll->SetCustomMinimumSize(ListSize);
    _scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    // With no fill or expand flag, the list keeps its set height instead of stretching with the
    // row.
    _scroll->SetSizeFlagsVertical(0);
    _scroll->AddChild(_list);
    _empty = ItalicNote("", EmptyWidth);
    _pane = new PanelContainer();
    _pane->SetThemeTypeVariation("PanelLeather");
    _pane->SetCustomMinimumSize(PaneSize);
    _pane->SetSizeFlagsVertical(0);
    _detail = new VBoxContainer();
    _detail->SetSizeFlagsVertical(ExpandFill);
    _detail->AddThemeConstantOverride("separation", 8);
    _placeholder = ItalicNote("Elegí una receta de la lista.", PlaceholderWidth);
    _placeholder->SetVerticalAlignment(VerticalAlignment::Center);
    _placeholder->SetSizeFlagsVertical(ExpandFill);
    _icon = new ItemIconBox(gfx);
    _icon->SetCustomMinimumSize(ItemIconBox::DefaultSize);
    // Lets the icon receive the mouse for its tooltip while still passing events on to its parent.
    _icon->SetMouseFilter(MouseFilterEnum::Pass);
    _name = Styled("", MorvekTheme::Fonts::Heading(), NameSize, P::GoldHi, 3);
    _name->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _name->SetCustomMinimumSize({NameWidth, 0});
    _name->SetSizeFlagsHorizontal(ExpandFill);
    _kind = Styled("", MorvekTheme::Fonts::Caps(), KindSize, P::InkSoft);
    _needs = new engine::Label();
    _mats = new VBoxContainer();
    _mats->AddThemeConstantOverride("separation", 4);
    _why = new VBoxContainer();
    _why->AddThemeConstantOverride("separation", 2);
    _amount = new AmountField();
    _make = new engine::Button("Fabricar");
    _make->SetThemeTypeVariation("ButtonPrimary");
    _make->SetCustomMinimumSize(MakeSize);
    _make->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    _makeAll = new engine::Button("Fabricar ×1");
    _makeAll->SetCustomMinimumSize(MakeAllSize);
    _makeAll->SetTooltipText("Fabricar todo lo que alcanzan tus materiales");
    _makeAll->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    _body = new VBoxContainer();
    _body->SetSizeFlagsVertical(ExpandFill);
    _body->AddThemeConstantOverride("separation", 7);
}

WorkshopWindow::~WorkshopWindow() {
    // The message label belongs to the window, inside the list or not.
    if (_empty->GetParent()) _empty->GetParent()->RemoveChild(_empty);
    // Detached first because a parent frees its children, which would delete this label a second
    // time.
    delete _empty;
    // After _Ready these parts are in the window's tree and are freed with it, so deleting them
    // here as well would free them twice.
    if (_ready) return;
    for (Node* part : std::initializer_list<Node*>{_tabs, _search, _onlyCan, _unsafe, _scroll, _pane, _placeholder, _icon, _name, _kind,
                                                   _needs, _mats, _why, _amount, _make, _makeAll, _body})
        delete part;
}

void WorkshopWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_ready) return;
    // Refresh does nothing until this is set. It also keeps a second _Ready from adding the parts
    // and connecting the signals again.
    _ready = true;
    Body()->AddThemeConstantOverride("separation", 10);
    Body()->AddChild(_tabs);
    auto* searchRow = new HBoxContainer();
    searchRow->AddThemeConstantOverride("separation", 14);
    searchRow->AddChild(_search);
    searchRow->AddChild(_onlyCan);
    searchRow->AddChild(_unsafe);
    Body()->AddChild(searchRow);
    auto* main = new HBoxContainer();
    main->AddThemeConstantOverride("separation", 14);
    main->AddChild(_scroll);
    main->AddChild(_pane);
    auto* margins = new MarginContainer();
    margins->AddThemeConstantOverride("margin_left", 16);
    margins->AddThemeConstantOverride("margin_right", 16);
    margins->AddThemeConstantOverride("margin_top", 14);
    margins->AddThemeConstantOverride("margin_bottom", 14);
    margins->AddChild(_detail);
    _pane->AddChild(margins);
    // The recipe body and the placeholder share this box, and ShowDetail makes exactly one of them
    // visible.
    _detail->AddChild(_body);
    _detail->AddChild(_placeholder);
    auto* header = new HBoxContainer();
    header->AddThemeConstantOverride("separation", 12);
    header->AddChild(_icon);
    auto* titles = new VBoxContainer();
    titles->SetSizeFlagsHorizontal(ExpandFill);
    titles->SetAlignment(BoxContainer::AlignmentMode::Center);
    titles->AddThemeConstantOverride("separation", 2);
    titles->AddChild(_name);
    titles->AddChild(_kind);
    titles->AddChild(_needs);
    header->AddChild(titles);
    _body->AddChild(header);
    _body->AddChild(MorvekTheme::Divider());
    _body->AddChild(Styled("Materiales por unidad", MorvekTheme::Fonts::Caps(), KindSize, P::InkSoft));
    _body->AddChild(_mats);
    _body->AddChild(_why);
    // An empty control that takes up the spare height, which holds the amount field and the
    // buttons at the bottom of the pane however many materials are listed.
    auto* push = new Control();
    push->SetSizeFlagsVertical(ExpandFill);
    _body->AddChild(push);
    _body->AddChild(_amount);
    auto* buttons = new HBoxContainer();
    buttons->AddThemeConstantOverride("separation", 8);
    buttons->AddChild(_make);
    buttons->AddChild(_makeAll);
    _body->AddChild(buttons);
    Body()->AddChild(main);

    _search->TextChanged.Connect([this](const std::string&) { Refresh(); }, this);
    _onlyCan->Toggled.Connect([this](bool) { Refresh(); }, this);
    _make->Pressed.Connect([this] { Make(_amount->Value()); }, this);
    _amount->Submitted.Connect([this] { Make(_amount->Value()); }, this);
    _makeAll->Pressed.Connect(
        [this] {
            // The maximum is worked out again on the click instead of being read from the button's
            // text, so bag changes since the last refresh count. A result of 0 is turned away
            // inside Make.
            if (const WorkRecipe* c = Current()) Make(WorkshopModel::MaxMakeable(*c, HeldFn()));
        },
        this);
    CloseRequested.Connect([this] { Close(); }, this);
}

// Resets the filters and the selection, then leaves the rebuild to _Process: a _shown of -1
// differs from any version, so the next visible frame rebuilds the tabs and the list.
void WorkshopWindow::Present() {
    _tab = 0;
    _search->SetText("");
    _onlyCan->SetButtonPressed(false);
    _selected = 0;
    _shown = -1;
    Open();
}

// Callers must test for null. A recipe found here may still be hidden by the filters, which is why
// ShowDetail also checks the rows.
const WorkRecipe* WorkshopWindow::Current() const { return _model.Find(_selected); }

// Adds up all stacks of an item: stacks of 30 and 12 give 42. Slots are numbered from 1, so the
// loop includes SlotCount itself.
int WorkshopWindow::Have(uint16_t itemId) const {
    int total = 0;
    for (int n = 1; n <= Core::InventoryModel::SlotCount; ++n)
        if (const auto& s = _inv.Slot(n); s.ItemId == itemId) total += s.Amount;
    return total;
}

// The function reads the bag anew on each call instead of keeping a snapshot, and it captures the
// window, so it must not outlive it.
WorkshopModel::HeldFn WorkshopWindow::HeldFn() const {
    return [this](uint16_t id) { return Have(id); };
}

std::string WorkshopWindow::CategoryName(int category) const {
    const std::string* name = _work.CategoryName(category);
    return name ? *name : "Otros";
}

void WorkshopWindow::_Process(double) {
    // A hidden window does no work. Its markers stay behind, so changes made meanwhile are picked
    // up on the first visible frame.
    if (!Visible()) return;
    if (int64_t(_model.Version()) != _shown) {
        _shown = _model.Version();
        // Forces the next test to pass even if the bag did not change, so a model change always
        // reaches Refresh, and only once when both changed. The tabs come first because rebuilding
        // them may reset _tab, which Refresh filters by.
        _invShown = -1;
        RebuildTabs();
    }
    if (int64_t(_inv.Version()) != _invShown) {
        _invShown = _inv.Version();
        Refresh();
    }
    if (_scrollTo) {
        // The scroll waits for new rows to be laid out, since their positions are not settled when
        // they are added. From a count of 2, this pass returns and leaves 1; the next one scrolls.
        const int f = _scrollFrames--;
        if (f >= 2) return;
        // The row may have been freed or queued for deletion while the countdown ran.
        if (IsInstanceValid(_scrollTo) && !_scrollTo->IsQueuedForDeletion()) _scroll->EnsureControlVisible(_scrollTo);
        // Cleared after one use, so later frames do not pull the list back while the player
        // scrolls.
        _scrollTo = nullptr;
    }
}

void WorkshopWindow::AddTab(int id, const std::string& text) {
    // Categories other than 0 and 3 build their tip from the tab's text, so "Armas" gives "Recetas
    // de armas".
    const std::string tip = id == 0 ? "Todas las recetas" : id == 3 ? "Escudos y cascos" : "Recetas de " + Str::ToLower(text);
    auto* tab = new TextTab(text, tip, TabFont);
    tab->SetActive(id == _tab);
    tab->QueueRedraw();
    tab->Clicked.Connect(
        [this, id, tab] {
            _tab = id;
            // Only tabs whose state really changes are updated and redrawn: normally the old
            // active one and the clicked one.
            for (Node* child : _tabs->GetChildren())
                if (auto* t = dynamic_cast<TextTab*>(child); t && t->Active() != (t == tab)) {
                    t->SetActive(t == tab);
                    t->QueueRedraw();
                }
            Refresh();
        },
        tab);
    _tabs->AddChild(tab);
}

void WorkshopWindow::RebuildTabs() {
    FreeChildren(_tabs);
    const auto& cats = _model.Categories();
    // If the chosen category is no longer offered, the filter falls back to 0, the tab for
    // everything; otherwise no tab would be marked active and the list would still be filtered by
    // it.
    if (std::find(cats.begin(), cats.end(), uint8_t(_tab)) == cats.end()) _tab = 0;
    AddTab(0, "Todo");
    for (uint8_t c : cats) AddTab(c, CategoryName(c));
}

// Tabs already queued for deletion can still be children for a while, so they are left out.
std::vector<TextTab*> WorkshopWindow::TabsForTests() const {
    std::vector<TextTab*> out;
    for (Node* child : _tabs->GetChildren())
        if (auto* t = dynamic_cast<TextTab*>(child); t && !t->IsQueuedForDeletion()) out.push_back(t);
    return out;
}

void WorkshopWindow::Refresh() {
    if (!_ready) return;
    _unsafe->SetVisible(!_model.SafeZone());
    const auto held = HeldFn();
    const auto list = _model.Query(uint8_t(_tab), _search->Text(), _onlyCan->ButtonPressed(), held);
    // The message label is reused across rebuilds, so it must leave its margin container before
    // the list's children are freed, or it would go with them.
    if (Node* holder = _empty->GetParent()) holder->RemoveChild(_empty);
    FreeChildren(_list);
    // These pointers refer to the rows just discarded and must not be used again.
    _rows.clear();
    // A selection that the filters hide moves to the first row. With an empty list it is kept, so
    // loosening the filter can bring the same recipe back.
    if (!list.empty() && std::none_of(list.begin(), list.end(), [this](const WorkRecipe& r) { return r.Id == _selected; }))
        _selected = list.front().Id;
    RecipeRow* selectedRow = nullptr;
    for (const WorkRecipe& r : list) {
        auto reasons = WorkshopModel::Reasons(r, _model.WorkSkill(), _model.SafeZone(), held);
        // An empty list of reasons means nothing prevents crafting. This has to be read before the
        // reasons are moved into the row below.
        const int32_t affordable = reasons.empty() ? WorkshopModel::MaxMakeable(r, held) : 0;
        const bool skilled = _model.WorkSkill() >= r.Skill;
        auto* row = new RecipeRow(_gfx, r, std::move(reasons), affordable, skilled);
        row->SetSelected(r.Id == _selected);
        // The id is copied because r refers into the local list, which is gone by the time the row
        // is clicked.
        const uint16_t id = r.Id;
        row->Clicked.Connect([this, id] { Select(id); }, row);
        _list->AddChild(row);
        _rows.push_back(row);
        if (r.Id == _selected) selectedRow = row;
    }
    if (list.empty()) {
        // The wording depends on the checkbox alone: when it is ticked, the player is told to
        // untick it, even if a search text is also in force.
        _empty->SetText(_onlyCan->ButtonPressed() ? "Con lo que llevás no podés fabricar nada de acá. Destildá «Puedo fabricar» para ver "
                                                "todas las recetas y qué te falta."
                                              : "No hay recetas con ese nombre.");
        auto* margin = new MarginContainer();
        margin->AddThemeConstantOverride("margin_top", EmptyTopMargin);
        margin->AddChild(_empty);
        _list->AddChild(margin);
    }
    // Null when the list is empty, which also cancels any scroll still pending from an earlier
    // refresh.
    _scrollTo = selectedRow;
    _scrollFrames = ScrollDelayFrames;
    // Comes last because the detail pane looks for the selected recipe among the new rows.
    ShowDetail();
}

// Re-marks the existing rows instead of rebuilding them, which keeps the scroll position and does
// not free the row whose click is still being handled.
void WorkshopWindow::Select(uint16_t id) {
    _selected = id;
    for (RecipeRow* row : _rows) row->SetSelected(row->Recipe().Id == id);
    ShowDetail();
}

void WorkshopWindow::ShowDetail() {
    FreeChildren(_mats);
    FreeChildren(_why);
    const WorkRecipe* c = Current();
    // The recipe must exist in the model and also have a row; otherwise the pane would describe
    // something the filters hide.
    const bool shown = c && std::any_of(_rows.begin(), _rows.end(), [c](RecipeRow* r) { return r->Recipe().Id == c->Id; });
    _body->SetVisible(shown);
    _placeholder->SetVisible(!shown);
    if (!shown) return;
    _icon->SetGfx(c->Graphic);
    _icon->SetUnusable(c->Unusable);
    _icon->SetTooltipText(c->Unusable ? "No podrías usarlo ni equiparlo." : "");
    _name->SetText(c->Name);
    _kind->SetText(CategoryName(c->Category));
    const int32_t skill = _model.WorkSkill();
    const bool skilled = skill >= c->Skill;
    const std::string need = std::to_string(c->Skill);
    // With 40 skill against a requirement of 55 the text reads "Pide 55 de Trabajo (tenés 40)";
    // once the skill is enough, the player's own figure is dropped.
    _needs->SetText(c->Skill == 0 ? "No pide Trabajo"
                    : skilled     ? "Pide " + need + " de Trabajo"
                                  : "Pide " + need + " de Trabajo (tenés " + std::to_string(skill) + ")");
    _needs->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), NeedsSize, skilled ? P::Forest : P::Blood));
    const auto held = HeldFn();
    for (const auto& m : c->Materials) _mats->AddChild(new MaterialLine(_gfx, m, Have(m.ItemId)));
    const auto reasons = WorkshopModel::Reasons(*c, skill, _model.SafeZone(), held);
    if (!_model.SafeZone())
        for (const auto& reason : reasons) {
            // Keeps only reasons that begin with "Solo", so this test depends on the wording the
            // model produces. Skill and held materials already have their own lines above.
            if (!StartsWith(reason, "Solo")) continue;
            auto* line = new HBoxContainer();
            line->AddThemeConstantOverride("separation", 6);
            line->AddChild(Styled("•", MorvekTheme::Fonts::Body(), ReasonSize, P::WaxHi));
            auto* text = Styled(reason, MorvekTheme::Fonts::Italic(), ReasonSize, P::Blood);
            text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
            text->SetCustomMinimumSize({ReasonWidth, 0});
            line->AddChild(text);
            _why->AddChild(line);
        }
    // Any reason at all brings the count to 0, even when the materials would be enough.
    const int a = reasons.empty() ? WorkshopModel::MaxMakeable(*c, held) : 0;
    // The field's limit never drops below 1. With 0 makeable it stays at 1 but is dimmed and both
    // buttons are disabled; with 12 the limit is 12.
    _amount->SetMax(a >= 2 ? a : 1);
    _amount->SetModulate(a > 0 ? Color(1, 1, 1, 1) : Color(1, 1, 1, DimAlpha));
    const bool off = a == 0 || _model.Busy();
    _make->SetDisabled(off);
    _makeAll->SetDisabled(off);
    // Shows at least ×1, so a recipe that cannot be made reads "×1" on a disabled button.
    _makeAll->SetText("Fabricar ×" + Core::NumberFormat::Grouped(a < 2 ? 1 : a));
}

void WorkshopWindow::Make(int64_t n) {
    const WorkRecipe* c = Current();
    // Repeats the checks behind the disabled buttons, because submitting the amount field also
    // leads here and the state may have changed since the last refresh.
    if (!c || _model.Busy() || n <= 0) return;
    // The smaller value is taken in 64 bits before narrowing, so a huge n cannot overflow the int.
    // Asking for 50 with materials for 12 gives 12.
    const int m = int(std::min<int64_t>(n, WorkshopModel::MaxMakeable(*c, HeldFn())));
    if (m > 0) {
        WorkshopModel::SlotContents slots;
        // Copies each slot's item id and amount in slot order, empty slots included, so the fit
        // test can see where free space is.
        for (int i = 1; i <= Core::InventoryModel::SlotCount; ++i) slots.emplace_back(_inv.Slot(i).ItemId, _inv.Slot(i).Amount);
        if (!WorkshopModel::FitsInInventory(*c, m, slots)) {
            // The warning callback is optional; the request is dropped whether or not one is set.
            if (Warn) Warn("Inventario lleno", "Liberá un espacio para poder fabricar.");
            return;
        }
    }
    if (!_send) return;
    // The model may decline to build a request, in which case nothing is sent. Nothing is deducted
    // from the bag here; new counts arrive with its next version.
    if (auto request = _model.MakeRequest(c->Id, n)) _send(*request);
}

} // namespace Morvek::UI
