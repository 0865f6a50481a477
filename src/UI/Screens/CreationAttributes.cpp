// The right panel of the creation screen: the attributes tab (race modifiers, class facts and trait bars) and the
// skills tab with the starting points.
#include <algorithm>

#include "Core/Models/NumberFormat.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/CharacterCreationScreen.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
using Core::NumberFormat;
// Bounds for base plus race modifier. RefreshAttributes applies them to the Total column and
// RefreshClass to the attribute behind life per level, so both must use the same pair or the two
// figures disagree. A base of 39 with a modifier of 3 gives 40, not 42.
constexpr int MinAttribute = 1, MaxAttribute = 40;
} // namespace

// Zero is handled apart so that it reads as a bare "0" with no sign; other values take whatever
// form NumberFormat::Signed gives them.
std::string CharacterCreationScreen::SignedText(int32_t value) {
    return value == 0 ? std::string("0") : NumberFormat::Signed(value);
}

// Lays out widgets that already exist as members: both tab buttons and _skills must be created
// before this runs, and _m must be set because RefreshSkillsTab reads it. Neither page is hidden
// here; that takes a call to ShowTab.
PanelContainer* CharacterCreationScreen::BuildRight() {
    auto* panel = new PanelContainer();
    panel->SetName("Right");
    panel->SetCustomMinimumSize({RightWidth, PanelHeight});
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 8);
    panel->AddChild(box);
    auto* tabs = new HBoxContainer();
    tabs->SetName("Tabs");
    tabs->AddThemeConstantOverride("separation", 4);
    // Sharing one group makes the two buttons exclusive, so pressing one releases the other.
    Ref<ButtonGroup> group = MakeRef<ButtonGroup>();
    for (engine::Button* tab : {_tabAttrs, _tabSkills}) {
        tab->SetButtonGroup(group);
        tabs->AddChild(tab);
    }
    _tabAttrs->SetName("AttrsTab");
    _tabSkills->SetName("SkillsTab");
    _tabAttrs->Pressed.Connect([this] { ShowTab(false); }, this);
    _tabSkills->Pressed.Connect([this] { ShowTab(true); }, this);
    box->AddChild(tabs);
    // A plain Control does not arrange its children, so both pages can fill the same rectangle and
    // lie on top of each other. A box container would stack them one below the other instead.
    auto* pages = new Control();
    pages->SetName("Pages");
    pages->SetCustomMinimumSize({304, PageHeight});
    pages->SetSizeFlagsVertical(Control::ExpandFill);
    _attrsPage = BuildAttributes();
    _skillsPage = BuildSkills();
    for (Control* page : {_attrsPage, _skillsPage}) {
        page->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
        pages->AddChild(page);
    }
    box->AddChild(pages);
    _skills->Changed.Connect([this] { RefreshSkillsTab(); }, this);
    // The signal only covers later changes, so the tab needs this first call to have a caption at
    // all.
    RefreshSkillsTab();
    return panel;
}

// Sets the buttons as well as the pages, so a call from code leaves the same state as a click. The
// NoSignal setters matter because ShowTab is itself the buttons' handler.
void CharacterCreationScreen::ShowTab(bool skills) {
    _tabAttrs->SetPressedNoSignal(!skills);
    _tabSkills->SetPressedNoSignal(skills);
    _attrsPage->SetVisible(!skills);
    _skillsPage->SetVisible(skills);
}

// Shows the points still to spend, not those already spent: with 10 free points and 4 placed, the
// tab reads "Habilidades · 6".
void CharacterCreationScreen::RefreshSkillsTab() {
    _tabSkills->SetText("Habilidades · " + std::to_string(Core::CreationModel::FreePoints - _m->Skills().Total()));
}

// Only arranges the labels and bars; the numbers come later from RefreshAttributes and
// RefreshClass. The grid fills row by row, so each row must add exactly four children, a name and
// three cells, to stay under the four headings.
VBoxContainer* CharacterCreationScreen::BuildAttributes() {
    auto* page = new VBoxContainer();
    page->SetName("Attributes");
    page->SetSizeFlagsVertical(Control::ExpandFill);
    page->AddThemeConstantOverride("separation", 5);

    auto* grid = new GridContainer();
    grid->SetColumns(4);
    grid->AddThemeConstantOverride("h_separation", 14);
    grid->AddThemeConstantOverride("v_separation", 1);
    // The empty first heading holds the place above the attribute names. Without it "Base" would
    // move over the names and every later cell would shift by one.
    for (const char* head : {"", "Base", "Raza", "Total"}) {
        auto* label = new engine::Label(head);
        label->SetThemeTypeVariation("LabelCaps");
        label->SetHorizontalAlignment(HorizontalAlignment::Right);
        grid->AddChild(label);
    }
    // One settings object can serve all five names because their look does not depend on the row.
    const Ref<LabelSettings> nameLook = MorvekTheme::Label(F::Body(), 15, P::Ink);
    for (int i = 0; i < 5; ++i) {
        auto* name = new engine::Label(std::string(Core::CreationModel::AttributeName(i)));
        name->SetSizeFlagsHorizontal(Control::ExpandFill);
        name->SetLabelSettings(nameLook);
        grid->AddChild(name);
        // Column 0 is the base, 1 the race modifier and 2 the total, the same order
        // RefreshAttributes writes them in.
        for (int c = 0; c < 3; ++c) {
            engine::Label* cell = _attr[size_t(i)][size_t(c)];
            cell->SetHorizontalAlignment(HorizontalAlignment::Right);
            cell->SetCustomMinimumSize({40, 0});
            // Each cell its own settings: the race column changes colour by row.
            cell->SetLabelSettings(MorvekTheme::Label(F::CapsBold(), 15, c == 2 ? P::GoldHi : P::InkSoft));
            grid->AddChild(cell);
        }
    }
    page->AddChild(grid);
    page->AddChild(MorvekTheme::Divider(false));
    _classTitle->SetName("ClassTitle");
    _classTitle->SetLabelSettings(MorvekTheme::Label(F::Heading(), 17, P::GoldHi, 3, P::BurnDark));
    page->AddChild(_classTitle);
    _classFacts->SetName("ClassFacts");
    _classFacts->SetLabelSettings(MorvekTheme::Label(F::Body(), 14, P::Ink));
    _classFacts->SetCustomMinimumSize({304, 0});
    page->AddChild(_classFacts);

    auto* traits = new GridContainer();
    traits->SetName("Traits");
    traits->SetColumns(2);
    traits->AddThemeConstantOverride("h_separation", 10);
    traits->AddThemeConstantOverride("v_separation", 3);
    // The index j ties together TraitNames, _traits and the class record's Modifiers in
    // RefreshClass, so all three must keep the same order.
    for (size_t j = 0; j < TraitCount; ++j) {
        auto* caption = new engine::Label(TraitNames[j]);
        caption->SetThemeTypeVariation("LabelMuted");
        caption->SetSizeFlagsHorizontal(Control::ExpandFill);
        traits->AddChild(caption);
        _traits[j]->SetCustomMinimumSize({130, 17});
        _traits[j]->SetSizeFlagsVertical(Control::ShrinkCenter);
        traits->AddChild(_traits[j]);
    }
    page->AddChild(traits);
    return page;
}

VBoxContainer* CharacterCreationScreen::BuildSkills() {
    auto* page = new VBoxContainer();
    page->SetName("SkillsPage");
    page->SetSizeFlagsVertical(Control::ExpandFill);
    page->AddThemeConstantOverride("separation", 6);
    _skills->SetName("Skills");
    page->AddChild(_skills);
    auto* note = new engine::Label("Los puntos que no repartas quedan libres para después.");
    note->SetThemeTypeVariation("LabelMuted");
    note->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // Wrapped text needs a width to break at; the zero height lets the label grow to as many lines
    // as it needs.
    note->SetCustomMinimumSize({304, 0});
    page->AddChild(note);
    return page;
}

// All five attributes start from the same base, so only the race modifier makes the rows differ.
// The Base and Raza columns show their raw values and only the total is clamped: base 2 with
// modifier -3 shows 1.
void CharacterCreationScreen::RefreshAttributes() {
    const int32_t base = _m->BaseAttribute();
    for (int i = 0; i < 5; ++i) {
        const int32_t mod = _m->RaceModifier(i);
        _attr[size_t(i)][0]->SetText(std::to_string(base));
        engine::Label* race = _attr[size_t(i)][1];
        race->SetText(SignedText(mod));
        // Changes the label's settings in place, which is why BuildAttributes gives each cell its
        // own object. With a shared one, the last row's colour would win for every cell.
        race->LabelSettings()->SetFontColor(mod > 0 ? P::Forest : mod < 0 ? P::Blood : P::InkSoft);
        _attr[size_t(i)][2]->SetText(std::to_string(std::clamp(base + mod, MinAttribute, MaxAttribute)));
    }
}

void CharacterCreationScreen::RefreshClass() {
    const Core::Data::ClassRecord* cls = _m->ClassRecord(_m->ClassId());
    // An unknown class leaves the title, facts and bars showing their previous content.
    if (!cls) return;
    // Attribute 4 is the last row of the grid. It is clamped like that row's total, so the life
    // figure agrees with the number the player sees.
    const int32_t con = std::clamp(_m->BaseAttribute() + _m->RaceModifier(4), MinAttribute, MaxAttribute);
    // Each point below 21 takes half a point of life per level and each point above adds half.
    // With LifePerLevel 10, a value of 18 gives 10 - 3 * 0.5 = 8.5 and 23 gives 11.
    const double life = cls->LifePerLevel - (21 - con) * 0.5;
    const Core::Data::RaceRecord* race = _m->RaceRecord(_m->RaceId());
    _classTitle->SetText(cls->Name + " " + (race ? race->Name : std::string()));
    std::string facts = "Vida por nivel: " + NumberFormat::OneDecimal(life) +
                        " · Energía por nivel: " + std::to_string(cls->EnergyPerLevel) + "\n";
    // Anything below 1 counts as no mana, and the spell note is only added when there is some.
    if (const int32_t mana = _m->StartingMana(); mana >= 1)
        facts += "Maná inicial: " + std::to_string(mana) + (_m->KnowsMagicDart(cls->Id) ? " · sabe Dardo Mágico" : "") + "\n";
    else facts += "Sin maná\n";
    facts += "Empieza con el equipo de novato de su raza y clase.";
    _classFacts->SetText(facts);
    const int32_t max = _m->TraitMax();
    for (size_t j = 0; j < TraitCount; ++j) {
        // Modifiers are fractions of one, so 0.85 becomes 85.
        const auto pct = int32_t(NumberFormat::RoundHalfEven(cls->Modifiers[j] * 100));
        _traits[j]->SetTextOverride(std::to_string(pct) + "%");
        // Only the bar is capped; its text and tooltip keep the real figure. With a maximum of
        // 110, a class at 120 fills the bar and still reads "120%".
        _traits[j]->Set(std::min(pct, max), max);
        _traits[j]->SetTooltipText(std::string(TraitNames[j]) + ": " + std::to_string(pct) + "% (modificador de la clase)");
    }
}

} // namespace Morvek::UI
