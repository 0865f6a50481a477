/*
 * Builds the column with the character's identity, the inventory and spell tabs, macros, purse and
 * vital bars, and keeps it in step with the models behind it. The constructor makes the controls,
 * _Ready puts them into the tree once, and _Process polls the models each frame, mostly by
 * comparing a version number with the one last shown. Clicks on the face, menu, macros, gold drop
 * and resurrection buttons only raise events for the owner to act on, while the lock button
 * changes the inventory model directly. The two tab pages share one height, which FitPages settles
 * every frame.
 */
#include "UI/Hud/SidePanel.h"

#include <cmath>

#include "Core/Models/EffectMath.h"
#include "Core/Models/NumberFormat.h"
#include "UI/Hud/InventoryGrid.h"
#include "UI/ItemIconBox.h"
#include "UI/Kit/AttrPotion.h"
#include "UI/Kit/CaptionedBar.h"
#include "UI/Kit/CastSweep.h"
#include "UI/Kit/DividerGap.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/FullscreenButton.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/LevelMedallion.h"
#include "UI/Kit/MacroButton.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/StateIconButton.h"
#include "UI/Windows/WindowParts.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/scene/gui/StyleBoxEmpty.h"

namespace Morvek::UI {

using Pal = MorvekTheme::Palette;
using Fonts = MorvekTheme::Fonts;

namespace {
constexpr float HeaderHeight = 139;
constexpr float FaceSize = 34;
constexpr float SmallButton = 30;
constexpr float ResuSize = 28;
constexpr float TabHeight = 32;
constexpr float SidePadding = 6;

// Moves each channel the share by of its way to white and keeps alpha: a channel of 0.2 with by =
// 0.45 becomes 0.2 + 0.8 * 0.45 = 0.56.
Color Lightened(Color c, float by) { return {c.R + (1 - c.R) * by, c.G + (1 - c.G) * by, c.B + (1 - c.B) * by, c.A}; }

HBoxContainer* Row(int separation) {
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", separation);
    return row;
}

VBoxContainer* Column(int separation) {
    auto* column = new VBoxContainer();
    column->AddThemeConstantOverride("separation", separation);
    return column;
}

// Takes the spare width of a row, which pushes the controls added after it to the right edge; it
// ignores the mouse because it is only empty space.
Control* Expander() {
    auto* c = new Control();
    c->SetSizeFlagsHorizontal(Control::SizeFlags::ExpandFill);
    c->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    return c;
}
}

// The controls exist from here on, so calls such as ShowSafety or ShowTab have something to work
// on before _Ready has placed them. Until then they have no parent, which the destructor has to
// allow for.
SidePanel::SidePanel(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars)
    : _gfx(gfx), _chars(chars), _charName(new engine::Label()), _face(new FacePortrait(gfx, chars, FaceSize)),
      _medallion(new LevelMedallion()), _xp(new StatBar("xp", "Experiencia")), _xpPct(new engine::Label()),
      _menuButton(new IconButton("menu", "Menú", SmallButton)), _tabInv(new Button("Inventario")),
      _tabSpells(new Button("Hechizos")),
      _invLock(new StateIconButton("invlock", "Inventario desbloqueado: podés arrastrar ítems (click para trabar)",
                                   "Inventario trabado: los ítems no se mueven al arrastrar (click para destrabar)",
                                   SmallButton)),
      _resu(new StateIconButton("resu", "Seguro de resurrección desactivado: no te pueden resucitar (V)",
                                "Seguro de resurrección activado: te pueden resucitar (V)", ResuSize)),
      _grid(new InventoryGrid(_inventory, gfx)), _invPage(Column(0)), _spellPage(Column(4)),
      _autoHit(new MacroButton(gfx, GfxSword, "Autogolpe", "Golpea solo cada vez que se puede (se apaga al caminar)")),
      _autoSpell(new MacroButton(gfx, GfxStaff, "Automagia",
                                 "Click y después click en una criatura: le lanza el hechizo elegido cada vez que se "
                                 "puede (se apaga al caminar, al cambiar de hechizo, con Lanzar o si la criatura ya "
                                 "no está)")),
      _str(new AttrPotion("potion_strength", "Fuerza", Pal::Strength)),
      _agi(new AttrPotion("potion_agility", "Agilidad", Pal::Agility)), _gold(new engine::Label()),
      _hp(new CaptionedBar("hp", "Salud")), _man(new CaptionedBar("mana", "Maná")),
      _sta(new CaptionedBar("stamina", "Energía")), _ham(new CaptionedBar("food", "Hambre")),
      _agu(new CaptionedBar("water", "Sed")), _fullscreen(new FullscreenButton()) {
    // Clipping keeps a long name from widening the column. The label's width then comes from the
    // layout, which is what the name fit in _Process measures against.
    _charName->SetClipText(true);
    _charName->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _xpPct->SetHorizontalAlignment(HorizontalAlignment::Right);
    _xpPct->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _gold->SetVerticalAlignment(VerticalAlignment::Center);
    _xp->SetMouseFilter(MouseFilterEnum::Pass);
    _xp->SetCustomMinimumSize({0, 24});
    _xp->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _tabInv->SetToggleMode(true);
    // Starts on the inventory tab, matching the spell page that _Ready hides.
    _tabInv->SetPressedNoSignal(true);
    _tabInv->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _tabSpells->SetToggleMode(true);
    _tabSpells->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _face->SetFramed(true);
    _face->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    _grid->SetMouseFilter(MouseFilterEnum::Stop);
    _grid->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _grid->SetSizeFlagsVertical(SizeFlags::Fill);
}

SidePanel::~SidePanel() {
    // A parented _invPage means _Ready has run and the tree frees the controls with their parents.
    // Otherwise nothing else owns them and they are freed here; a control added to the constructor
    // belongs in this list as well.
    if (_invPage->GetParent()) return;
    WindowParts::FreeUnparented({_charName, _face, _medallion, _xp, _xpPct, _menuButton, _tabInv, _tabSpells, _invLock,
                                 _resu, _grid, _invPage, _spellPage, _autoHit, _autoSpell, _str, _agi, _gold, _hp, _man,
                                 _sta, _ham, _agu, _fullscreen});
}

Control* SidePanel::Spacer(float height) {
    auto* c = new Control();
    c->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    c->SetMouseFilter(MouseFilterEnum::Ignore);
    c->SetCustomMinimumSize({0, height});
    return c;
}

void SidePanel::_Ready() {
    // A second call finds the page already parented and leaves the built column alone, so nothing
    // is added or connected twice.
    if (_invPage->GetParent()) return;
    auto box = MakeRef<StyleBoxEmpty>();
    box->SetContentMarginLeft(SidePadding);
    box->SetContentMarginRight(SidePadding);
    box->SetContentMarginTop(0);
    box->SetContentMarginBottom(0);
    AddThemeStyleboxOverride("panel", box);
    SetMouseFilter(MouseFilterEnum::Stop);

    VBoxContainer* main = Column(ColumnSeparation);

    // 1. Header: identity on the left, menu button, the Hud's seal room and the medallion on the right.
    VBoxContainer* header = Column(5);
    header->SetCustomMinimumSize({0, HeaderHeight});
    HBoxContainer* headerRow = Row(6);
    headerRow->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    VBoxContainer* identity = Column(4);
    identity->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    identity->SetAlignment(BoxContainer::AlignmentMode::Center);
    HBoxContainer* nameRow = Row(6);
    nameRow->AddChild(_face);
    _face->Pressed.Connect([this] { StatsRequested.Emit(); }, this);
    _charName->SetHorizontalAlignment(HorizontalAlignment::Left);
    _charName->SetVerticalAlignment(VerticalAlignment::Center);
    // The name fit in _Process changes the font size on these settings later.
    _charName->SetLabelSettings(MorvekTheme::Label(Fonts::Title(), NameSize, Pal::GoldHi, 3, Pal::BurnDark));
    nameRow->AddChild(_charName);
    identity->AddChild(nameRow);
    HBoxContainer* xpRow = Row(4);
    auto* xpCaption = new engine::Label("Experiencia");
    xpCaption->SetLabelSettings(MorvekTheme::Label(Fonts::Caps(), 13, Pal::BoneMuted, 2, Color(0, 0, 0, 0.7f)));
    xpRow->AddChild(xpCaption);
    Ref<LabelSettings> pct = MorvekTheme::Label(Fonts::CapsBold(), 13, Lightened(Pal::Arcane, 0.45f), 2, Color(0, 0, 0, 0.8f));
    pct->SetShadowColor(Color(Pal::Arcane, 0.45f));
    pct->SetShadowSize(5);
    // With no offset the shadow spreads evenly round the digits and reads as a glow.
    pct->SetShadowOffset({0, 0});
    _xpPct->SetLabelSettings(pct);
    _xpPct->SetMouseFilter(MouseFilterEnum::Ignore);
    xpRow->AddChild(_xpPct);
    identity->AddChild(xpRow);
    identity->AddChild(_xp);
    headerRow->AddChild(identity);
    VBoxContainer* right = Column(2);
    HBoxContainer* buttons = Row(6);
    buttons->SetAlignment(BoxContainer::AlignmentMode::End);
    buttons->AddChild(_menuButton);
    _menuButton->Pressed.Connect([this] { MenuRequested.Emit(); }, this);
    // Without this box the right-aligned menu button would slide into the corner where the seal is
    // drawn.
    auto* sealRoom = new Control();  // the Hud's quit seal sits here
    sealRoom->SetCustomMinimumSize({SmallButton, SmallButton});
    sealRoom->SetMouseFilter(MouseFilterEnum::Ignore);
    buttons->AddChild(sealRoom);
    right->AddChild(buttons);
    right->AddChild(_medallion);
    headerRow->AddChild(right);
    header->AddChild(headerRow);
    main->AddChild(header);

    // 2. Tabs and the lock.
    HBoxContainer* tabs = Row(2);
    // The group keeps one tab pressed at a time when the player clicks; ShowTab sets both buttons
    // itself for calls from code.
    auto group = MakeRef<ButtonGroup>();
    for (Button* tab : {_tabInv, _tabSpells}) {
        tab->SetThemeTypeVariation("ButtonTab");
        tab->SetButtonGroup(group);
        // Without focus, a tab that was clicked does not take later key presses.
        tab->SetFocusMode(FocusModeEnum::None);
        tab->SetCustomMinimumSize({0, TabHeight});
        tabs->AddChild(tab);
    }
    _tabInv->Pressed.Connect([this] { ShowTab(false); }, this);
    _tabSpells->Pressed.Connect([this] { ShowTab(true); }, this);
    _invLock->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    _invLock->SetOn(_inventory.Locked());
    _invLock->Pressed.Connect([this] {
        // The model flips first and the icon is then read back from it, so the two cannot drift
        // apart on a click.
        _inventory.ToggleLock();
        _invLock->SetOn(_inventory.Locked());
    }, this);
    tabs->AddChild(_invLock);
    main->AddChild(tabs);

    // 3-4. The pages.
    _invPage->AddChild(_grid);
    main->AddChild(_invPage);
    _spellPage->Hide();
    BuildSpellPage();
    main->AddChild(_spellPage);

    // 5-7. Room under "Lanzar", the macros, and the first spare-height taker.
    main->AddChild(new DividerGap(LanzarClearance));
    HBoxContainer* macros = Row(4);
    macros->AddChild(_autoHit);
    macros->AddChild(_autoSpell);
    // The new button state is ignored, since the macro model decides what is on.
    _autoHit->Toggled.Connect([this](bool) { OnMacroToggled(true); }, this);
    _autoSpell->Toggled.Connect([this](bool) { OnMacroToggled(false); }, this);
    main->AddChild(macros);
    main->AddChild(Spacer(0));

    // 8. Potions and purse.
    HBoxContainer* purse = Row(6);
    purse->AddChild(_str);
    purse->AddChild(_agi);
    purse->AddChild(Expander());
    auto* coin = new ItemIconBox(_gfx);
    coin->SetGfx(GfxGold);
    coin->SetSocket(false);
    coin->SetCustomMinimumSize({SmallButton, SmallButton});
    coin->SetTooltipText("Tu oro");
    coin->SetMouseFilter(MouseFilterEnum::Pass);
    purse->AddChild(coin);
    _gold->SetTooltipText("Tu oro");
    _gold->SetMouseFilter(MouseFilterEnum::Pass);
    Ref<LabelSettings> gold = MorvekTheme::Label(Fonts::CapsBold(), 16, GoldText, 2, Color(0.1f, 0.06f, 0.02f, 0.9f));
    gold->SetShadowColor(Color(0.94f, 0.67f, 0.24f, 0.3f));
    gold->SetShadowSize(6);
    gold->SetShadowOffset({0, 0});
    _gold->SetLabelSettings(gold);
    purse->AddChild(_gold);
    auto* drop = new IconButton("drop", "Tirar oro al piso", SmallButton);
    drop->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    drop->Pressed.Connect([this] { DropGoldRequested.Emit(); }, this);
    purse->AddChild(drop);
    main->AddChild(purse);

    // 9-12. The vital bars between dividers.
    main->AddChild(new DividerGap(0));
    HBoxContainer* vitals = Row(6);
    for (CaptionedBar* bar : {_hp, _man}) {
        bar->Bar()->SetCustomMinimumSize({0, 20});  // the pair may shrink below the bars' default width
        vitals->AddChild(bar);
    }
    main->AddChild(vitals);
    HBoxContainer* needs = Row(6);
    for (CaptionedBar* bar : {_sta, _ham, _agu}) needs->AddChild(bar);
    main->AddChild(needs);
    main->AddChild(new DividerGap(0));

    // 13. Safety and full screen.
    HBoxContainer* bottom = Row(4);
    _resu->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    // The icon is left as it is here; ShowSafety sets it once the new state is known.
    _resu->Pressed.Connect([this] { SafeToggleRequested.Emit(SafeToggleText); }, this);  // the server answers
    bottom->AddChild(_resu);
    bottom->AddChild(Expander());
    bottom->AddChild(_fullscreen);
    main->AddChild(bottom);

    AddChild(main);
}

// Shows exactly one of the two pages. The tabs are set without a signal, so this can be called
// from code or from a tab's own click without starting another round.
void SidePanel::ShowTab(bool spells) {
    _tabInv->SetPressedNoSignal(!spells);
    _tabSpells->SetPressedNoSignal(spells);
    _invPage->SetVisible(!spells);
    _spellPage->SetVisible(spells);
}

bool SidePanel::SpellsShown() const { return _spellPage->Visible(); }

void SidePanel::ShowSafety(bool on) { _resu->SetOn(on); }

// By the time this runs, the click has already flipped the toggle. Say automatic hitting is off:
// the button has gone down, is set back up, and AutoHitToggled is raised; if the owner then turns
// the macro on, the model's new version makes _Process show it. Setting the button without a
// signal matters, as raising Toggled again would lead straight back here.
void SidePanel::OnMacroToggled(bool autoHit) {
    // The button shows the model's state only: put it back, then ask.
    MacroButton* button = autoHit ? _autoHit : _autoSpell;
    // Without a macro model both macros count as off.
    bool on = _macros ? (autoHit ? _macros->AutoHit() : _macros->AutoSpell()) : false;
    button->SetPressedNoSignal(on);
    if (autoHit) AutoHitToggled.Emit();
    else AutoSpellToggled.Emit();
}

void SidePanel::_Process(double delta) {
    // 1. Potion blink.
    const uint64_t t = Time::GetTicksMsec();
    // The blink needs a running potion and, for each attribute, a value above its base, so a
    // strength potion alone leaves agility steady.
    float b = _stats.PotionActive(t) ? _stats.BlinkIntensity(t) : 0.0f;
    _str->Blink(_stats.Strength() > _stats.StrengthBase() ? b : 0.0f);
    _agi->Blink(_stats.Agility() > _stats.AgilityBase() ? b : 0.0f);

    // 2. The spell page.
    ProcessSpellPage();

    // 3. Page height.
    FitPages();

    // 4. Purse.
    const uint32_t amount = _purse.Gold();
    // Runs on a new purse version and then each frame until the drawn count equals the amount. The
    // comparison is exact, which works because a double holds every uint32_t, but GoldCountStep
    // has to land on the amount itself for the updates to stop.
    if (int64_t(_purse.Version()) != _goldShown || _goldDrawn != double(amount)) {
        _goldShown = _purse.Version();
        _goldDrawn = Core::EffectMath::GoldCountStep(_goldDrawn, double(amount), delta);
        _gold->SetText(Core::NumberFormat::Grouped(Core::NumberFormat::RoundHalfEven(_goldDrawn)));
    }

    // 5. Macros.
    if (_macros && int64_t(_macros->Version()) != _macrosShown) {
        _macrosShown = _macros->Version();
        _autoHit->ShowActive(_macros->AutoHit());
        _autoSpell->ShowActive(_macros->AutoSpell());
    }

    // 6. Name fit: measured only when the text changes, once the label has a width.
    if (_charName->Text() != _nameShown && _charName->Size().X > 0) {
        _nameShown = _charName->Text();
        const Ref<Font>& font = Fonts::Title();
        // Measured at NameSize whatever size is showing, so a short name after a long one gets the
        // large size back. A name 150 wide in a label of 140 gets NameSizeSmall.
        float w = font ? font->GetStringSize(_nameShown, HorizontalAlignment::Left, -1, NameSize).X : 0;
        if (const Ref<LabelSettings>& s = _charName->LabelSettings())
            s->SetFontSize(w > _charName->Size().X ? NameSizeSmall : NameSize);
    }

    // 7. Stats.
    ProcessStats();
}

// The size is remembered because the contents' minimum height can push the panel beyond it;
// FitPages uses it to come back.
void SidePanel::SetColumnSize(Vector2 size) {
    _columnSize = size;
    SetSize(size);
}

void SidePanel::FitPages() {
    // Both pages share one height, so switching tabs does not move the rows below.
    VBoxContainer* page = _invPage->Visible() ? _invPage : _spellPage;
    // The pages reach down to _pagesBottom but are not made lower than the grid needs. With
    // _pagesBottom at 500, a page at 180 and a grid of 260, h is 320; with _pagesBottom at 400 the
    // room is 220, so h stays 260. The visible page gives the position, as a container does not
    // lay out hidden children.
    float h = std::max(_grid->GetCombinedMinimumSize().Y, _pagesBottom - page->Position().Y);
    bool shrank = false;
    for (VBoxContainer* p : {_invPage, _spellPage}) {
        // The tolerance keeps float noise from setting a new minimum, and so a new layout, every
        // frame.
        if (std::abs(p->CustomMinimumSize().Y - h) <= 0.001f) continue;
        // Has to be read before the next line overwrites the old height.
        shrank = shrank || h < p->CustomMinimumSize().Y;
        p->SetCustomMinimumSize({0, h});
    }
    // The old pages were the floor of the panel's height; back into the column now that they are lower.
    if (shrank && _columnSize.Y > 0 && Size().Y > _columnSize.Y + 0.5f) SetSize(_columnSize);
}

void SidePanel::ProcessStats() {
    // Everything below depends on the stats version, so unchanged stats cost one comparison per
    // frame.
    if (int64_t(_stats.Version()) == _statsShown) return;
    _statsShown = _stats.Version();
    const Core::Protocol::Stats& v = _stats.Vitals();
    // Stays empty while the class is unknown, no balance data is set or the class has no record;
    // the tooltip then gives the level alone, such as "Nivel 12".
    std::string className;
    if (_stats.ClassKnown() && _balance)
        if (const Core::Data::ClassRecord* record = _balance->Class(_stats.ClassId())) className = record->Name;
    const std::string level = std::to_string(v.Level);
    _medallion->Set(v.Level, className);
    _medallion->SetTooltipText(className.empty() ? "Nivel " + level : className + " de nivel " + level);

    using Core::NumberFormat;
    // A zero ExperienceNext stands for the highest level, and this test also keeps the division
    // below from dividing by zero.
    if (v.ExperienceNext != 0) {
        _xp->Set(int32_t(v.Experience), int32_t(v.ExperienceNext));
        _xp->SetTextOverride(NumberFormat::Grouped(v.Experience) + " / " + NumberFormat::Grouped(v.ExperienceNext));
        _xpPct->SetText(std::to_string(_stats.XpPercent()) + "%");
        _medallion->ProgressMaxed = false;
        // 2500 of 10000 gives 0.25; the clamp holds the medallion at full if experience runs past
        // the goal.
        _medallion->SetProgress(std::clamp(float(double(v.Experience) / double(v.ExperienceNext)), 0.0f, 1.0f));
        _xp->SetTooltipText("Experiencia: " + NumberFormat::Grouped(v.Experience) + " / " +
                            NumberFormat::Grouped(v.ExperienceNext) + " · faltan " +
                            NumberFormat::Grouped(_stats.XpMissing()) + " para el nivel " + std::to_string(v.Level + 1));
    } else {
        // 1 of 1 fills the bar, and the override replaces the numbers with words.
        _xp->Set(1, 1);
        _xp->SetTextOverride("Nivel máximo");
        _xpPct->SetText("");
        _medallion->ProgressMaxed = true;
        _medallion->SetProgress(1);
        _xp->SetTooltipText("Experiencia: nivel máximo");
    }

    _sta->Bar()->Set(v.Stamina, v.MaxStamina);
    // Hunger and thirst are shown against a fixed 100, unlike the other bars, whose maximum comes
    // with the stats.
    _ham->Bar()->Set(v.Hunger, 100);
    _agu->Bar()->Set(v.Thirst, 100);
    _man->Bar()->Set(v.Mana, v.MaxMana);
    _hp->Bar()->Set(v.Hp, v.MaxHp);
    _hp->Bar()->SetTooltipText(_stats.HpTooltip());

    _str->Set(_stats.Strength(), _stats.StrengthBase());
    _agi->Set(_stats.Agility(), _stats.AgilityBase());

    // Unspent points put a badge on the face, whose click raises StatsRequested; at zero both the
    // badge and the count in the tooltip go away.
    const uint32_t points = _stats.FreeSkillPoints();
    _face->SetBadge(points > 0);  // redraws only on a change
    _face->SetTooltipText(points > 0 ? "Estadísticas · tenés " + std::to_string(points) + " puntos de habilidad para asignar"
                                     : "Estadísticas del personaje");
}

std::pair<float, float> SidePanel::AttrGaugesForTests() const { return {_str->Ratio(), _agi->Ratio()}; }
std::string SidePanel::GoldTextForTests() const { return _gold->Text(); }
StatBar* SidePanel::XpForTests() const { return _xp; }

// Takes the same kind names the bars were constructed with, and returns null for any other.
CaptionedBar* SidePanel::BarForTests(const std::string& kind) const {
    if (kind == "hp") return _hp;
    if (kind == "mana") return _man;
    if (kind == "stamina") return _sta;
    if (kind == "food") return _ham;
    if (kind == "water") return _agu;
    return nullptr;
}

} // namespace Morvek::UI
