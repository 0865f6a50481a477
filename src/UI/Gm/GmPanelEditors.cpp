// The character sheet's editing pages (experience, gold, skills) and the jail action. Nothing changes here: each
// change leaves as a request and the server's fresh sheet rebuilds the pages.
#include "UI/Gm/GmPanelWindow.h"

#include <algorithm>

#include "Core/Models/NumberFormat.h"
#include "Core/Models/SkillCatalog.h"
#include "UI/Gm/SkillMeter.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/Stepper.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/FlowContainer.h"

namespace Morvek::UI {

using Core::GmPanelModel;
using Core::NumberFormat;
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
namespace Pr = Core::Protocol;

namespace {
engine::Label* Styled(const std::string& text, const Ref<LabelSettings>& style) {
    auto* l = new engine::Label(text);
    l->SetLabelSettings(style);
    return l;
}

// Both styles are built on the first call and then shared by every skill name. RefreshSkillButtons
// restyles all the tiles on each change, so it only swaps references here instead of making new
// settings each time.
const Ref<LabelSettings>& NameStyle(bool changed) {
    static const Ref<LabelSettings> normal = MorvekTheme::Label(F::Body(), 15, P::Ink);
    static const Ref<LabelSettings> edited = MorvekTheme::Label(F::Body(), 15, P::Candle);
    return changed ? edited : normal;
}

HBoxContainer* Row(int separation) {
    auto* r = new HBoxContainer();
    r->AddThemeConstantOverride("separation", separation);
    return r;
}

engine::Button* Soft(const std::string& text, Vector2 size) {
    auto* b = new engine::Button(text);
    b->SetThemeTypeVariation("ButtonSoft");
    b->SetCustomMinimumSize(size);
    b->SetFocusMode(Control::FocusModeEnum::None);
    return b;
}

LineEdit* AmountEdit(const std::string& tip) {
    auto* e = new LineEdit();
    e->SetCustomMinimumSize({170, 34});
    e->SetMaxLength(14);
    e->SetAlignment(HorizontalAlignment::Right);
    // Focusing the field selects the old amount, so typing replaces it instead of adding digits to
    // it.
    e->SetSelectAllOnFocus(true);
    e->SetThemeTypeVariation("LineEditDark");
    e->SetTooltipText(tip);
    return e;
}

engine::Label* FieldCaption(const std::string& text) {
    auto* l = Styled(text, MorvekTheme::Label(F::Body(), 14, P::InkSoft));
    l->SetVerticalAlignment(VerticalAlignment::Center);
    l->SetCustomMinimumSize({0, 34});
    return l;
}

HFlowContainer* Flow() {
    auto* f = new HFlowContainer();
    f->AddThemeConstantOverride("h_separation", 6);
    f->AddThemeConstantOverride("v_separation", 6);
    return f;
}

// A card taking about three quarters of the width.
Control* Widened(Control* card) {
    auto* row = new HBoxContainer();
    card->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
    row->AddChild(card);
    auto* rest = new Control();
    rest->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
    // The card keeps the default stretch ratio of 1, so it gets 1 / 1.35, about 74 percent, of the
    // row and the empty control takes the rest.
    rest->SetSizeFlagsStretchRatio(0.35f);
    rest->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    row->AddChild(rest);
    return row;
}

// Text that is no amount counts as 0, which the experience page reads as nothing to give and its
// quick buttons as a starting point. The gold page calls ParseAmount itself, because there 0 is an
// amount one can ask for and must stay distinct from unreadable text.
int64_t ReadAmount(const LineEdit* e) { return NumberFormat::ParseAmount(e->Text()).value_or(0); }
} // namespace

const std::vector<GmPanelWindow::Quick>& GmPanelWindow::ExpQuick() {
    static const std::vector<Quick> q = {{"+1.000", 1000}, {"+10.000", 10000}, {"+100.000", 100000},
                                         {"+1.000.000", 1000000}, {"+10.000.000", 10000000}};
    return q;
}

// NoGold is a marker and not an amount to add, so the button handler has to test for it before
// doing any sum.
const std::vector<GmPanelWindow::Quick>& GmPanelWindow::GoldQuick() {
    static const std::vector<Quick> q = {{"+1.000", 1000},       {"+10.000", 10000}, {"+100.000", 100000},
                                         {"+1.000.000", 1000000}, {"-10.000", -10000}, {"Sin oro", NoGold}};
    return q;
}

// The tab is the key under which the builders file their buttons, "Experiencia" or "Oro", and the
// label must match the whole button text. Answers null for an unknown key or label, and for every
// label once ForgetEditors has emptied the map.
engine::Button* GmPanelWindow::QuickButtonForTests(const std::string& tab, const std::string& label) const {
    auto it = _quick.find(tab);
    if (it == _quick.end()) return nullptr;
    for (engine::Button* b : it->second)
        if (b->Text() == label) return b;
    return nullptr;
}

// Drops the pointers without freeing the controls. It has to run before a page is built again: the
// builders append to _skillSteps, _skillTiles and _quick, so leftovers would sit ahead of the new
// entries and the indices would no longer match _skillsBefore. The null pointers also make the
// refresh methods and button handlers return early while no editor is up.
void GmPanelWindow::ForgetEditors() {
    _expEdit = nullptr;
    _giveExp = nullptr;
    _goldEdit = nullptr;
    _saveGold = nullptr;
    _saveSkills = nullptr;
    _undoSkills = nullptr;
    _skillDirty = nullptr;
    _skillSteps.clear();
    _skillTiles.clear();
    _skillsBefore.clear();
    _quick.clear();
}

// ---- Experience ----

Control* GmPanelWindow::BuildExpEditor(const Pr::CharacterSheet& s) {
    // The sheet is only read while the page is built. No handler captures it: GiveExpNow takes the
    // open sheet from the model at the moment of the press.
    auto [card, column] = Card("Dar experiencia", s.Online ? "Se aplica al momento" : "Desconectado: la recibe al entrar");
    column->AddThemeConstantOverride("separation", 10);
    auto* levelRow = Row(12);
    auto* level = Styled("Nivel " + std::to_string(s.Level), MorvekTheme::Label(F::Title(), 20, P::GoldHi, 3, P::BurnDark));
    level->SetVerticalAlignment(VerticalAlignment::Center);
    levelRow->AddChild(level);
    auto* bar = new StatBar("xp", "Experiencia");
    bar->SetCustomMinimumSize({120, 24});
    bar->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    // The bar works in thousandths, so a fraction of 0.456 fills 456 of 1000. The text on it is
    // set apart from that value.
    bar->Set(int32_t(NumberFormat::RoundHalfEven(GmPanelModel::ExperienceFraction(s) * 1000)), 1000);
    bar->SetTextOverride(ExperienceText(s));
    levelRow->AddChild(bar);
    column->AddChild(levelRow);
    if (auto pending = GmPanelModel::ValueOf(s, "General", "Exp. pendiente"))
        column->AddChild(Styled("Pendiente: " + *pending, MorvekTheme::Label(F::Body(), 14, P::Amber)));
    auto* flow = Flow();
    flow->AddChild(FieldCaption("Sumar"));
    _expEdit = AmountEdit("Cuánta experiencia sumarle. Si alcanza, sube varios niveles de una vez.");
    _expEdit->SetPlaceholderText("0");
    _expEdit->TextChanged.Connect([this](const std::string&) { RefreshExpButton(); }, this);
    _expEdit->TextSubmitted.Connect([this](const std::string&) { GiveExpNow(); }, this);
    flow->AddChild(_expEdit);
    for (const Quick& q : ExpQuick()) {
        auto* b = Soft(q.Label, {0, 34});
        const int64_t amount = q.Amount;
        b->Pressed.Connect([this, amount] {
            if (!_expEdit) return;
            // Adds to what the field already holds, so presses pile up: an empty field goes to
            // 1000 with the first button and to 11000 with the second. The sum stops at ExpCap.
            _expEdit->SetText(FormatExp(std::min(ExpCap, ReadAmount(_expEdit) + amount)));
            // Refreshed by hand, so the button's caption does not depend on SetText raising
            // TextChanged.
            RefreshExpButton();
        }, this);
        _quick["Experiencia"].push_back(b);
        flow->AddChild(b);
    }
    column->AddChild(flow);
    auto* actions = Row(8);
    _giveExp = new engine::Button("Dar experiencia");
    _giveExp->SetThemeTypeVariation("ButtonPrimary");
    _giveExp->SetCustomMinimumSize({220, 36});
    _giveExp->SetFocusMode(FocusModeEnum::None);
    _giveExp->SetTooltipText(s.Online ? "Se aplica al momento: sube todos los niveles que alcance"
                                      : "Desconectado: queda pendiente y la recibe (con sus niveles) al entrar");
    _giveExp->Pressed.Connect([this] { GiveExpNow(); }, this);
    actions->AddChild(_giveExp);
    auto* clear = Soft("Limpiar", {130, 36});
    clear->Pressed.Connect([this] {
        if (!_expEdit) return;
        _expEdit->Clear();
        RefreshExpButton();
    }, this);
    actions->AddChild(clear);
    column->AddChild(actions);
    // The field starts empty, so this first call leaves the give button disabled until an amount
    // is entered.
    RefreshExpButton();
    return Widened(card);
}

// Keeps the button in step with the field: zero and unreadable text disable it, while a positive
// amount is repeated in its caption, so that what is about to be sent can be read on the button
// itself.
void GmPanelWindow::RefreshExpButton() {
    if (!_giveExp || !_expEdit) return;
    const int64_t amount = ReadAmount(_expEdit);
    _giveExp->SetDisabled(amount <= 0);
    _giveExp->SetText(amount > 0 ? "Dar " + FormatExp(amount) + " de experiencia" : "Dar experiencia");
}

// Reached from the button and from Enter in the field. Enter works even while the button is
// disabled, so the amount is judged again by GiveExperience, and nothing is sent when that gives
// no request.
void GmPanelWindow::GiveExpNow() {
    const auto& s = _model.OpenSheet();
    if (!s || !_expEdit) return;
    if (auto r = GmPanelModel::GiveExperience(*s, ReadAmount(_expEdit))) SendIf(*r);
}

// ---- Gold ----

Control* GmPanelWindow::BuildGoldEditor(const Pr::CharacterSheet& s) {
    // Copied out of the sheet because the quick and undo handlers keep it for later presses, when
    // the reference passed in may no longer be valid.
    const int64_t gold = s.Gold;
    auto [card, column] = Card("Oro del personaje", s.Online ? "Se aplica al momento" : "Desconectado: lo tiene al entrar");
    column->AddThemeConstantOverride("separation", 10);
    column->AddChild(Styled("Lleva " + NumberFormat::Grouped(gold) + " monedas",
                            MorvekTheme::Label(F::Title(), 20, P::GoldHi, 3, P::BurnDark)));
    auto* vault = new engine::Label("El oro de la bóveda no cambia.");
    vault->SetThemeTypeVariation("LabelMuted");
    column->AddChild(vault);
    auto* flow = Flow();
    flow->AddChild(FieldCaption("Nuevo"));
    _goldEdit = AmountEdit("Cuánto oro va a llevar (0 a " + NumberFormat::Grouped(GoldCap) + ").");
    _goldEdit->SetText(FormatExp(gold));
    _goldEdit->TextChanged.Connect([this](const std::string&) { RefreshGoldButton(); }, this);
    _goldEdit->TextSubmitted.Connect([this](const std::string&) { SaveGoldNow(); }, this);
    flow->AddChild(_goldEdit);
    for (const Quick& q : GoldQuick()) {
        auto* b = Soft(q.Label, {0, 34});
        const int64_t amount = q.Amount;
        b->Pressed.Connect([this, amount, gold] {
            if (!_goldEdit) return;
            // The marker is caught before the sum below, which would otherwise treat it as an
            // amount to add.
            if (amount == NoGold) {
                _goldEdit->SetText("0");
            } else {
                // Unreadable text falls back to the gold the character had when the page was
                // built, not to 0. With 5000 carried and an empty field, +1.000 gives 6000, and
                // -10.000 gives -5000, which the clamp turns into 0.
                const int64_t from = NumberFormat::ParseAmount(_goldEdit->Text()).value_or(gold);
                _goldEdit->SetText(FormatExp(std::clamp<int64_t>(from + amount, 0, GoldCap)));
            }
            RefreshGoldButton();
        }, this);
        _quick["Oro"].push_back(b);
        flow->AddChild(b);
    }
    column->AddChild(flow);
    auto* actions = Row(8);
    _saveGold = new engine::Button("Guardar oro");
    _saveGold->SetThemeTypeVariation("ButtonPrimary");
    _saveGold->SetCustomMinimumSize({220, 36});
    _saveGold->SetFocusMode(FocusModeEnum::None);
    _saveGold->Pressed.Connect([this] { SaveGoldNow(); }, this);
    actions->AddChild(_saveGold);
    auto* undo = Soft("Deshacer", {130, 36});
    undo->Pressed.Connect([this, gold] {
        if (!_goldEdit) return;
        _goldEdit->SetText(FormatExp(gold));
        RefreshGoldButton();
    }, this);
    actions->AddChild(undo);
    column->AddChild(actions);
    RefreshGoldButton();
    return Widened(card);
}

// SetGold serves here as a dry run: the request it builds is thrown away and only its presence
// counts. The button is therefore enabled under the same test that SaveGoldNow applies before
// sending.
void GmPanelWindow::RefreshGoldButton() {
    const auto& s = _model.OpenSheet();
    if (!_saveGold || !_goldEdit || !s) return;
    const auto amount = NumberFormat::ParseAmount(_goldEdit->Text());
    const bool valid = amount && GmPanelModel::SetGold(*s, *amount);
    _saveGold->SetDisabled(!valid);
    _saveGold->SetText(valid ? "Guardar: " + FormatExp(*amount) + " monedas" : "Guardar oro");
}

// Enter in the field gets here whatever the button's state, so the text is parsed and judged
// again. Unreadable text ends the call instead of passing for 0, which would ask to empty the
// character's purse.
void GmPanelWindow::SaveGoldNow() {
    const auto& s = _model.OpenSheet();
    if (!s || !_goldEdit) return;
    const auto amount = NumberFormat::ParseAmount(_goldEdit->Text());
    if (!amount) return;
    if (auto r = GmPanelModel::SetGold(*s, *amount)) SendIf(*r);
}

// ---- Skills ----

Control* GmPanelWindow::BuildSkillEditor(const Pr::CharacterSheet& s) {
    // The baseline that edits are compared with and that undo goes back to. Its indices must stay
    // in line with _skillSteps and _skillTiles, which the loop below fills in the same order.
    _skillsBefore.assign(s.Skills.begin(), s.Skills.end());
    auto* page = new VBoxContainer();
    page->AddThemeConstantOverride("separation", 10);
    auto* head = Row(10);
    const auto free = GmPanelModel::ValueOf(s, "Habilidades", "Libres");
    auto* title = Styled(free ? "Puntos libres: " + *free : "Habilidades",
                         MorvekTheme::Label(F::CapsBold(), 14, P::Gold, 2, Color(0, 0, 0, 0.6f)));
    title->SetVerticalAlignment(VerticalAlignment::Center);
    head->AddChild(title);
    _skillDirty = Styled("", MorvekTheme::Label(F::Body(), 14, P::Amber));
    _skillDirty->SetVerticalAlignment(VerticalAlignment::Center);
    // The label takes the free width even while empty, which keeps the two buttons at the right
    // edge. Clipping stops a long text from widening the header.
    _skillDirty->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _skillDirty->SetClipText(true);
    head->AddChild(_skillDirty);
    _undoSkills = Soft("Deshacer", {130, 34});
    head->AddChild(_undoSkills);
    _saveSkills = new engine::Button("Guardar cambios");
    _saveSkills->SetThemeTypeVariation("ButtonPrimary");
    _saveSkills->SetCustomMinimumSize({180, 34});
    _saveSkills->SetFocusMode(FocusModeEnum::None);
    _saveSkills->SetTooltipText(s.Online ? "Se aplican al momento" : "Desconectado: quedan guardados y los tiene al entrar");
    head->AddChild(_saveSkills);
    page->AddChild(head);
    auto* grid = FlowGrid(300, 4);
    for (size_t i = 0; i < _skillsBefore.size(); ++i) {
        const std::string name(Core::SkillCatalog::SkillName(int(i)));
        // Skills without a catalogue name are numbered from 1, so index 20 becomes "Habilidad 21".
        Tile t = SkillTile(name.empty() ? "Habilidad " + std::to_string(i + 1) : name);
        auto* step = new Stepper(0, GmPanelModel::MaxSkill);
        step->SetTooltipText(t.Name->Text() + ": 0 a 100 (rueda: ±1, Shift ±5)");
        step->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
        const int32_t v = std::clamp(_skillsBefore[i], 0, GmPanelModel::MaxSkill);
        step->SetRange(0, GmPanelModel::MaxSkill, v);
        t.Row->AddChild(step);
        t.Meter->SetValue(v);
        // Connected after the starting value is set, so filling the page cannot start a refresh
        // while tiles are still being added.
        step->Changed.Connect([this](int32_t) { RefreshSkillButtons(); }, this);
        _skillSteps.push_back(step);
        _skillTiles.push_back(t);
        grid->AddChild(t.Panel);
    }
    page->AddChild(grid);
    _saveSkills->Pressed.Connect([this] { SaveSkills(); }, this);
    _undoSkills->Pressed.Connect([this] {
        // Puts all the steppers back first, then refreshes once for the whole page.
        for (size_t i = 0; i < _skillSteps.size() && i < _skillsBefore.size(); ++i) _skillSteps[i]->Set(_skillsBefore[i], false);
        RefreshSkillButtons();
    }, this);
    RefreshSkillButtons();
    return page;
}

// Works everything out anew from the steppers instead of keeping track of single edits, so it can
// be called at any time and gives the same result. A skill moved from 40 to 45 counts as one
// change, and moved back to 40 it counts as none.
void GmPanelWindow::RefreshSkillButtons() {
    const auto& s = _model.OpenSheet();
    if (!s || !_saveSkills || !_undoSkills) return;
    int changed = 0;
    // The three lists are walked with one index, so the shortest sets the limit.
    const size_t n = std::min({_skillSteps.size(), _skillTiles.size(), _skillsBefore.size()});
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = _skillSteps[i]->Value();
        const bool edited = v != _skillsBefore[i];
        changed += edited ? 1 : 0;
        Tile& t = _skillTiles[i];
        t.Meter->SetValue(v);
        // An unedited tile passes -1, since 0 is a real skill value and could not mean that there
        // is no earlier one.
        t.Meter->SetWas(edited ? _skillsBefore[i] : -1);
        t.Name->SetLabelSettings(NameStyle(edited));
        t.Panel->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy(edited ? "skill_active" : "slot", 12, 6));
    }
    std::vector<int> values;
    for (Stepper* step : _skillSteps) values.push_back(step->Value());
    // Another dry run: nothing is sent, and only whether a request would result matters. Undo
    // follows the same answer as save.
    const bool savable = GmPanelModel::SaveSkills(*s, values).has_value();
    _saveSkills->SetDisabled(!savable);
    _undoSkills->SetDisabled(!savable);
    _skillDirty->SetText(changed == 0   ? ""
                         : changed == 1 ? "· 1 cambio sin guardar"
                                        : "· " + std::to_string(changed) + " cambios sin guardar");
}

// Every stepper is committed before any value is read, so the request is made of the values as
// they stand after the commits.
void GmPanelWindow::SaveSkills() {
    const auto& s = _model.OpenSheet();
    if (!s) return;
    // The loop walks a copy of the list, because a commit can run handlers, and one that cleared
    // or refilled _skillSteps would break an iteration over the member itself.
    for (Stepper* step : std::vector<Stepper*>(_skillSteps)) step->Commit();
    // Looked up again because the handlers run by the commits may have closed or replaced the
    // sheet.
    const auto& now = _model.OpenSheet();
    if (!now) return;
    std::vector<int> values;
    for (Stepper* step : _skillSteps) values.push_back(step->Value());
    if (auto r = GmPanelModel::SaveSkills(*now, values)) SendIf(*r);
}

// ---- Jail ----

void GmPanelWindow::AskJailNow() {
    const auto& s = _model.OpenSheet();
    if (!s || !AskJail) return;
    // The dialog answers later, when this sheet may be closed or another one open. The copied name
    // ties the answer to the character it was asked about.
    const std::string name = s->Name;
    AskJail(name, s->Online, [this, name](int32_t minutes, const std::string& reason) {
        // Jail turns the answer into a request or into nothing, and in the second case the
        // dialog's answer has no effect.
        if (auto r = GmPanelModel::Jail(name, minutes, reason)) SendIf(*r);
    });
}

} // namespace Morvek::UI
