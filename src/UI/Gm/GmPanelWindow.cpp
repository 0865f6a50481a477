/*
 * Builds the staff window once and then drives it from the model: Present opens it and asks for
 * the rank, Rebuild turns the allowed sections into tabs, and ShowSection hands the chosen key to
 * the method that shows its page. _Process is the clock: while the window is visible it counts
 * down the timers of the visible page, sends the requests that fall due, and calls Rebuild when
 * the model's version differs from _shown. The controls are made in the constructor but placed
 * only in _Ready, so the destructor has to know whether that happened.
 */
#include "UI/Gm/GmPanelWindow.h"

#include <algorithm>

#include "Core/Models/NumberFormat.h"
#include "UI/Gm/GmPortrait.h"
#include "UI/Gm/SheetDot.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/Stepper.h"
#include "UI/Kit/TextTabButton.h"
#include "UI/Windows/ListRebuild.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::GmPanelModel;
namespace Pr = Core::Protocol;

// Makes the controls without placing them; _Ready does that. A control added to this list must
// also be named in the destructor, or a window that never enters the tree leaks it.
GmPanelWindow::GmPanelWindow(Core::GmPanelModel& model, const Core::Data::GfxTable& gfx,
                             const Core::Data::CharTables& chars)
    : ParchmentWindow("Administración"), _model(model), _gfx(gfx), _chars(chars), _tabs(new HBoxContainer()),
      _page(new PanelContainer()), _status(new engine::Label()), _npcPage(new VBoxContainer()),
      _botPage(new VBoxContainer()), _bossPage(new VBoxContainer()), _worldPage(new VBoxContainer()),
      _charPage(new VBoxContainer()), _sheetPage(new VBoxContainer()), _itemPage(new VBoxContainer()),
      _worldScroll(new ScrollContainer()), _charName(new LineEdit()), _charAccount(new LineEdit()),
      _charClass(new CycleSelector("Clase")), _charRace(new CycleSelector("Raza")), _charMin(new Stepper(1, 255)),
      _charMax(new Stepper(1, 255)), _charCount(new engine::Label()), _charScroll(new ScrollContainer()),
      _charList(nullptr), _prev(new engine::Button("◀ Anterior")), _next(new engine::Button("Siguiente ▶")),
      _pageLabel(new engine::Label()), _itemName(new LineEdit()), _itemType(new CycleSelector("Tipo")),
      _itemCount(new engine::Label()), _itemScroll(new ScrollContainer()), _itemList(nullptr),
      _itemPrev(new engine::Button("◀ Anterior")), _itemNext(new engine::Button("Siguiente ▶")),
      _itemPageLabel(new engine::Label()), _sheetName(new engine::Label()), _sheetSub(new engine::Label()),
      _sheetMeta(new engine::Label()), _sheetState(new engine::Label()), _sheetDot(new SheetDot()),
      _sheetExp(new StatBar("xp", "Experiencia")), _jailBtn(new engine::Button("Encarcelar")),
      _gotoBtn(new engine::Button("Ir a su posición")), _bringBtn(new engine::Button("Traer a mi posición")),
      _spectateBtn(new engine::Button("Espectar")), _backBtn(new engine::Button("◀ Volver al listado")),
      _sheetTabs(new HBoxContainer()), _sheetScroll(new ScrollContainer()), _sheetBody(new VBoxContainer()),
      _search(new LineEdit()), _count(new engine::Label()), _scroll(new ScrollContainer()), _list(nullptr),
      _botClass(new CycleSelector("Clase")), _botRace(new CycleSelector("Raza")), _botWhere(new CycleSelector("Estado")),
      _botMin(new Stepper(1, 255)), _botMax(new Stepper(1, 255)), _botCount(new engine::Label()),
      _botOnline(new engine::Label()), _withdrawAll(new engine::Button("Retirar todos")),
      _resetBots(new engine::Button("Resetear bots")), _battlePlay(new engine::Button()),
      _botScroll(new ScrollContainer()), _botList(nullptr),
      _bossHint(new engine::Label("Cada boss aparece solo, en su lugar y con su ciclo; «Aparecer» lo trae ya (con su "
                                  "escolta) y «Retirar» lo saca: vuelve en su próximo ciclo.")),
      _bossScroll(new ScrollContainer()), _bossList(nullptr), _worldState(new engine::Label()),
      _worldLast(new engine::Label()), _worldNext(new engine::Label()), _worldOnline(new engine::Label()),
      _rainState(new engine::Label()), _restrictState(new engine::Label()), _battleState(new engine::Label()),
      _saveNow(new engine::Button("Guardar ahora")), _rain(new engine::Button()),
      _autoSpectateBtn(new engine::Button("Espectar automático")), _restrict(new engine::Button("Restringir servidor")),
      _battleOpen(new engine::Button()), _autoSpectate(new VBoxContainer()), _restrictBox(new VBoxContainer()),
      _battleBox(new VBoxContainer()) {
    SetFillView(true);
    SetDraggable(false);
    _page->SetThemeTypeVariation("PanelLeather");
    _page->SetCustomMinimumSize({500, 0});
    _page->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _page->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _status->SetHorizontalAlignment(HorizontalAlignment::Center);
    _status->SetThemeTypeVariation("LabelMuted");
    _status->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // The pages start hidden and ShowOnly later reveals one. _status is not in this loop and keeps
    // its default.
    for (VBoxContainer* p : {_npcPage, _botPage, _bossPage, _worldPage, _charPage, _sheetPage, _itemPage}) p->SetVisible(false);
    // The lists are made in the body, once the scrollers they take exist; the nullptr in the
    // initializer list only holds their place.
    _charList = new GmListView(gfx, chars, _charScroll);
    _itemList = new GmListView(gfx, chars, _itemScroll);
    _list = new GmListView(gfx, chars, _scroll);
    _botList = new GmListView(gfx, chars, _botScroll);
    _bossList = new GmListView(gfx, chars, _bossScroll);
    SetVisible(false);
}

GmPanelWindow::~GmPanelWindow() {
    // Once laid out, the controls hang under the window's body and are freed with it, so freeing
    // them here as well would free them twice.
    if (_laidOut) return;
    // Never in the tree: the page controls were never parented.
    WindowParts::FreeUnparented({_tabs, _page, _status, _npcPage, _botPage, _bossPage, _worldPage, _charPage,
                                 _sheetPage, _itemPage, _worldScroll, _charName, _charAccount, _charClass, _charRace,
                                 _charMin, _charMax, _charCount, _charScroll, _charList, _prev, _next, _pageLabel,
                                 _itemName, _itemType, _itemCount, _itemScroll, _itemList, _itemPrev, _itemNext,
                                 _itemPageLabel, _sheetName, _sheetSub, _sheetMeta, _sheetState, _sheetDot, _sheetExp,
                                 _jailBtn, _gotoBtn, _bringBtn, _spectateBtn, _backBtn, _sheetTabs, _sheetScroll,
                                 _sheetBody, _search, _count, _scroll, _list, _botClass, _botRace, _botWhere, _botMin,
                                 _botMax, _botCount, _botOnline, _withdrawAll, _resetBots, _battlePlay, _botScroll,
                                 _botList, _bossHint, _bossScroll, _bossList, _worldState, _worldLast, _worldNext,
                                 _worldOnline, _rainState, _restrictState, _battleState, _saveNow, _rain,
                                 _autoSpectateBtn, _restrict, _battleOpen, _autoSpectate, _restrictBox, _battleBox});
}

void GmPanelWindow::_Ready() {
    ParchmentWindow::_Ready();
    // A second call must not build again: the controls already have parents by then, and the Build
    // methods would fill the pages twice.
    if (_laidOut) return;
    _laidOut = true;
    Body()->AddThemeConstantOverride("separation", 6);
    _tabs->AddThemeConstantOverride("separation", 14);
    Body()->AddChild(_tabs);
    auto* column = new VBoxContainer();
    column->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    column->AddThemeConstantOverride("separation", 6);
    column->AddChild(_status);
    BuildNpcPage();
    column->AddChild(_npcPage);
    BuildBotPage();
    column->AddChild(_botPage);
    BuildBossPage();
    column->AddChild(_bossPage);
    BuildWorldPage();
    _worldScroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    _worldScroll->SetVerticalScrollMode(ScrollContainer::ScrollMode::Auto);
    _worldScroll->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _worldScroll->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    // The constructor hides _worldPage but not its scroller, which would otherwise take its
    // expanded share of the column before any section is shown.
    _worldScroll->SetVisible(false);
    _worldPage->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _worldScroll->AddChild(_worldPage);
    column->AddChild(_worldScroll);
    BuildCharPage();
    column->AddChild(_charPage);
    BuildSheetPage();
    column->AddChild(_sheetPage);
    BuildItemPage();
    column->AddChild(_itemPage);
    _page->AddChild(column);
    Body()->AddChild(_page);
    CloseRequested.Connect([this] { Close(); }, this);
}

// Shows at once what the model already holds. The answer to the rank request arrives through the
// model, and _Process then rebuilds.
void GmPanelWindow::Present() {
    Open();
    SendIf(Pr::GmCommandRequest{GmPanelModel::OpRank});
    // Raised only around this Rebuild, so that ShowSection counts the section as fresh even when
    // it is the same one as before closing. When _Process rebuilds for new data the flag is down,
    // and an unchanged section is not fresh.
    _opening = true;
    Rebuild();
    _opening = false;
}

void GmPanelWindow::Toggle() {
    if (Visible()) Close();
    else Present();
}

void GmPanelWindow::ClearTabs() { FreeChildren(_tabs); }

// Leaves one of the eight controls visible, counting _status as a page. An argument outside the
// list hides all eight.
void GmPanelWindow::ShowOnly(Control* page) {
    for (Control* p : std::initializer_list<Control*>{_status, _npcPage, _botPage, _bossPage, _worldPage, _charPage,
                                                      _sheetPage, _itemPage})
        p->SetVisible(p == page);
    // The world page scrolls as a whole: its scroller follows it (a hidden scroller hears no change of its child).
    _worldScroll->SetVisible(_worldPage->Visible());
}

// Leaves _section as it was, so a later Rebuild can return to that section if the rank still has
// it.
void GmPanelWindow::ShowStatus(const std::string& text) {
    _status->SetText(text);
    ShowOnly(_status);
}

// Keeps the user's place across rebuilds. With _section at "bots" and only "mundo" and "bosses"
// allowed, the fallback is returned.
std::string GmPanelWindow::CurrentOr(const std::string& fallback) const {
    const auto& s = _model.Sections();
    return std::find(s.begin(), s.end(), _section) != s.end() ? _section : fallback;
}

void GmPanelWindow::Rebuild() {
    // Recorded before the early returns, or _Process would rebuild on every frame while the rank
    // is unknown.
    _shown = int32_t(_model.Version());
    // Fingerprint of the tab row: "?" while the rank is unknown, empty for a rank without
    // sections, otherwise the keys joined in order, such as "bots|mundo".
    std::string k = "?";
    if (_model.RankKnown()) {
        k.clear();
        for (const auto& s : _model.Sections()) k += (k.empty() ? "" : "|") + s;
    }
    const bool same = k == _tabsFor;
    // Also stored before the early returns, because they clear the tabs. If the rank becomes
    // unknown and then known again, "?" is what the next key is compared with, so even the same
    // sections get their buttons back.
    _tabsFor = k;
    if (!_model.RankKnown()) {
        ClearTabs();
        ShowStatus("Consultando tu rango…");
        return;
    }
    if (_model.Sections().empty()) {
        ClearTabs();
        ShowStatus("Rango: " + _model.RankName() +
                   ".\nTodavía no hay secciones para tu rango: por ahora el panel es solo del Administrador.");
        return;
    }
    // front() needs at least one section, which the return just above ensures.
    const std::string current = CurrentOr(_model.Sections().front());
    if (!same) {
        ClearTabs();
        auto group = MakeRef<engine::ButtonGroup>();
        for (const std::string& key : _model.Sections()) {
            auto* tab = new TextTabButton(GmPanelModel::SectionTitle(key), 14);
            tab->SetToggleMode(true);
            tab->SetButtonGroup(group);
            tab->SetPressedNoSignal(key == current);
            // The key is captured by value because the loop variable refers to a string in the
            // model's list, which may change while the button lives.
            tab->Pressed.Connect([this, key] { ShowSection(key); }, this);
            _tabs->AddChild(tab);
        }
    }
    // Runs even when the tabs were kept, since the new version may have changed the data on the
    // page.
    ShowSection(current);
}

void GmPanelWindow::ShowSection(const std::string& key) {
    // Leaving the bots section ends a sheet opened from it: the model forgets it, _rendered lets
    // go of it, and the lowered flag stops _Process from asking for it again.
    if (_sheetFromBots && key != "bots") {
        _sheetFromBots = false;
        _model.ForgetSheet();
        _rendered.reset();
    }
    // Must come before _section is overwritten, or a switch would compare the key with itself and
    // never look fresh.
    _fresh = _opening || key != _section;
    _section = key;
    const std::string title = GmPanelModel::SectionTitle(key);
    // The buttons carry no key, so the current one is found by its title. Setting the state
    // without a signal keeps this marking from running any handler.
    for (Node* child : _tabs->GetChildren())
        if (auto* b = dynamic_cast<engine::Button*>(child)) b->SetPressedNoSignal(b->Text() == title);
    // A key with no page of its own ends in the placeholder text.
    if (key == "bots") ShowBots();
    else if (key == "mundo") ShowWorld();
    else if (key == "personajes") ShowChars();
    else if (key == "items") ShowItems();
    else if (key == "bosses") ShowBosses();
    else if (key == "npcs") ShowNpcs();
    else ShowStatus("Próximamente.");
}

HBoxContainer* GmPanelWindow::ColumnHeads(const std::string& title) {
    auto* row = new HBoxContainer();
    auto* t = new engine::Label(title);
    t->SetThemeTypeVariation("LabelCaps");
    t->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    row->AddChild(t);
    auto* a = new engine::Label("Acciones");
    a->SetThemeTypeVariation("LabelCaps");
    a->SetHorizontalAlignment(HorizontalAlignment::Center);
    a->SetCustomMinimumSize({98, 0});
    row->AddChild(a);
    return row;
}

std::string GmPanelWindow::FormatExp(int64_t amount) { return Core::NumberFormat::Grouped(amount); }

// A timer runs only while its page is visible and otherwise keeps its remaining time. When due it
// is set back to the full period, so a single 10 s frame sends one bot request and not three.
void GmPanelWindow::_Process(double d) {
    if (!Visible()) return;
    if (_botPage->Visible()) {
        _botRefresh -= d;
        if (_botRefresh <= 0) {
            _botRefresh = BotRefreshS;
            SendIf(Pr::GmCommandRequest{GmPanelModel::OpBots});
        }
    }
    // Only a sheet opened from the bots is asked for again by itself. With no open sheet in the
    // model, the timer simply starts another period.
    if (_sheetPage->Visible() && _sheetFromBots) {
        _botSheetRefresh -= d;
        if (_botSheetRefresh <= 0) {
            _botSheetRefresh = BotRefreshS;
            if (const auto& s = _model.OpenSheet()) SendIf(Pr::CharacterSheetRequest{s->Name});
        }
    }
    if (_charPage->Visible()) {
        bool restarted = false;
        // Zero or more means armed and -1 means idle. With 0.35 loaded and frames of 0.1 s it
        // passes 0.25, 0.15 and 0.05, then drops below zero on the fourth frame and fires once.
        if (_charDebounce >= 0) {
            _charDebounce -= d;
            if (_charDebounce < 0) {
                restarted = true;
                _charDebounce = -1;
                _charRefresh = CharRefreshS;
                // A changed filter can have fewer results than the old one, so the search starts
                // again from the first page.
                _charPageNo = 0;
                _charsAsked = true;
                SendCharSearch(0);
            }
        }
        // Skipped in the frame that sent a new search, so the two paths do not both ask. This
        // branch does not restart _charRefresh itself; if AskChars left it at zero or below, the
        // page would be asked for on every frame.
        if (!restarted) {
            _charRefresh -= d;
            if (_charRefresh <= 0) AskChars(_charPageNo);
        }
    }
    // Two clocks: one asks the server every 3 s, the other redraws every second from what is
    // already known.
    if (_bossPage->Visible()) {
        _bossRefresh -= d;
        if (_bossRefresh <= 0) {
            _bossRefresh = 3;
            SendIf(Pr::GmCommandRequest{GmPanelModel::OpBosses});
        }
        _bossTick -= d;
        if (_bossTick <= 0) {
            _bossTick = 1;
            RefreshBosses();
        }
    }
    // Unlike the characters, items have no periodic request in this method: only an armed debounce
    // sends one.
    if (_itemPage->Visible() && _itemDebounce >= 0) {
        _itemDebounce -= d;
        if (_itemDebounce < 0) {
            _itemDebounce = -1;
            _itemPageNo = 0;
            _itemsAsked = true;
            SendItemSearch();
        }
    }
    if (_worldPage->Visible()) {
        _worldRefresh -= d;
        if (_worldRefresh <= 0) {
            _worldRefresh = WorldRefreshS;
            SendIf(Pr::GmCommandRequest{GmPanelModel::OpWorld});
        }
        _worldTick -= d;
        if (_worldTick <= 0) {
            _worldTick = 1;
            RefreshWorld();
        }
    }
    // Tested for a difference and not for a greater value, so a version that wraps in the cast is
    // still noticed.
    if (_shown != int32_t(_model.Version())) Rebuild();
}

} // namespace Morvek::UI
