// The staff panel's character sheet: header, actions, tabs and the read-only pages.
#include "UI/Gm/GmPanelWindow.h"

#include <algorithm>
#include <climits>

#include "Core/Models/NumberFormat.h"
#include "Core/Models/SkillCatalog.h"
#include "UI/Gm/GmPortrait.h"
#include "UI/Gm/SheetDot.h"
#include "UI/Gm/SkillMeter.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/TextTabButton.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/ListRebuild.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Core::GmPanelModel;
using Core::NumberFormat;
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
namespace Pr = Core::Protocol;

namespace {
// The label styles in this group are created on the first call and then shared by the labels that
// use them. Changing one of these objects would restyle all of those labels, so a single label is
// coloured in another way, as KeyValue does with its tint.
const Ref<LabelSettings>& SheetName() {
    static const Ref<LabelSettings> s = MorvekTheme::Label(F::Body(), 14, P::InkSoft);
    return s;
}
const Ref<LabelSettings>& SheetValue() {
    static const Ref<LabelSettings> s = MorvekTheme::Label(F::CapsBold(), 15, P::GoldHi, 2, Color(0, 0, 0, 0.6f));
    return s;
}
const Ref<LabelSettings>& CardTitle() {
    static const Ref<LabelSettings> s = MorvekTheme::Label(F::CapsBold(), 14, P::Gold, 2, Color(0, 0, 0, 0.6f));
    return s;
}
const Ref<LabelSettings>& SheetEmpty() {
    static const Ref<LabelSettings> s = MorvekTheme::Label(F::Italic(), 14, P::InkFaded);
    return s;
}

engine::Label* Styled(const std::string& text, const Ref<LabelSettings>& style) {
    auto* l = new engine::Label(text);
    l->SetLabelSettings(style);
    return l;
}

// Draws a one pixel high line in the theme's gold. It ignores the mouse, so it does not block
// input meant for what lies around it.
ColorRect* Rule(float alpha) {
    auto* r = new ColorRect();
    r->SetColor(Color(P::Gold, alpha));
    r->SetCustomMinimumSize({0, 1});
    r->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    return r;
}

HBoxContainer* Row(int separation) {
    auto* r = new HBoxContainer();
    r->AddThemeConstantOverride("separation", separation);
    return r;
}

VBoxContainer* Column(int separation) {
    auto* c = new VBoxContainer();
    c->AddThemeConstantOverride("separation", separation);
    return c;
}

// Limits a 64-bit amount to what a bar can take instead of letting it wrap: 3,000,000,000 becomes
// 2,147,483,647, not a negative number.
int32_t Cap32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Counts UTF-8 characters by skipping continuation bytes, those whose top two bits are 10. "Maná"
// is 5 bytes but 4 letters, so accents do not push a text over the length limits used below.
size_t Letters(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xc0) != 0x80; }));
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
} // namespace

// ---- Building blocks ----

GridContainer* GmPanelWindow::FlowGrid(float minWidth, int maxColumns) {
    // The grid starts with one column and is entered in _flowGrids, where FitGrids later finds it
    // and chooses the real count. A grid made any other way would stay at its own fixed column
    // count.
    auto* g = new GridContainer();
    g->SetColumns(1);
    g->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    g->AddThemeConstantOverride("h_separation", 10);
    g->AddThemeConstantOverride("v_separation", 10);
    _flowGrids.push_back({g, minWidth, maxColumns});
    return g;
}

void GmPanelWindow::FitGrids() {
    // The 10 taken off is the right margin that BuildSheetPage puts around the body. Before the
    // first layout the width is still zero, so the method leaves; the Resized signal calls it
    // again once there is a size.
    const float available = _sheetScroll->Size().X - 10;
    if (available <= 0) return;
    for (const Grid& g : _flowGrids) {
        // Skips a grid that is about to be deleted, since a resize can arrive while old pages are
        // still waiting to be freed.
        if (!g.Control || g.Control->IsQueuedForDeletion()) continue;
        // A row of n columns has n - 1 gaps of 10, so adding one gap to both sides gives the count
        // directly. With 630 available and a minimum of 250, 640 / 260 gives 2 columns; with 1190
        // it is 1200 / 260, so 4. The clamp keeps at least one column, even when the area is
        // narrower than a single card.
        const int columns = int((available + 10) / (g.MinWidth + 10));
        g.Control->SetColumns(std::clamp(columns, 1, g.MaxColumns));
    }
}

const std::vector<GridContainer*> GmPanelWindow::GridsForTests() const {
    std::vector<GridContainer*> out;
    for (const Grid& g : _flowGrids) out.push_back(g.Control);
    return out;
}

Control* GmPanelWindow::Spacer(float height) {
    auto* c = new Control();
    c->SetCustomMinimumSize({0, height});
    c->SetMouseFilter(MouseFilterEnum::Ignore);
    return c;
}

// Returns two pointers: the panel, which the caller must add to a parent, and the column inside
// it, which takes the content. The note, if given, stands at the right of the title.
std::pair<PanelContainer*, VBoxContainer*> GmPanelWindow::Card(const std::string& title,
                                                             const std::optional<std::string>& note) {
    auto* panel = new PanelContainer();
    panel->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    panel->SetSizeFlagsVertical(SizeFlags::Fill);
    panel->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("note", 16, 12));
    auto* column = Column(5);
    auto* head = new HBoxContainer();
    auto* t = Styled(title, CardTitle());
    t->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    head->AddChild(t);
    if (note) {
        auto* n = Styled(*note, SheetName());
        n->SetHorizontalAlignment(HorizontalAlignment::Right);
        head->AddChild(n);
    }
    column->AddChild(head);
    column->AddChild(Rule(0.28f));
    column->AddChild(Spacer(2));
    panel->AddChild(column);
    return {panel, column};
}

// The name is on the left and the value on the right. The text shown goes through DisplayValue,
// while the length test and the tooltip use the value as it came.
HBoxContainer* GmPanelWindow::KeyValue(const std::string& key, const std::string& value, std::optional<Color> tint) {
    auto* row = Row(10);
    auto* k = Styled(key, SheetName());
    k->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    k->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    row->AddChild(k);
    auto* v = Styled(GmPanelModel::DisplayValue(value), SheetValue());
    v->SetHorizontalAlignment(HorizontalAlignment::Right);
    // The ratio counts only when the value expands too. In a row 240 wide, the 10 gap leaves 230,
    // split 100 for the name and 130 for the value.
    v->SetSizeFlagsStretchRatio(1.3f);
    // Up to 16 letters the value keeps its natural width at the right edge. A longer one shares
    // the row with the name and is cut with an ellipsis, so it cannot stretch the card.
    if (Letters(value) > 16) {
        v->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
        v->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    } else {
        v->SetSizeFlagsHorizontal(SizeFlags::ShrinkEnd);
    }
    // The tooltip is where a trimmed value can be read in full. The mouse filter lets the label
    // notice the pointer and still pass events on to its parent.
    v->SetTooltipText(value);
    v->SetMouseFilter(MouseFilterEnum::Pass);
    // The style object is shared, so the colour is laid over this one label instead of being
    // changed in the style.
    if (tint) v->SetModulate(*tint);
    row->AddChild(v);
    return row;
}

// The form for long texts: the name sits above and the value wraps below it, where KeyValue would
// cut it. Without a colour the value uses the normal ink.
VBoxContainer* GmPanelWindow::KeyBlock(const std::string& key, const std::string& value, std::optional<Color> colour) {
    auto* block = Column(1);
    block->AddChild(Styled(key, SheetName()));
    auto* v = Styled(value, MorvekTheme::Label(F::Body(), 15, colour.value_or(P::Ink)));
    v->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // A wrapping label can shrink to almost nothing, so a minimum width keeps it from breaking
    // into a very narrow column.
    v->SetCustomMinimumSize({60, 0});
    block->AddChild(v);
    return block;
}

// Builds the part of a skill tile that does not depend on who uses it and returns the pieces. The
// caller sets the meter, may append its own control to the right end of Row, and must add Panel to
// a parent.
GmPanelWindow::Tile GmPanelWindow::SkillTile(const std::string& name) {
    Tile t;
    t.Panel = new PanelContainer();
    t.Panel->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    t.Panel->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("slot", 12, 6));
    t.Row = Row(10);
    auto* column = Column(4);
    column->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    column->SetAlignment(BoxContainer::AlignmentMode::Center);
    t.Name = Styled(name, MorvekTheme::Label(F::Body(), 15, P::Ink));
    t.Name->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    t.Name->SetTooltipText(name);
    t.Name->SetMouseFilter(MouseFilterEnum::Pass);
    column->AddChild(t.Name);
    t.Meter = new SkillMeter();
    t.Meter->SetCustomMinimumSize({40, 4});
    column->AddChild(t.Meter);
    t.Row->AddChild(column);
    t.Panel->AddChild(t.Row);
    return t;
}

// ---- Read-only pages ----

Control* GmPanelWindow::BuildSummary(const Pr::CharacterSheet& s) {
    auto* grid = FlowGrid(250, 4);
    // Adds a titled card to the grid and hands back only its column, so the code below deals with
    // contents alone.
    auto add = [&](const std::string& title) {
        auto [panel, column] = Card(title, std::nullopt);
        grid->AddChild(panel);
        return column;
    };
    // These keys are left out of the card; ExperienceText shows that a value such as the
    // experience can already appear in the header.
    const auto& omitted = GmPanelModel::OmittedGeneralKeys();
    auto* general = add("General");
    for (const auto& e : GmPanelModel::SectionEntries(s, "General"))
        if (std::find(omitted.begin(), omitted.end(), e.Key) == omitted.end())
            general->AddChild(KeyValue(e.Key, e.Value, e.Key == "Exp. pendiente" ? std::optional(P::Amber) : std::nullopt));
    auto* state = add("Estado");
    // Pairs the name used in the sheet with the bar kind that StatBar takes. The names must match
    // the sheet's keys exactly, accents included, or the entry falls back to plain text.
    static const std::vector<std::pair<std::string, std::string>> vitals = {
        {"Salud", "hp"}, {"Maná", "mana"}, {"Energía", "stamina"}, {"Hambre", "food"}, {"Sed", "water"}};
    for (const auto& e : GmPanelModel::SectionEntries(s, "Estado")) {
        auto kind = std::find_if(vitals.begin(), vitals.end(), [&](const auto& v) { return v.first == e.Key; });
        const auto pair = GmPanelModel::SplitPair(e.Value);
        // A bar needs both a known vital and a value that splits into two numbers. Anything else
        // is still shown, as an ordinary name and value line.
        if (kind == vitals.end() || !pair) {
            state->AddChild(KeyValue(e.Key, e.Value));
            continue;
        }
        auto* row = Row(10);
        auto* k = Styled(e.Key, SheetName());
        k->SetCustomMinimumSize({64, 0});
        k->SetVerticalAlignment(VerticalAlignment::Center);
        row->AddChild(k);
        auto* bar = new StatBar(kind->second, e.Key);
        bar->SetCustomMinimumSize({80, 19});
        bar->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
        bar->Set(Cap32(pair->first), Cap32(pair->second));
        row->AddChild(bar);
        state->AddChild(row);
    }
    auto* attributes = add("Atributos");
    for (const auto& e : GmPanelModel::SectionEntries(s, "Atributos")) attributes->AddChild(KeyValue(e.Key, e.Value));
    auto* faction = add("Facción");
    for (const auto& e : GmPanelModel::SectionEntries(s, "Facción")) {
        // The entry with the same name as its section is shown as "Bando", and an empty value
        // reads "Neutral" rather than leaving a blank.
        if (e.Key == "Facción") {
            faction->AddChild(KeyValue("Bando", e.Value.empty() ? "Neutral" : e.Value, P::Candle));
            continue;
        }
        // The thin line is placed just before this entry, so where it lands depends on the order
        // of entries in the sheet.
        if (e.Key == "Usuarios matados") faction->AddChild(Rule(0.14f));
        faction->AddChild(KeyValue(e.Key, e.Value));
    }
    // Sections that have a card above or a page of their own. A section with another title gets a
    // generic card below, so new sections appear without a change here; one that gets its own page
    // must be added to this list, or it would show up twice.
    static const std::vector<std::string> known = {"General", "Estado", "Atributos", "Facción", "Habilidades",
                                                   "Inventario", "Penas"};
    for (const auto& section : s.Sections) {
        if (std::find(known.begin(), known.end(), section.Title) != known.end()) continue;
        auto* card = add(section.Title);
        for (const auto& e : section.Entries) card->AddChild(KeyValue(e.Key, e.Value));
    }
    return grid;
}

Control* GmPanelWindow::BuildInventory(const Pr::CharacterSheet& s) {
    const auto& entries = GmPanelModel::SectionEntries(s, "Inventario");
    // With nothing carried, the page is a single label and not a grid. The caller accepts either
    // because both are controls.
    if (entries.empty()) {
        auto* empty = Styled("No lleva nada encima.", SheetEmpty());
        empty->SetHorizontalAlignment(HorizontalAlignment::Center);
        return empty;
    }
    auto* grid = FlowGrid(250, 4);
    for (const auto& e : entries) {
        // The value may not split into its parts. In that case the card shows the raw text as the
        // name and leaves out the amount line.
        const auto item = GmPanelModel::SplitInventoryValue(e.Value);
        auto* card = new PanelContainer();
        card->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
        card->SetTooltipText(e.Key + ": " + e.Value);
        // An equipped item stands out through a different box style, in addition to the word
        // below.
        card->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy(item && item->Equipped ? "skill_active" : "slot", 12, 7));
        auto* row = Row(10);
        // Cuts the 8 characters of "Casilla " so that "Casilla 12" shows as 12. A key without that
        // prefix is shown whole.
        const std::string slot = StartsWith(e.Key, "Casilla ") ? e.Key.substr(8) : e.Key;
        auto* number = Styled(slot, MorvekTheme::Label(F::CapsBold(), 15, P::InkFaded));
        number->SetCustomMinimumSize({22, 0});
        number->SetHorizontalAlignment(HorizontalAlignment::Center);
        number->SetVerticalAlignment(VerticalAlignment::Center);
        row->AddChild(number);
        auto* column = Column(0);
        column->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
        auto* name = Styled(item && !item->Name.empty() ? item->Name : e.Value, MorvekTheme::Label(F::Body(), 15, P::Ink));
        name->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
        column->AddChild(name);
        if (item) {
            auto* line = Row(10);
            line->AddChild(Styled("× " + NumberFormat::Grouped(item->Amount), MorvekTheme::Label(F::CapsBold(), 13, P::GoldHi)));
            if (item->Equipped) line->AddChild(Styled("Equipado", MorvekTheme::Label(F::Caps(), 13, P::Forest)));
            column->AddChild(line);
        }
        row->AddChild(column);
        card->AddChild(row);
        grid->AddChild(card);
    }
    return grid;
}

Control* GmPanelWindow::BuildPenalties(const Pr::CharacterSheet& s) {
    auto* grid = FlowGrid(320, 3);
    // Entries are sorted by key into three groups: the three named penalties, numbered ones such
    // as "Pena 3", and everything else. Within a group they keep the sheet's order, and no entry
    // is dropped.
    std::vector<Pr::SheetEntry> current, past, trail;
    for (const auto& e : GmPanelModel::SectionEntries(s, "Penas")) {
        if (e.Key == "Cárcel" || e.Key == "Baneado" || e.Key == "Silenciado") current.push_back(e);
        else if (StartsWith(e.Key, "Pena ")) past.push_back(e);
        else trail.push_back(e);
    }
    auto [now, nowColumn] = Card("En vigor", std::nullopt);
    for (const auto& e : current) {
        const bool active = GmPanelModel::PenaltyActive(e.Value);
        // Texts under 25 letters fit on one line, red when in force and green when not. Longer
        // ones, such as those carrying a reason, get a wrapped block, which is red when in force
        // and plain ink otherwise.
        if (Letters(e.Value) < 25) nowColumn->AddChild(KeyValue(e.Key, e.Value, active ? P::Blood : P::Forest));
        else nowColumn->AddChild(KeyBlock(e.Key, e.Value, active ? std::optional(P::Blood) : std::nullopt));
    }
    grid->AddChild(now);
    // The number of past entries appears beside the title only when there are some; otherwise the
    // card stays and says that there are none. The last card, in contrast, is left out when it has
    // no entries.
    auto [before, beforeColumn] =
        Card("Antecedentes", past.empty() ? std::nullopt : std::optional(std::to_string(past.size())));
    if (past.empty()) beforeColumn->AddChild(Styled("Sin antecedentes.", SheetEmpty()));
    for (const auto& e : past) beforeColumn->AddChild(KeyBlock(e.Key, e.Value));
    grid->AddChild(before);
    if (!trail.empty()) {
        auto [card, column] = Card("Rastro", std::nullopt);
        for (const auto& e : trail) column->AddChild(KeyBlock(e.Key, e.Value));
        grid->AddChild(card);
    }
    return grid;
}

Control* GmPanelWindow::BuildSkillsReadOnly(const Pr::CharacterSheet& s) {
    auto* page = Column(10);
    // "Libres" is stored among the skills but holds unspent points. It is therefore shown as a
    // heading here and skipped in the loop below, where it would look like a skill.
    if (auto free = GmPanelModel::ValueOf(s, "Habilidades", "Libres")) page->AddChild(Styled("Puntos libres: " + *free, CardTitle()));
    auto* grid = FlowGrid(250, 4);
    for (const auto& e : GmPanelModel::SectionEntries(s, "Habilidades")) {
        if (e.Key == "Libres") continue;
        Tile t = SkillTile(e.Key);
        // The meter needs a number from 0 to 100: unreadable text counts as 0 and 140 fills it at
        // 100. The label beside it still shows the value exactly as received.
        t.Meter->SetValue(int32_t(std::clamp<int64_t>(NumberFormat::ParseAmount(e.Value).value_or(0), 0, 100)));
        auto* v = Styled(e.Value, MorvekTheme::Label(F::CapsBold(), 17, P::GoldHi, 2, Color(0, 0, 0, 0.6f)));
        v->SetVerticalAlignment(VerticalAlignment::Center);
        v->SetCustomMinimumSize({36, 0});
        v->SetHorizontalAlignment(HorizontalAlignment::Right);
        t.Row->AddChild(v);
        grid->AddChild(t.Panel);
    }
    page->AddChild(grid);
    return page;
}

// ---- The sheet ----

void GmPanelWindow::BuildSheetPage() {
    // Builds the fixed frame of the page: header, action buttons, tab row and scroll area. It
    // belongs to the window's setup and must run once, since a second call would add another
    // header and connect the buttons again. What changes with the character is filled in by
    // ShowSheet.
    _sheetPage->AddThemeConstantOverride("separation", 0);
    _sheetPage->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _portrait = new GmPortrait(_gfx, _chars);
    _portrait->SetCustomMinimumSize({92, 92});
    _portrait->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    auto* header = new PanelContainer();
    header->SetThemeTypeVariation("PanelWood");
    header->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("panel_wood", 18, 12));
    auto* top = Row(18);
    top->AddChild(_portrait);
    auto* info = Column(3);
    info->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    info->SetAlignment(BoxContainer::AlignmentMode::Center);
    auto* nameRow = Row(14);
    _sheetName->SetLabelSettings(MorvekTheme::Label(F::Title(), 27, P::GoldHi, 4, P::BurnDark));
    nameRow->AddChild(_sheetName);
    auto* badge = new PanelContainer();
    badge->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    badge->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("leather", 12, 3));
    auto* badgeRow = Row(7);
    _sheetDot->SetCustomMinimumSize({10, 10});
    _sheetDot->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    badgeRow->AddChild(_sheetDot);
    _sheetState->SetLabelSettings(MorvekTheme::Label(F::CapsBold(), 13, P::Ink, 2, Color(0, 0, 0, 0.6f)));
    _sheetState->SetVerticalAlignment(VerticalAlignment::Center);
    badgeRow->AddChild(_sheetState);
    badge->AddChild(badgeRow);
    nameRow->AddChild(badge);
    info->AddChild(nameRow);
    _sheetSub->SetLabelSettings(MorvekTheme::Label(F::Body(), 16, P::Ink));
    _sheetSub->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    info->AddChild(_sheetSub);
    _sheetMeta->SetLabelSettings(MorvekTheme::Label(F::Body(), 13, P::InkSoft));
    _sheetMeta->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    info->AddChild(_sheetMeta);
    info->AddChild(Spacer(2));
    auto* expRow = Row(10);
    auto* exp = Styled("Exp.", CardTitle());
    exp->SetVerticalAlignment(VerticalAlignment::Center);
    expRow->AddChild(exp);
    _sheetExp->SetCustomMinimumSize({0, 18});
    _sheetExp->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    expRow->AddChild(_sheetExp);
    info->AddChild(expRow);
    top->AddChild(info);
    auto* buttons = Column(6);
    buttons->SetAlignment(BoxContainer::AlignmentMode::Center);
    _jailBtn->SetThemeTypeVariation("ButtonDanger");
    _jailBtn->SetTooltipText("A la cárcel de 1 a 60 minutos, esté en línea o no (desconectado: va preso al entrar)");
    // The order of this list is the order of the buttons from top to bottom.
    for (engine::Button* b : {_spectateBtn, _gotoBtn, _bringBtn, _jailBtn}) {
        b->SetCustomMinimumSize({200, 34});
        b->SetFocusMode(FocusModeEnum::None);
        buttons->AddChild(b);
    }
    top->AddChild(buttons);
    header->AddChild(top);
    _sheetPage->AddChild(header);
    _sheetPage->AddChild(Spacer(10));
    auto* tabRow = Row(2);
    _sheetTabs->AddThemeConstantOverride("separation", 12);
    _sheetTabs->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    tabRow->AddChild(_sheetTabs);
    _backBtn->SetThemeTypeVariation("ButtonSoft");
    _backBtn->SetCustomMinimumSize({180, 32});
    _backBtn->SetFocusMode(FocusModeEnum::None);
    _backBtn->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    tabRow->AddChild(_backBtn);
    _sheetPage->AddChild(tabRow);
    _sheetPage->AddChild(Rule(0.35f));
    _sheetPage->AddChild(Spacer(8));
    _sheetScroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    _sheetScroll->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    auto* margin = new MarginContainer();
    margin->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    // FitGrids subtracts this same 10 from the scroll width, so the two must change together.
    margin->AddThemeConstantOverride("margin_right", 10);
    margin->AddThemeConstantOverride("margin_top", 4);
    margin->AddThemeConstantOverride("margin_bottom", 6);
    _sheetBody->AddThemeConstantOverride("separation", 10);
    _sheetBody->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    margin->AddChild(_sheetBody);
    _sheetScroll->AddChild(margin);
    // The column counts depend on the width, so they are worked out again whenever the scroll area
    // changes size.
    _sheetScroll->Resized.Connect([this] { FitGrids(); }, this);
    _sheetPage->AddChild(_sheetScroll);

    _jailBtn->Pressed.Connect([this] { AskJailNow(); }, this);
    // The three buttons read the open sheet when pressed instead of remembering a name, so they
    // act on the character now shown. With no sheet open, nothing is sent.
    _gotoBtn->Pressed.Connect([this] {
        if (const auto& s = _model.OpenSheet()) SendIf(Pr::GotoCharacterRequest{s->Name});
    }, this);
    _bringBtn->Pressed.Connect([this] {
        if (const auto& s = _model.OpenSheet()) SendIf(Pr::BringCharacterRequest{s->Name});
    }, this);
    _spectateBtn->Pressed.Connect([this] {
        if (const auto& s = _model.OpenSheet()) SendIf(Pr::SpectateCharacterRequest{s->Name});
    }, this);
    _backBtn->Pressed.Connect([this] {
        // The sheet must be forgotten first, because ShowChars would otherwise find it still open
        // and go straight back to it. Clearing _rendered makes the next sheet build in full, even
        // if it is the same object again.
        _model.ForgetSheet();
        _rendered.reset();
        if (!_sheetFromBots) {
            ShowChars();
        } else {
            // The flag is cleared before the section changes, so that sheets opened later from the
            // search are not treated as coming from the bots.
            _sheetFromBots = false;
            ShowSection("bots");
        }
    }, this);
}

// Gives the text over the experience bar: both amounts grouped, then the percentage, so a fraction
// of 0.457 stands for 45.7. If the entry is missing or does not split into two numbers, it gives a
// dash.
std::string GmPanelWindow::ExperienceText(const Pr::CharacterSheet& s) const {
    const auto text = GmPanelModel::ValueOf(s, "General", "Experiencia");
    const auto pair = text ? GmPanelModel::SplitPair(*text) : std::nullopt;
    if (!pair) return "—";
    return NumberFormat::Grouped(pair->first) + " / " + NumberFormat::Grouped(pair->second) + "   (" +
           NumberFormat::OneDecimal(GmPanelModel::ExperienceFraction(s) * 100) + " %)";
}

// The name given here is the key that ShowSheetTab compares with the chosen tab, so it must match
// the one in TabList or the page would never become visible.
void GmPanelWindow::AddSheetPage(const std::string& tab, Control* page) {
    page->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _sheetPages[tab] = page;
    _sheetBody->AddChild(page);
}

// Returns null for a tab that was not built, as with "Oro" when the user may not edit.
Control* GmPanelWindow::SheetPageOf(const std::string& tab) const {
    auto it = _sheetPages.find(tab);
    return it == _sheetPages.end() ? nullptr : it->second;
}

void GmPanelWindow::ShowSheet(const std::shared_ptr<const Pr::CharacterSheet>& sheet) {
    ShowOnly(_sheetPage);
    // Sheets are compared by pointer, so the same object is not built twice and its editors and
    // scroll position stay as they are. Holding it in _rendered also keeps it alive, so a new
    // sheet cannot turn up at the old address and be mistaken for it.
    if (!sheet || sheet == _rendered) return;
    // The same name means a newer copy of the same character, which keeps the current tab and
    // scroll position. Another character starts at "Resumen" and at the top.
    const bool same = _rendered && _rendered->Name == sheet->Name;
    _rendered = sheet;
    const Pr::CharacterSheet& s = *sheet;
    std::string account = s.Account;
    // When the sheet brings no account, the last search results are searched for a row with the
    // same name. If that finds nothing either, the line below shows only the position.
    if (account.empty())
        for (const auto& r : _charRows)
            if (r.Name == s.Name) {
                account = r.Account;
                break;
            }
    if (!same) _sheetTab = "Resumen";
    _portrait->Set(s.Body, s.Head);
    _sheetName->SetText(s.Name);
    std::vector<std::string> sub;
    if (Balance) {
        if (const auto* c = Balance->Class(s.ClassId)) sub.push_back(c->Name);
        if (const auto* r = Balance->Race(s.RaceId)) sub.push_back(r->Name);
    }
    if (auto g = GmPanelModel::ValueOf(s, "General", "Género")) sub.push_back(*g);
    sub.push_back("Nivel " + std::to_string(s.Level));
    std::string line;
    // Joins the parts that have text, with the separator only between them, so a missing class or
    // race leaves no stray dot.
    for (const auto& part : sub)
        if (!part.empty()) line += (line.empty() ? "" : "  ·  ") + part;
    _sheetSub->SetText(line);
    const std::string where = "Mapa " + std::to_string(s.Map) + "  ·  " + std::to_string(s.X) + ", " + std::to_string(s.Y);
    _sheetMeta->SetText(account.empty() ? where : "Cuenta " + account + "     " + where);
    // Jail is tested first, so a jailed character shows as such whether online or not.
    if (s.JailTime != 0) {
        _sheetState->SetText("Preso · " + GmPanelModel::JailText(s.JailTime));
        _sheetDot->SetDotColor(P::Blood);
    } else if (s.Online) {
        _sheetState->SetText("En línea");
        _sheetDot->SetDotColor(P::Forest);
    } else {
        _sheetState->SetText("Desconectado");
        _sheetDot->SetDotColor(P::InkFaded);
    }
    // The bar runs in thousandths to move more finely than whole percents: a fraction of 0.4567
    // becomes 457 of 1000.
    _sheetExp->Set(int32_t(NumberFormat::RoundHalfEven(GmPanelModel::ExperienceFraction(s) * 1000)), 1000);
    _sheetExp->SetTextOverride(ExperienceText(s));
    _spectateBtn->SetVisible(_model.CanSpectate());
    _spectateBtn->SetDisabled(!s.Online);
    _spectateBtn->SetTooltipText(s.Online ? "Ver el juego desde " + s.Name +
                                                ": la cámara lo sigue y abajo a la derecha ves su vida y maná (Escape para volver)"
                                          : "Solo con el personaje en línea");
    // Going to, bringing and watching a character need it online, and the tooltips say so. Jailing
    // stays available, because it also works on someone who is offline.
    _gotoBtn->SetDisabled(!s.Online);
    _bringBtn->SetDisabled(!s.Online);
    _gotoBtn->SetTooltipText(s.Online ? "Te transporta al lado de " + s.Name : "Solo con el personaje en línea");
    _bringBtn->SetTooltipText(s.Online ? "Trae a " + s.Name + " a tu lado" : "Solo con el personaje en línea");
    _jailBtn->SetDisabled(false);
    // Read before the old pages go, since emptying the body would lose the position.
    const int keep = same ? _sheetScroll->ScrollVertical() : 0;

    // The page map and the grid list refer to widgets inside the body, so they are emptied along
    // with it. This has to happen before the builders below run, as they fill both again.
    FreeChildren(_sheetBody);
    _sheetPages.clear();
    _flowGrids.clear();
    ForgetEditors();
    const bool edit = _model.CanEdit();
    const auto tabs = GmPanelModel::TabList(edit);
    // The remembered tab may no longer be offered, for example after losing the right to edit.
    // Without this fallback no page would be visible.
    if (std::find(tabs.begin(), tabs.end(), _sheetTab) == tabs.end()) _sheetTab = "Resumen";
    AddSheetPage("Resumen", BuildSummary(s));
    // The skills tab exists either way; the right to edit decides whether it holds the editor or
    // the plain view.
    AddSheetPage("Habilidades", edit ? BuildSkillEditor(s) : BuildSkillsReadOnly(s));
    if (edit) {
        AddSheetPage("Experiencia", BuildExpEditor(s));
        AddSheetPage("Oro", BuildGoldEditor(s));
    }
    AddSheetPage("Inventario", BuildInventory(s));
    AddSheetPage("Penas", BuildPenalties(s));

    FreeChildren(_sheetTabs);
    // A new group for each rebuild ties only the new buttons together, so that one of them is
    // pressed at a time.
    auto group = MakeRef<engine::ButtonGroup>();
    for (const std::string& name : tabs) {
        auto* tab = new TextTabButton(GmPanelModel::TabCaption(name), 13);
        tab->SetToggleMode(true);
        tab->SetButtonGroup(group);
        tab->SetPressedNoSignal(name == _sheetTab);
        if (name == "Penas" && s.Penalty) tab->SetAlert(true);
        // The name is captured by copy because the list it comes from ends with this method, while
        // the button lives on.
        tab->Pressed.Connect([this, name] { ShowSheetTab(name, false); }, this);
        _sheetTabs->AddChild(tab);
    }
    ShowSheetTab(_sheetTab, true);
    FitGrids();
    // Deferred so that it runs after the rebuild, when the new content can be tall enough to
    // scroll to the old position.
    CallDeferred([this, keep] { _sheetScroll->SetScrollVertical(keep); });
}

// All pages stay in the body and only their visibility changes, so switching tabs does not lose
// what an editor holds. ShowSheet passes true because it restores the position itself; a click
// passes false and starts at the top.
void GmPanelWindow::ShowSheetTab(const std::string& tab, bool keepScroll) {
    _sheetTab = tab;
    for (auto& [name, page] : _sheetPages) page->SetVisible(name == tab);
    const auto names = GmPanelModel::TabList(_model.CanEdit());
    const auto& buttons = _sheetTabs->GetChildren();
    // Button i belongs to name i because ShowSheet adds the buttons in TabList order. The state is
    // set without a signal, since this method is itself what a press calls.
    for (size_t i = 0; i < buttons.size() && i < names.size(); ++i)
        if (auto* b = dynamic_cast<engine::Button*>(buttons[i]); b && !b->IsQueuedForDeletion())
            b->SetPressedNoSignal(names[i] == tab);
    if (!keepScroll) _sheetScroll->SetScrollVertical(0);
}

} // namespace Morvek::UI
