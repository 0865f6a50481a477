/*
 * Builds a column of tab buttons beside a stack of pages, all created once in _Ready and
 * afterwards only shown or hidden by Show. The interface and sound pages read their starting state
 * while being built and pass later changes on at once. The account page is polled instead:
 * _Process compares the account's version with the last one shown and rewrites the labels when
 * they differ. A key capture is in progress while _capturing is not empty; switching page or
 * losing visibility clears it, and RefreshKeys runs after that.
 */
#include "UI/Windows/OptionsPanel.h"

#include <cmath>

#include "App/ClientSettings.h"
#include "Core/Models/KeyActionCatalog.h"
#include "UI/Kit/ScreenMode.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Kit/TabButtons.h"
#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"
#include "engine/core/Variant.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/HSlider.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using App::ClientSettings;

// The order here is the order of the buttons, and each key names its page in both maps and in
// Show.
const std::vector<OptionsPanel::PageEntry>& OptionsPanel::Pages() {
    static const std::vector<PageEntry> pages{
        {"interfaz", "Interfaz"}, {"sonido", "Sonido"}, {"teclas", "Teclas"}, {"cuenta", "Cuenta"}};
    return pages;
}

// The controls that outlive a single build step are created here and get their parent later, when
// the pages are built, so their pointers are usable from construction on.
OptionsPanel::OptionsPanel(const Core::AccountState& account)
    : _account(account),
      _email(new engine::Label()),
      _verified(new engine::Label()),
      _verify(new Button("Verificar email")),
      _password(new Button("Cambiar contraseña")),
      _keysHint(new engine::Label(KeysHintText)),
      _sheet(new OptionButton()),
      _sheetName(new LineEdit()),
      _sheetMine(new CheckBox()),
      _modern(new Button("Moderno")),
      _classic(new Button("Clásico")) {
    SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    SetSizeFlagsVertical(SizeFlags::ExpandFill);

    _email->SetThemeTypeVariation("LabelHeading");
    _verify->SetThemeTypeVariation("ButtonSoft");
    _password->SetThemeTypeVariation("ButtonSoft");
    _verify->Pressed.Connect([this] { VerifyRequested.Emit(); }, this);
    _password->Pressed.Connect([this] { PasswordRequested.Emit(); }, this);

    _keysHint->SetThemeTypeVariation("LabelMuted");
    _keysHint->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _keysHint->SetCustomMinimumSize({NoteMinWidth, 0});
    _sheet->SetCustomMinimumSize(SheetSelectorMin);
    _sheet->SetFocusMode(FocusModeEnum::None);
    _sheetName->SetPlaceholderText("Nombre de la hoja");
    _sheetName->SetMaxLength(20);
    _sheetName->SetCustomMinimumSize(SheetNameMin);
    _sheetMine->SetFocusMode(FocusModeEnum::None);
    for (Button* b : {_modern, _classic}) {
        b->SetToggleMode(true);
        b->SetThemeTypeVariation("ButtonCompact");
        b->SetFocusMode(FocusModeEnum::None);
        b->SetCustomMinimumSize(ModeButtonMin);
    }
    _modern->SetTooltipText("WASD para caminar, Espacio para pegar");
    _classic->SetTooltipText("Las teclas clásicas");
}

// ---- Building blocks ----

std::string OptionsPanel::Pct(double value) {
    // Rounds before the cast because a cast alone would cut 0.29 * 100, which is just under 29 in
    // floating point, down to 28. In the default rounding mode 0.125 gives 12.5 and then "12%",
    // while 0.375 gives 37.5 and then "38%".
    return std::to_string(int64_t(std::nearbyint(value * 100))) + "%";
}

std::string OptionsPanel::Label(const std::string& action) {
    const Core::KeyAction* entry = Core::KeyActionCatalog::Find(action);
    return entry ? std::string(entry->Label) : action;
}

VBoxContainer* OptionsPanel::Page() {
    auto* page = new VBoxContainer();
    page->AddThemeConstantOverride("separation", 8);
    return page;
}

CheckBox* OptionsPanel::Check(const std::string& text, bool initial, std::function<void(bool)> toggled) {
    auto* check = new CheckBox(text);
    check->SetFocusMode(FocusModeEnum::None);
    // Set silently and before the handler is connected, so building a page does not write the
    // setting it has just read.
    check->SetPressedNoSignal(initial);
    check->Toggled.Connect([toggled = std::move(toggled)](bool on) { toggled(on); }, check);
    return check;
}

HBoxContainer* OptionsPanel::Slider(const std::string& caption, double initial, double min, double max, double step,
                                    std::function<std::string(double)> format, std::function<void(double)> changed) {
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 10);
    auto* label = new engine::Label(caption);
    label->SetCustomMinimumSize({CaptionMinWidth, 0});
    label->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), 15, P::Ink));
    auto* slider = new HSlider();
    // The range and step are set before the value, so that the value is placed within the final
    // limits and not the slider's default ones.
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetStep(step);
    slider->SetValueNoSignal(initial);
    slider->SetCustomMinimumSize(SliderMin);
    slider->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    slider->SetFocusMode(FocusModeEnum::None);
    // Formats what the slider holds rather than the initial argument, so the text agrees with the
    // handle even if the slider adjusted the value to its range or step.
    auto* value = new engine::Label(format(slider->Value()));
    value->SetCustomMinimumSize({ValueMinWidth, 0});
    value->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), 14, P::GoldHi));
    // The label is a sibling in the same row, so the handler can keep a plain pointer to it. The
    // text is updated before the callback runs.
    slider->ValueChanged.Connect(
        [value, format = std::move(format), changed = std::move(changed)](double v) {
            value->SetText(format(v));
            changed(v);
        },
        slider);
    row->AddChild(label);
    row->AddChild(slider);
    row->AddChild(value);
    return row;
}

// ---- Frame and pages ----

void OptionsPanel::_Ready() {
    AddThemeConstantOverride("separation", 8);
    auto* column = new VBoxContainer();
    column->AddThemeConstantOverride("separation", 4);
    auto* content = new PanelContainer();
    content->SetThemeTypeVariation("PanelLeather");
    content->SetCustomMinimumSize({ContentMinW, ContentMinH});
    content->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    content->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _pagesBox = new MarginContainer();
    content->AddChild(_pagesBox);

    auto group = MakeRef<engine::ButtonGroup>();
    for (const PageEntry& entry : Pages()) {
        // An owned copy, which the click handler below captures by value and keeps after the loop
        // has moved on.
        const std::string key = entry.Key;
        Button* button = TabButtons::Small(entry.Title, group, PageButtonWidth);
        button->Pressed.Connect([this, key] { Show(key); }, this);
        column->AddChild(button);
        _tabButtons[key] = button;
        // The last branch has no test: a key that is not matched above gets the account page, so a
        // new entry in Pages() needs its own branch here.
        VBoxContainer* page = key == "interfaz" ? BuildInterfacePage()
                              : key == "sonido" ? BuildSoundPage()
                              : key == "teclas" ? BuildKeysPage()
                                                : BuildAccountPage();
        // Every page starts hidden; the Show call at the end of this method reveals the current
        // one.
        page->SetVisible(false);
        _pagesBox->AddChild(page);
        _pages[key] = page;
    }
    AddChild(column);
    AddChild(content);
    // Closing the panel abandons a capture in progress. The capture is cleared before RefreshKeys
    // so that the refresh already finds none.
    VisibilityChanged.Connect([this] {
        if (IsVisibleInTree()) return;
        _capturing.clear();
        RefreshKeys();
    }, this);
    // Must follow the loop, because Show ignores a key whose page has not been built yet.
    Show(_current);
}

void OptionsPanel::Show(const std::string& page) {
    // An unknown key leaves the current page and any capture untouched. Before _Ready the map is
    // empty, so an early call has no effect and the panel still opens on its default page.
    if (!_pages.count(page)) return;
    _current = page;
    _capturing.clear();
    for (auto& [key, control] : _pages) control->SetVisible(key == page);
    // Needed because Show also runs without a click, as from _Ready. The lookup finds an existing
    // button, since the build loop fills both maps with the same keys.
    _tabButtons[page]->SetButtonPressed(true);
    RefreshKeys();
}

VBoxContainer* OptionsPanel::BuildInterfacePage() {
    // Makes a handler that stores the toggle under the given key. It captures only the pointer, so
    // the key must outlive the page; string literals do.
    auto set = [](const char* key) { return [key](bool on) { ClientSettings::Set(key, Variant(on)); }; };
    VBoxContainer* page = Page();
    page->AddChild(MorvekTheme::Section("Pantalla"));
    // Runs from 75% to 150% in steps of 5 points; the stored value is the factor itself, such as
    // 1.25, and not the percentage.
    page->AddChild(Slider("Escala de la interfaz", ClientSettings::UiScale(), 0.75, 1.5, 0.05, Pct,
                          [](double v) { ClientSettings::Set("scale", Variant(float(v))); }));
    page->AddChild(Check("Pantalla completa", ScreenMode::IsFullscreen(), [](bool on) {
        // Compares with the real screen mode, which may have changed since the box was built, and
        // leaves the mode alone when it already matches.
        if (on != ScreenMode::IsFullscreen()) ScreenMode::Set(on);
    }));
    page->AddChild(Check("Mostrar fps y ping", ClientSettings::ShowFps(), set("fps")));
    page->AddChild(MorvekTheme::Section("Mundo"));
    page->AddChild(Check("Nombres sobre los personajes (N)", ClientSettings::ShowNames(), set("names")));
    page->AddChild(Check("Día y noche", ClientSettings::DayNight(), set("day_night")));
    CheckBox* shaders = Check("Shaders", ClientSettings::Shaders(), set("shaders"));
    shaders->SetTooltipText(
        "Hechizos, meditaciones y demás efectos modernizados (brillo, calor, partículas). Apagado: los sprites tal cual.");
    page->AddChild(shaders);
    CheckBox* trees = Check("Árboles translúcidos sobre tu personaje", ClientSettings::TreeFade(), set("tree_fade"));
    trees->SetTooltipText("El árbol que tapa a tu personaje se vuelve semitransparente.");
    page->AddChild(trees);
    return page;
}

VBoxContainer* OptionsPanel::BuildSoundPage() {
    auto set = [](const char* key) { return [key](bool on) { ClientSettings::Set(key, Variant(on)); }; };
    // The slider counterpart of set: volumes are stored as floats from 0 to 1, and Pct affects
    // only the text shown, so 0.35 is stored and "35%" displayed.
    auto volume = [](const char* key) { return [key](double v) { ClientSettings::Set(key, Variant(float(v))); }; };
    VBoxContainer* page = Page();
    page->AddChild(MorvekTheme::Section("Efectos"));
    page->AddChild(Check("Efectos de sonido", ClientSettings::SfxOn(), set("sfx")));
    page->AddChild(Slider("Volumen de efectos", ClientSettings::SfxVolume(), 0, 1, 0.05, Pct, volume("sfx_volume")));
    page->AddChild(Check("Sonido 3D (posicional)", ClientSettings::Spatial(), set("spatial")));
    page->AddChild(Check("Sonidos de la interfaz", ClientSettings::UiSounds(), set("ui")));
    page->AddChild(MorvekTheme::Section("Música"));
    page->AddChild(Check("Música (M)", ClientSettings::MusicOn(), set("music")));
    page->AddChild(
        Slider("Volumen de la música", ClientSettings::MusicVolume(), 0, 1, 0.05, Pct, volume("music_volume")));
    return page;
}

VBoxContainer* OptionsPanel::BuildAccountPage() {
    VBoxContainer* page = Page();
    page->AddChild(MorvekTheme::Section("Tu cuenta"));
    // This label and the next are still empty here; RefreshAccount fills them on the first visible
    // tick.
    page->AddChild(_email);
    page->AddChild(_verified);
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 8);
    row->AddChild(_verify);
    row->AddChild(_password);
    page->AddChild(row);
    auto* note = new engine::Label(
        "Cambiar la contraseña cierra la sesión recordada en todas las PCs (tendrás que escribirla de nuevo).");
    note->SetThemeTypeVariation("LabelMuted");
    note->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    note->SetCustomMinimumSize({NoteMinWidth, 0});
    page->AddChild(note);
    return page;
}

void OptionsPanel::_Process(double) {
    if (!IsVisibleInTree()) {
        // A parent hidden without our own visibility changing still ends the capture.
        if (Capturing()) {
            _capturing.clear();
            RefreshKeys();
        }
        return;
    }
    // _accShown starts at -1, which differs from any version counted from zero, so the first
    // visible tick fills the page. Changes made while the panel is hidden are picked up when it is
    // next visible, because the hidden branch returns before this test.
    if (int64_t(_account.Version()) != _accShown) {
        _accShown = _account.Version();
        RefreshAccount();
    }
}

void OptionsPanel::RefreshAccount() {
    const std::string& email = _account.Email();
    _email->SetText(email.empty() ? "Cuenta sin email" : email);
    if (_account.Verified()) {
        _verified->SetText("Email verificado.");
        _verified->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), 15, Rgb(0x6fe06a)));
    } else {
        _verified->SetText("Email sin verificar: verificalo para poder recuperar la contraseña.");
        _verified->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), 15, P::WaxHi));
    }
    // Offered only when there is an address to verify: an unverified account with an empty email,
    // or one without an "@", gets the notice but no button.
    _verify->SetVisible(!_account.Verified() && email.find('@') != std::string::npos);
}

// ---- Probes ----

Control* OptionsPanel::PageForTests(const std::string& key) const {
    // Uses find because the subscript operator would insert a null entry for an unknown key, and
    // is not available in a const method.
    auto it = _pages.find(key);
    return it == _pages.end() ? nullptr : it->second;
}

Button* OptionsPanel::PageButtonForTests(const std::string& key) const {
    auto it = _tabButtons.find(key);
    return it == _tabButtons.end() ? nullptr : it->second;
}

// Looks up by action name, not by the label shown to the player; an action with no button gives
// null.
Button* OptionsPanel::KeyButtonForTests(const std::string& action) const {
    auto it = _keyButtons.find(action);
    return it == _keyButtons.end() ? nullptr : it->second;
}

Button* OptionsPanel::SheetOpButtonForTests(const std::string& text) const {
    // Matches the visible caption exactly and returns the first hit, so rewording a button also
    // changes what callers must pass.
    for (Button* b : _sheetOps)
        if (b->Text() == text) return b;
    return nullptr;
}

} // namespace Morvek::UI
