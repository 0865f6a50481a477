/*
 * Shows the character's statistics and lets free skill points be handed out. The constructor
 * creates the parts that change, _Ready places them in the layout once, and _Process copies the
 * model into them while the window is visible, with two remembered version numbers to skip frames
 * without news. Chosen points gather in _assign, which the allocator works on and UpdateActions
 * reflects in the texts and buttons. Assign sends them as a request; undo, closing or new details
 * clear them.
 */
#include "UI/Windows/StatsWindow.h"

#include "Core/Models/NumberFormat.h"
#include "Core/Models/SkillCatalog.h"
#include "UI/ItemIconBox.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Kit/VRule.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using Pal = MorvekTheme::Palette;
using Fonts = MorvekTheme::Fonts;

namespace {
// The new label has no parent, so the caller must place it in the tree or delete it.
engine::Label* Styled(const Ref<LabelSettings>& style) {
    auto* l = new engine::Label();
    l->SetLabelSettings(style);
    return l;
}

Ref<LabelSettings> CapsStyle() { return MorvekTheme::Label(Fonts::Caps(), 13, Pal::InkSoft); }
} // namespace

// Built on first use and shared by the labels that take it, so changing this object would restyle
// all of them at once.
const Ref<LabelSettings>& StatsWindow::ValueStyle() {
    static const Ref<LabelSettings> style = MorvekTheme::Label(Fonts::CapsBold(), 17, Pal::GoldHi, 3, Pal::BurnDark);
    return style;
}

// The faded counterpart of ValueStyle, for a defence with nothing to show. SetDefence switches a
// label between the two.
const Ref<LabelSettings>& StatsWindow::ValueNone() {
    static const Ref<LabelSettings> style = MorvekTheme::Label(Fonts::CapsBold(), 17, Pal::InkFaded, 2, Color(0, 0, 0, 0.6f));
    return style;
}

// Creates the changing parts without placing them, so each pointer is valid before _Ready has run.
// The allocator gets callbacks rather than numbers, so it reads the skills and free points from
// the model at the time it needs them.
StatsWindow::StatsWindow(const Core::StatsModel& model, std::string name, const Core::Data::Balance& balance,
                         const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, LookFn ownLook)
    : ParchmentWindow("Estadísticas"), _s(model), _name(std::move(name)), _balance(balance), _gfx(gfx), _chars(chars),
      _ownLook(std::move(ownLook)), _assign(Core::SkillCatalog::SkillCount), _portrait(new PortraitStage(gfx, chars)),
      _medal(new LevelMedallion()), _title(Styled(MorvekTheme::Label(Fonts::Title(), 26, Pal::GoldHi, 4, Pal::BurnDark))),
      _who(Styled(MorvekTheme::Label(Fonts::Italic(), 15, Pal::InkSoft))), _xp(new StatBar("xp", "Experiencia")),
      _xpLeft(Styled(MorvekTheme::Label(Fonts::Caps(), 13, Pal::InkSoft))),
      _pointsBig(Styled(MorvekTheme::Label(Fonts::Heading(), 16, Pal::GoldHi, 3, Pal::BurnDark))),
      _hint(Styled(MorvekTheme::Label(Fonts::Body(), 13, Pal::InkSoft))), _seal(new PointsSeal()),
      _skills(new SkillAllocator(
          _assign, [this](int i) { return int32_t(_s.Skill(i)); }, [this] { return int32_t(_s.FreeSkillPoints()); }, 2, 0)),
      _assignBtn(new engine::Button()), _undoBtn(new engine::Button()) {
    _portrait->SetCustomMinimumSize(PortraitSize);
    // A long name is cut off instead of widening the window.
    _title->SetClipText(true);
    _xp->SetCustomMinimumSize({0, 20});
    _xp->SetSizeFlagsHorizontal(ExpandFill);
    // Pass lets the bar take the hover for its tooltip and still hands mouse events on to its
    // parent.
    _xp->SetMouseFilter(MouseFilterEnum::Pass);
    _xpLeft->SetHorizontalAlignment(HorizontalAlignment::Right);
    // The order is a contract: VitalNames uses the same indices, and _Process fills slot 0 with
    // hit points, 1 with mana, 2 with stamina, 3 with hunger and 4 with thirst.
    static const char* const kinds[] = {"hp", "mana", "stamina", "food", "water"};
    for (size_t i = 0; i < 5; ++i) {
        _vitals[i] = new StatBar(kinds[i], VitalNames[i]);
        _vitals[i]->SetMouseFilter(MouseFilterEnum::Pass);
        _attrVal[i] = Styled(ValueStyle());
        _attrMeter[i] = new ValueMeter();
        _defVal[i] = Styled(ValueStyle());
    }
    _hint->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // The free points are shown by the seal and the text above the list instead.
    _skills->SetShowPoints(false);
    _assignBtn->SetText("Asignar puntos");
    _assignBtn->SetThemeTypeVariation("ButtonPrimary");
    // Both buttons stay hidden until UpdateActions finds points waiting to be assigned.
    _assignBtn->SetVisible(false);
    _undoBtn->SetText("Deshacer");
    _undoBtn->SetThemeTypeVariation("ButtonSoft");
    _undoBtn->SetVisible(false);
    SetFillWidth(true);
}

// Parts without a parent belong to no tree and would leak if the window were destroyed before
// _Ready placed them. Parented ones are freed along with their parents, so deleting them here
// would free them twice. A part newly created in the constructor belongs in this list too.
StatsWindow::~StatsWindow() {
    std::vector<Node*> parts{_portrait, _medal, _title, _who, _xp, _xpLeft, _pointsBig, _hint, _seal, _skills, _assignBtn, _undoBtn};
    for (size_t i = 0; i < 5; ++i) parts.insert(parts.end(), {_vitals[i], _attrVal[i], _attrMeter[i], _defVal[i]});
    for (Node* part : parts)
        if (!part->GetParent()) delete part;
}

void StatsWindow::_Ready() {
    ParchmentWindow::_Ready();
    // The title is placed on the first run, so its parent tells that the layout exists. A second
    // run would add the parts again and double the handlers.
    if (_title->GetParent()) return;
    auto* all = new VBoxContainer();
    all->AddThemeConstantOverride("separation", 10);
    Body()->AddChild(all);

    // Hero panel.
    auto* hero = new PanelContainer();
    hero->SetThemeTypeVariation("PanelNote");
    hero->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("note", 14, 10));
    auto* heroRow = new HBoxContainer();
    heroRow->AddThemeConstantOverride("separation", 14);
    hero->AddChild(heroRow);
    heroRow->AddChild(_portrait);
    _medal->SetSizeFlagsVertical(ShrinkCenter);
    _medal->SetTooltipText("Nivel y clase");
    heroRow->AddChild(_medal);
    auto* identity = new VBoxContainer();
    identity->SetSizeFlagsVertical(ShrinkCenter);
    identity->SetSizeFlagsHorizontal(ExpandFill);
    // The clipped title asks for no width of its own, so this minimum keeps space for the name.
    identity->SetCustomMinimumSize({230, 0});
    identity->AddThemeConstantOverride("separation", 2);
    identity->AddChild(_title);
    identity->AddChild(_who);
    auto* spacer = new Control();
    spacer->SetCustomMinimumSize({0, 8});
    identity->AddChild(spacer);
    auto* xpRow = new HBoxContainer();
    auto* xpCaption = Styled(CapsStyle());
    xpCaption->SetText("Experiencia");
    xpCaption->SetSizeFlagsHorizontal(ExpandFill);
    xpRow->AddChild(xpCaption);
    xpRow->AddChild(_xpLeft);
    identity->AddChild(xpRow);
    identity->AddChild(_xp);
    heroRow->AddChild(identity);
    heroRow->AddChild(new VRule());
    // The grid fills row by row, so each caption must be added right before its bar to land beside
    // it.
    auto* vitals = new GridContainer();
    vitals->SetColumns(2);
    vitals->SetSizeFlagsVertical(ShrinkCenter);
    vitals->SetSizeFlagsHorizontal(ExpandFill);
    vitals->AddThemeConstantOverride("h_separation", 10);
    vitals->AddThemeConstantOverride("v_separation", 5);
    for (size_t i = 0; i < 5; ++i) {
        auto* name = Styled(CapsStyle());
        name->SetText(VitalNames[i]);
        name->SetSizeFlagsVertical(ShrinkCenter);
        vitals->AddChild(name);
        _vitals[i]->SetCustomMinimumSize({176, 18});
        _vitals[i]->SetSizeFlagsHorizontal(ExpandFill);
        vitals->AddChild(_vitals[i]);
    }
    heroRow->AddChild(vitals);
    all->AddChild(hero);

    auto* columns = new HBoxContainer();
    columns->AddThemeConstantOverride("separation", 26);
    all->AddChild(columns);

    // Left column: defences and attributes.
    auto* left = new VBoxContainer();
    left->SetCustomMinimumSize({286, 0});
    left->SetSizeFlagsHorizontal(ExpandFill);
    // With the right column at the default ratio of 1, the left one gets 0.55 / 1.55, about 35
    // percent of the shared width, but not less than its minimum of 286.
    left->SetSizeFlagsStretchRatio(0.55f);
    left->AddThemeConstantOverride("separation", 4);
    left->AddChild(MorvekTheme::Section("Defensas"));
    auto* defences = new GridContainer();
    defences->SetColumns(2);
    defences->AddThemeConstantOverride("h_separation", 8);
    defences->AddThemeConstantOverride("v_separation", 8);
    // DefenceTile also places the value label of its slot, which SetDefence later writes to.
    for (int i = 0; i < Defences; ++i) defences->AddChild(DefenceTile(i));
    left->AddChild(defences);
    auto* gap = new Control();
    gap->SetCustomMinimumSize({0, 4});
    left->AddChild(gap);
    left->AddChild(MorvekTheme::Section("Atributos"));
    // Three cells make a row: name, meter and value, added in that order.
    auto* attrs = new GridContainer();
    attrs->SetColumns(3);
    attrs->AddThemeConstantOverride("h_separation", 12);
    attrs->AddThemeConstantOverride("v_separation", 3);
    for (size_t i = 0; i < 5; ++i) {
        auto* name = Styled(MorvekTheme::Label(Fonts::Body(), 15, Pal::Ink));
        // The name is looked up by index, so the catalogue's attribute order must match that of
        // the model's Attributes(), which _Process reads with the same index.
        name->SetText(std::string(Core::SkillCatalog::AttributeName(int(i))));
        name->SetCustomMinimumSize({104, 0});
        name->SetTooltipText(AttrTips[i]);
        name->SetMouseFilter(MouseFilterEnum::Pass);
        attrs->AddChild(name);
        _attrMeter[i]->SetMax(AttrMeterMax);
        _attrMeter[i]->SetFill(Pal::Gold);
        _attrMeter[i]->SetCustomMinimumSize({0, 5});
        _attrMeter[i]->SetSizeFlagsHorizontal(ExpandFill);
        _attrMeter[i]->SetSizeFlagsVertical(ShrinkCenter);
        attrs->AddChild(_attrMeter[i]);
        _attrVal[i]->SetHorizontalAlignment(HorizontalAlignment::Right);
        _attrVal[i]->SetCustomMinimumSize({30, 0});
        _attrVal[i]->SetTooltipText(AttrTips[i]);
        _attrVal[i]->SetMouseFilter(MouseFilterEnum::Pass);
        attrs->AddChild(_attrVal[i]);
    }
    left->AddChild(attrs);
    columns->AddChild(left);

    // Right column: skills and points.
    auto* right = new VBoxContainer();
    right->SetSizeFlagsHorizontal(ExpandFill);
    right->SetCustomMinimumSize({560, 0});
    right->AddThemeConstantOverride("separation", 6);
    right->AddChild(MorvekTheme::Section("Habilidades"));
    auto* points = new PanelContainer();
    points->SetCustomMinimumSize({0, 44});
    points->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("leather", 8, 4));
    auto* pointsRow = new HBoxContainer();
    pointsRow->AddThemeConstantOverride("separation", 10);
    _seal->SetSizeFlagsVertical(ShrinkCenter);
    pointsRow->AddChild(_seal);
    auto* pointsText = new VBoxContainer();
    pointsText->SetSizeFlagsHorizontal(ExpandFill);
    pointsText->SetSizeFlagsVertical(ShrinkCenter);
    // A negative separation pulls the two lines closer together than their font heights would.
    pointsText->AddThemeConstantOverride("separation", -3);
    pointsText->AddChild(_pointsBig);
    pointsText->AddChild(_hint);
    pointsRow->AddChild(pointsText);
    _undoBtn->SetSizeFlagsVertical(ShrinkCenter);
    _assignBtn->SetSizeFlagsVertical(ShrinkCenter);
    pointsRow->AddChild(_undoBtn);
    pointsRow->AddChild(_assignBtn);
    points->AddChild(pointsRow);
    right->AddChild(points);
    right->AddChild(_skills);
    columns->AddChild(right);

    // Each change in the allocator updates the counts and buttons here, since the allocator
    // doesn't know about them.
    _skills->Changed.Connect([this] { UpdateActions(); }, this);
    _assignBtn->Pressed.Connect([this] { Assign(); }, this);
    // Undo drops the pending points but keeps the window open, unlike the close handler below.
    _undoBtn->Pressed.Connect(
        [this] {
            _assign.Clear();
            _skills->Refresh();
            UpdateActions();
        },
        this);
    // Points that were chosen but not sent are dropped on closing, so they don't reappear the next
    // time the window opens.
    CloseRequested.Connect(
        [this] {
            Discard();
            Close();
        },
        this);
}

// Builds the tile for one slot and moves _defVal[i] into it. The label can have only one parent,
// so call this once per index. The caller must place the returned tile in the tree.
Control* StatsWindow::DefenceTile(int i) {
    auto* tile = new PanelContainer();
    tile->SetSizeFlagsHorizontal(ExpandFill);
    tile->SetTooltipText(DefenceTips[size_t(i)]);
    tile->SetMouseFilter(MouseFilterEnum::Pass);
    tile->AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("leather", 6, 5));
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 8);
    auto* icon = new ItemIconBox(_gfx);
    icon->SetGfx(DefenceIcons[size_t(i)]);
    icon->SetSocket(true);
    icon->SetCustomMinimumSize({44, 44});
    row->AddChild(icon);
    auto* texts = new VBoxContainer();
    texts->SetSizeFlagsVertical(ShrinkCenter);
    texts->AddThemeConstantOverride("separation", -2);
    auto* caption = Styled(CapsStyle());
    caption->SetText(DefenceLabels[size_t(i)]);
    texts->AddChild(caption);
    texts->AddChild(_defVal[size_t(i)]);
    row->AddChild(texts);
    tile->AddChild(row);
    return tile;
}

// Asks for fresh data if a refresh function is set, then opens at once with what the model already
// holds. Resetting both remembered versions makes the next visible frame fill in everything, even
// if nothing has changed since the last time.
void StatsWindow::Present() {
    if (_refreshFn) _refreshFn();
    Open();
    _shown = -1;
    _infoShown = -1;
}

// The order matters: _assign is emptied first, so that the allocator and the action texts are
// refreshed from the cleared state.
void StatsWindow::Discard() {
    _assign.Clear();
    _skills->Refresh();
    UpdateActions();
}

void StatsWindow::Toggle() {
    if (!Visible()) {
        Present();
        return;
    }
    // Closing this way must drop the pending points as well, because the CloseRequested handler
    // isn't involved.
    Discard();
    Close();
}

// Joins the range and the resistance, leaving out whichever is empty. 2, 5 and 10 give "2 – 5 ·
// −10 %"; 3, 3 and 0 give "3"; 0, 4 and 0 give "0 – 4"; all zeros give a lone dash. A negative
// resistance counts as none.
std::string StatsWindow::DefenceText(int min, int max, int resistance) {
    std::string range;
    if (min != 0 || max != 0) range = min == max ? std::to_string(min) : std::to_string(min) + " – " + std::to_string(max);
    std::string resist = resistance > 0 ? "−" + std::to_string(resistance) + " %" : "";
    if (!range.empty() && !resist.empty()) return range + " · " + resist;
    if (!range.empty()) return range;
    if (!resist.empty()) return resist;
    return "—";
}

void StatsWindow::SetDefence(int i, int min, int max, int resistance) {
    engine::Label* label = _defVal[size_t(i)];
    label->SetText(DefenceText(min, max, resistance));
    // The same test as in DefenceText, so the faded style goes with the dash and with nothing
    // else. Change both together.
    label->SetLabelSettings(min != 0 || max != 0 || resistance > 0 ? ValueStyle() : ValueNone());
}

void StatsWindow::_Process(double) {
    // The remembered versions stay untouched while hidden, so changes made in that time are picked
    // up on the first visible frame.
    if (!Visible()) return;
    // Every frame: the figure redraws only when the look really changed. Without a view it keeps the last look.
    if (_ownLook) {
        if (auto look = _ownLook()) _portrait->Figure()->Set(look->Body, look->Head, look->Helmet, look->Weapon, look->Shield);
    }
    // Only a difference counts, not which number is larger. The cast matches the type of _shown,
    // where -1 stands for nothing shown yet.
    if (static_cast<int32_t>(_s.Version()) != _shown) {
        _shown = static_cast<int32_t>(_s.Version());
        _title->SetText(_name);
        // cls is null both before the details arrive and for an unknown class id. The name tells
        // the two apart: empty in the first case, "Sin clase" in the second. The resistance
        // further down falls back to 0 in both.
        const Core::Data::ClassRecord* cls = _s.DetailsKnown() ? _balance.Class(_s.ClassId()) : nullptr;
        std::string className = _s.DetailsKnown() ? (cls ? cls->Name : "Sin clase") : "";
        const auto& v = _s.Vitals();
        _medal->Set(v.Level, className);
        if (_s.DetailsKnown()) {
            const Core::Data::RaceRecord* race = _balance.Race(_s.RaceId());
            _who->SetText((race ? race->Name : "Sin raza") + " · " + _s.GenderText());
        } else {
            _who->SetText("Consultando al escriba…");
        }
        // Zero experience for the next level means the top level. The other branch then fills the
        // bar with 1 of 1 and empties the missing amount, since there is no next level to name.
        if (v.ExperienceNext != 0) {
            _xp->Set(int32_t(v.Experience), int32_t(v.ExperienceNext));
            _xp->SetTextOverride(MorvekTheme::Money(v.Experience) + " / " + Core::NumberFormat::Grouped(v.ExperienceNext) +
                                 "  ·  " + std::to_string(_s.XpPercent()) + "%");
            _xpLeft->SetText("faltan " + Core::NumberFormat::Grouped(_s.XpMissing()) + " para el nivel " +
                             std::to_string(v.Level + 1));
        } else {
            _xp->Set(1, 1);
            _xp->SetTextOverride("Nivel máximo");
            _xpLeft->SetText("");
        }
        _vitals[0]->Set(v.Hp, v.MaxHp);
        _vitals[0]->SetTooltipText(_s.HpTooltip());
        _vitals[1]->Set(v.Mana, v.MaxMana);
        _vitals[2]->Set(v.Stamina, v.MaxStamina);
        // Hunger and thirst come without a maximum of their own, so both bars run against a fixed
        // 100.
        _vitals[3]->Set(v.Hunger, 100);
        _vitals[4]->Set(v.Thirst, 100);
        const auto& d = _s.Defences();
        // The first four slots never show a resistance. Only the last one does, taken from the
        // class record.
        for (int i = 0; i < 4; ++i) SetDefence(i, d[size_t(i)].Min, d[size_t(i)].Max, 0);
        SetDefence(4, d[4].Min, d[4].Max, cls ? cls->MagicResist : 0);
    }
    // Details have their own version, so a change in hit points or experience alone doesn't wipe
    // the points being handed out.
    if (static_cast<int32_t>(_s.DetailVersion()) != _infoShown) {
        _infoShown = static_cast<int32_t>(_s.DetailVersion());
        // The pending points were chosen against the old skills and free points, so they go before
        // the allocator and the buttons are refreshed.
        _assign.Clear();
        for (size_t i = 0; i < 5; ++i) {
            _attrVal[i]->SetText(std::to_string(_s.Attributes()[i]));
            _attrMeter[i]->Set(_s.Attributes()[i], 0);
        }
        _skills->Refresh();
        UpdateActions();
    }
}

// Derives all the texts from two numbers. With 10 free and 4 pending, 6 are left: the title says
// "6 puntos libres", the hint asks to confirm the 4, and both buttons show. With 5 free and 5
// pending, the title says that all are handed out.
void StatsWindow::UpdateActions() {
    const int free = int(_s.FreeSkillPoints()), pending = _assign.Total(), left = free - pending;
    _assignBtn->SetVisible(pending > 0);
    _undoBtn->SetVisible(pending > 0);
    _seal->Set(left, free > 0);
    // Zero free points must be tested first: with nothing pending either, the next test would also
    // match and claim that all points were handed out.
    if (free == 0) _pointsBig->SetText("Sin puntos libres");
    else if (pending == free) _pointsBig->SetText("Todos los puntos repartidos");
    else if (left == 1) _pointsBig->SetText("1 punto libre");
    else _pointsBig->SetText(std::to_string(left) + " puntos libres");
    // Recolours the label's settings object in place rather than replacing it, so this label
    // mustn't be given a shared style such as ValueStyle.
    _pointsBig->LabelSettings()->SetFontColor(left > 0 ? Pal::GoldHi : Pal::InkSoft);
    if (free == 0) _hint->SetText("Subí de nivel para ganar puntos de habilidad (+5 por nivel).");
    else if (pending > 0) _hint->SetText(std::to_string(pending) + " por asignar: confirmá o deshacé.");
    else _hint->SetText("Repartilos con [+] y confirmá con «Asignar puntos».");
}

// Nothing is sent when BuildRequest yields no request or no sender is set. _assign isn't cleared
// here; _process does that once the model's detail version changes.
void StatsWindow::Assign() {
    // The points stay on screen until the server's answer brings new details.
    if (auto request = _assign.BuildRequest(); request && _send) _send(*request);
    _skills->Refresh();
    UpdateActions();
}

} // namespace Morvek::UI
