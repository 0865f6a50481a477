// The two search pages of the staff panel: characters and items. Both search on the server, show the answer when
// the model's version changes and restart at the first page a moment after a filter changes.
#include "UI/Gm/GmPanelWindow.h"

#include "UI/Gm/GmPanelParts.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/Stepper.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

using Core::GmPanelModel;
using P = MorvekTheme::Palette;
namespace Pr = Core::Protocol;

using GmParts::Caps;
using GmParts::Row;

namespace {
// Applies the common look to a filter field the window already owns. Input stops at 20 characters,
// and the expanding width lets several fields in one row share the space evenly.
void SearchField(LineEdit* e, const std::string& placeholder) {
    e->SetPlaceholderText(placeholder);
    e->SetThemeTypeVariation("LineEditDark");
    e->SetClearButtonEnabled(true);
    e->SetMaxLength(20);
    e->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
}

// With focus off, clicking a paging button leaves the keyboard focus where it was, for instance in
// the filter field being typed in.
void PagingButton(engine::Button* b) {
    b->SetThemeTypeVariation("ButtonSoft");
    b->SetCustomMinimumSize({130, 34});
    b->SetFocusMode(Control::FocusModeEnum::None);
}

// The heading, divider, list and paging rows that both search pages share.
void ListRows(VBoxContainer* page, const std::string& title, engine::Label* count, ScrollContainer* scroll,
              GmListView* list, engine::Button* prev, engine::Label* caption, engine::Button* next) {
    // The widgets passed in belong to the window, which keeps using them after this call; here
    // they are only styled and given a parent. Each page must therefore pass its own set, since a
    // widget can have only one parent.
    auto* heads = new HBoxContainer();
    auto* t = Caps(title);
    t->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
    heads->AddChild(t);
    count->SetHorizontalAlignment(HorizontalAlignment::Right);
    count->SetThemeTypeVariation("LabelMuted");
    count->SetCustomMinimumSize({220, 0});
    heads->AddChild(count);
    auto* actions = Caps("Acciones");
    actions->SetHorizontalAlignment(HorizontalAlignment::Center);
    actions->SetCustomMinimumSize({98, 0});
    heads->AddChild(actions);
    page->AddChild(heads);
    page->AddChild(MorvekTheme::Divider());
    // With sideways scrolling off the list takes the width of the scroll area. The expanding
    // height gives it the space the other rows leave, and never less than 140.
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    scroll->SetCustomMinimumSize({0, 140});
    scroll->SetSizeFlagsVertical(Control::SizeFlags::ExpandFill);
    scroll->AddChild(list);
    page->AddChild(scroll);
    auto* paging = Row(8);
    PagingButton(prev);
    PagingButton(next);
    caption->SetHorizontalAlignment(HorizontalAlignment::Center);
    caption->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
    caption->SetThemeTypeVariation("LabelCaps");
    paging->AddChild(prev);
    paging->AddChild(caption);
    paging->AddChild(next);
    page->AddChild(paging);
}

// Only a total of exactly 1 takes the singular: 0 gives "0 personajes", 1 gives "1 personaje".
std::string CountText(int32_t total, const std::string& one, const std::string& many) {
    return total == 1 ? "1 " + one : std::to_string(total) + " " + many;
}
} // namespace

// ---- Characters ----

void GmPanelWindow::BuildCharPage() {
    // Lays out the page and wires its signals, but leaves the selectors without options or ranges.
    // ShowChars fills those the first time the page is shown.
    _charPage->AddThemeConstantOverride("separation", 6);
    _charPage->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    SearchField(_charName, "Nombre del personaje…");
    SearchField(_charAccount, "Cuenta…");
    auto* names = Row(8);
    names->AddChild(_charName);
    names->AddChild(_charAccount);
    _charPage->AddChild(names);
    auto* picks = Row(14);
    _charClass->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _charRace->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    picks->AddChild(_charClass);
    picks->AddChild(_charRace);
    picks->AddChild(Caps("Nivel"));
    picks->AddChild(_charMin);
    auto* a = new engine::Label("a");
    a->SetThemeTypeVariation("LabelMuted");
    picks->AddChild(a);
    picks->AddChild(_charMax);
    _charPage->AddChild(picks);
    ListRows(_charPage, "Personaje", _charCount, _charScroll, _charList, _prev, _pageLabel, _next);

    // The list reports a row index, which is looked up in _charRows. That works because ShowChars
    // builds the visible rows from _charRows in the same order; the range check drops an index
    // that no longer has a row.
    auto open = [this](int32_t i) {
        if (i >= 0 && size_t(i) < _charRows.size()) OpenSheet(_charRows[size_t(i)]);
    };
    _charList->RowClicked.Connect(open, this);
    _charList->ActionRequested.Connect(open, this);
    // AskChars raises a page below 0 to 0. The upper end has no such check there, so it rests on
    // ShowChars disabling the next button on the last page.
    _prev->Pressed.Connect([this] { AskChars(_charPageNo - 1); }, this);
    _next->Pressed.Connect([this] { AskChars(_charPageNo + 1); }, this);
    // Filter changes send nothing themselves. They only set the delay again, so a burst of
    // keystrokes keeps pushing the search back instead of sending a request for each letter.
    _charName->TextChanged.Connect([this](const std::string&) { _charDebounce = TypeDebounceS; }, this);
    _charAccount->TextChanged.Connect([this](const std::string&) { _charDebounce = TypeDebounceS; }, this);
    _charClass->Changed.Connect([this] { _charDebounce = PickDebounceS; }, this);
    _charRace->Changed.Connect([this] { _charDebounce = PickDebounceS; }, this);
    // Keeps the level range from crossing by dragging the other end along. With 10 to 30 selected,
    // raising the minimum to 40 also moves the maximum to 40; the maximum's handler below does the
    // reverse.
    _charMin->Changed.Connect([this](int32_t v) {
        if (_charMax->Value() < v) _charMax->Set(v, false);
        _charDebounce = TypeDebounceS;
    }, this);
    _charMax->Changed.Connect([this](int32_t v) {
        if (v < _charMin->Value()) _charMin->Set(v, false);
        _charDebounce = TypeDebounceS;
    }, this);
}

// Reads the filters from the controls at the moment of sending. A level bound at the end of its
// selector is sent as 0: a minimum of 1 becomes 0 while 2 stays 2, and a maximum of 255 becomes 0
// while 254 stays 254. The "Todas" choice of race and class also has the value 0.
Core::CharacterSearchFilter GmPanelWindow::CharFilterNow() const {
    Core::CharacterSearchFilter f;
    f.Name = _charName->Text();
    f.Account = _charAccount->Text();
    f.MinLevel = _charMin->Value() < 2 ? 0 : _charMin->Value();
    f.MaxLevel = _charMax->Value() > 254 ? 0 : _charMax->Value();
    f.RaceId = _charRace->Value();
    f.ClassId = _charClass->Value();
    return f;
}

void GmPanelWindow::SendCharSearch(int page) { SendIf(CharFilterNow().Request(page)); }

// The one way to request a character page from this file. It clears the pending delay, so a filter
// change that was still waiting does not cause a second search, and it restarts the refresh time.
void GmPanelWindow::AskChars(int page) {
    _charDebounce = -1;
    _charRefresh = CharRefreshS;
    _charPageNo = std::max(0, page);
    _charsAsked = true;
    SendCharSearch(_charPageNo);
}

// Only asks for the sheet, by name. Nothing opens here: ShowChars switches to the sheet once the
// model holds one.
void GmPanelWindow::OpenSheet(const Pr::CharacterSearchRow& row) { SendIf(Pr::CharacterSheetRequest{row.Name}); }

void GmPanelWindow::ShowChars() {
    // One-time setup. It has to come before the first AskChars below, because that search reads
    // its filter from these selectors.
    if (!_charsReady) {
        std::vector<CycleSelector::Option> classes{{"Todas", 0}}, races{{"Todas", 0}};
        if (Balance) {
            for (const auto& c : Balance->Classes) classes.emplace_back(c.Name, c.Id);
            for (const auto& r : Balance->Races) races.emplace_back(r.Name, r.Id);
        }
        _charClass->SetOptions(std::move(classes));
        _charRace->SetOptions(std::move(races));
        _charMin->SetRange(1, 255, 1);
        _charMax->SetRange(1, 255, 255);
        _charsReady = true;
    }
    if (!_charsAsked) AskChars(0);
    // An open sheet takes the place of the result list. A sheet opened from the bots section is
    // left out, so it does not take over this page.
    if (_model.OpenSheet() && !_sheetFromBots) {
        ShowSheet(_model.OpenSheet());
        return;
    }
    const auto& page = _model.CharacterPage();
    if (!page) {
        ShowStatus("Buscando personajes…");
        return;
    }
    ShowOnly(_charPage);
    // The page is made visible before this test, so coming back to it with an unchanged model
    // still shows it, just without rebuilding the rows.
    if (_charsShown == int32_t(_model.Version())) return;
    _charsShown = int32_t(_model.Version());
    // The page number is taken from the answer, not from the request, so the paging buttons count
    // on from the page that is really on screen.
    _charPageNo = page->Page;
    _charRows = page->Rows;
    _charCount->SetText(CountText(page->Total, "personaje", "personajes"));
    _pageLabel->SetText(GmPanelModel::PageCaption(page->Page, page->Pages));
    // Pages count from 0. With 3 pages, page 2 is the last since 2 + 1 >= 3; with no results, page
    // 0 of 0 disables both buttons.
    _prev->SetDisabled(page->Page == 0);
    _next->SetDisabled(page->Page + 1 >= page->Pages);
    std::vector<GmListView::Row> rows;
    for (const auto& r : _charRows) {
        GmListView::Row row;
        row.Body = r.Body;
        row.Head = r.Head;
        row.Name = r.Name;
        row.NameColor = P::Ink;
        row.Sub = GmPanelModel::CharacterDescription(r, Balance);
        row.Tag = GmPanelModel::CharacterTag(r);
        row.TagColor = r.JailTime != 0 ? P::Blood : P::Forest;
        row.Action = "Ver";
        row.ActionTip = "Ficha completa y acciones sobre " + r.Name;
        row.Tip = r.Name + " · Mapa " + std::to_string(r.Map) + ", " + std::to_string(r.X) + ", " + std::to_string(r.Y) +
                  (r.Online ? " · en línea" : "");
        rows.push_back(std::move(row));
    }
    // The scroll position is read before the rows are replaced and put back afterwards, so a
    // refresh does not throw the reader back to the top.
    const int scroll = _charScroll->ScrollVertical();
    _charList->SetRows(std::move(rows));
    _charScroll->SetScrollVertical(scroll);
}

// ---- Items ----

void GmPanelWindow::BuildItemPage() {
    _itemPage->AddThemeConstantOverride("separation", 6);
    _itemPage->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    SearchField(_itemName, "Buscar ítem por nombre o número…");
    auto* search = Row(14);
    search->AddChild(_itemName);
    _itemType->SetCustomMinimumSize({260, 0});
    search->AddChild(_itemType);
    _itemPage->AddChild(search);
    ListRows(_itemPage, "Ítem", _itemCount, _itemScroll, _itemList, _itemPrev, _itemPageLabel, _itemNext);
    // Here only the row's action button does something; unlike the character list, a click on the
    // row itself is not connected.
    _itemList->ActionRequested.Connect([this](int32_t i) {
        if (i >= 0 && size_t(i) < _itemRows.size()) AskCreate(_itemRows[size_t(i)]);
    }, this);
    _itemPrev->Pressed.Connect([this] { AskItems(_itemPageNo - 1); }, this);
    _itemNext->Pressed.Connect([this] { AskItems(_itemPageNo + 1); }, this);
    _itemName->TextChanged.Connect([this](const std::string&) { _itemDebounce = TypeDebounceS; }, this);
    _itemType->Changed.Connect([this] { _itemDebounce = PickDebounceS; }, this);
}

// Takes the page from _itemPageNo, so that must be set before the call, as AskItems does.
void GmPanelWindow::SendItemSearch() { SendIf(Pr::ItemSearchRequest{_itemName->Text(), _itemType->Value(), _itemPageNo}); }

void GmPanelWindow::AskItems(int page) {
    _itemDebounce = -1;
    _itemPageNo = std::max(0, page);
    _itemsAsked = true;
    SendItemSearch();
}

// Follows the same steps as ShowChars: set up the selector once, send the first search once, show
// a status text until a page arrives, then rebuild only for a new model version.
void GmPanelWindow::ShowItems() {
    if (!_itemsReady) {
        _itemType->SetOptions(GmPanelModel::ItemTypeOptions());
        _itemsReady = true;
    }
    if (!_itemsAsked) AskItems(0);
    const auto& page = _model.ItemPage();
    if (!page) {
        ShowStatus("Buscando ítems…");
        return;
    }
    ShowOnly(_itemPage);
    if (_itemsShown == int32_t(_model.Version())) return;
    _itemsShown = int32_t(_model.Version());
    _itemPageNo = page->Page;
    _itemRows = page->Items;
    _itemCount->SetText(CountText(page->Total, "ítem", "ítems"));
    _itemPageLabel->SetText(GmPanelModel::PageCaption(page->Page, page->Pages));
    _itemPrev->SetDisabled(page->Page == 0);
    _itemNext->SetDisabled(page->Page + 1 >= page->Pages);
    std::vector<GmListView::Row> rows;
    for (const auto& e : _itemRows) {
        GmListView::Row row;
        row.Name = e.Name;
        row.Sub = GmPanelModel::ItemDescription(e);
        row.NameColor = P::Ink;
        row.Tag = "#" + std::to_string(e.Number);
        row.TagColor = P::InkSoft;
        row.Action = "Crear";
        row.Tip = e.Name + " · objeto n.º " + std::to_string(e.Number) + (e.Pickable ? "" : " · no se agarra: cae al piso");
        row.ActionTip = "Crear unidades de «" + e.Name + "» en tu inventario";
        row.Icon = e.Graphic;
        rows.push_back(std::move(row));
    }
    _itemList->SetRows(std::move(rows));
    // A new item page starts at the top, where ShowChars keeps its position.
    _itemScroll->SetScrollVertical(0);
}

void GmPanelWindow::AskCreate(const Pr::ItemEntry& entry) {
    // The number is copied out because the callback below runs later, when the answer to another
    // search may already have replaced the rows that entry refers to.
    const uint16_t number = entry.Number;
    // Without an amount dialog attached, a single unit is requested right away.
    if (!AskAmount) {
        SendIf(Pr::CreateItemRequest{number, 1});
        return;
    }
    // The limit in the question is plain text, separate from ItemMax, so a change to one needs the
    // other changed too.
    AskAmount("Crear ítems", "¿Cuántas unidades de «" + entry.Name + "» querés crear? (máx 10.000)", "Crear", ItemMax,
              [this, number](int32_t n) { SendIf(Pr::CreateItemRequest{number, n}); });
}

} // namespace Morvek::UI
