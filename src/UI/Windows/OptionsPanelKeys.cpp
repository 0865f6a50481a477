// The key page of the options panel: capture of one action's key, the two layouts and the named sheets.
#include "App/ClientSettings.h"
#include "App/InputSetup.h"
#include "Core/Models/KeyActionCatalog.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/OptionsPanel.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ScrollContainer.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using App::ClientSettings;

namespace {
engine::Label* RowCaption(const std::string& text) {
    auto* label = new engine::Label(text);
    label->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), 14, P::InkSoft));
    label->SetSizeFlagsVertical(Control::SizeFlags::ShrinkCenter);
    return label;
}
} // namespace

// Arranges the key page from controls that are already members, such as _sheet and _modern, so
// they must exist and have no parent when this runs. The parts created here that later code needs
// are kept in _sheetOps and _keyButtons; RefreshKeys uses the latter to rewrite the key captions.
// No caption is filled in here: the key buttons stay blank until RefreshKeys runs.
VBoxContainer* OptionsPanel::BuildKeysPage() {
    VBoxContainer* page = Page();

    auto* sheetRow = new HBoxContainer();
    sheetRow->AddThemeConstantOverride("separation", 6);
    sheetRow->AddChild(RowCaption("Hoja"));
    sheetRow->AddChild(_sheet);
    sheetRow->AddChild(_sheetName);
    _sheet->ItemSelected.Connect([this](int index) { ChooseSheet(index); }, this);
    // Captures sheetRow by reference, which holds because the lambda is called while this function
    // is still running. The action itself is moved into the signal and outlives the call.
    auto sheetButton = [&](const char* text, std::function<void()> action) {
        auto* b = new Button(text);
        b->SetThemeTypeVariation("ButtonCompact");
        b->SetFocusMode(FocusModeEnum::None);
        b->Pressed.Connect(std::move(action), this);
        sheetRow->AddChild(b);
        _sheetOps.push_back(b);
    };
    // Create runs while SheetOp's arguments are evaluated, so SheetOp receives the finished
    // result: an error text, or nothing on success.
    sheetButton("Guardar como nueva", [this] {
        SheetOp(ClientSettings::Sheets().Create(_sheetName->Text(), ClientSettings::Keys()),
                "Hoja creada con estas teclas.");
    });
    sheetButton("Renombrar",
                [this] { SheetOp(ClientSettings::Sheets().Rename(_sheetName->Text()), "Hoja renombrada."); });
    sheetButton("Borrar", [this] {
        // A refused delete changes nothing, so it skips SheetOp and just explains itself in the
        // hint.
        if (ClientSettings::Sheets().DeleteActive()) SheetOp(std::nullopt, "Hoja borrada.");
        else _keysHint->SetText("Tiene que quedar al menos una hoja.");
    });
    page->AddChild(sheetRow);

    _sheetMine->Toggled.Connect([this](bool on) { PinToggled(on); }, this);
    page->AddChild(_sheetMine);

    auto* modeRow = new HBoxContainer();
    modeRow->AddThemeConstantOverride("separation", 6);
    modeRow->AddChild(RowCaption("Modo"));
    modeRow->AddChild(_modern);
    modeRow->AddChild(_classic);
    _modern->Pressed.Connect([this] { SwitchMode("moderno", "Modo moderno: WASD para caminar, Espacio para pegar."); },
                             this);
    _classic->Pressed.Connect([this] { SwitchMode("clasico", "Modo clásico: las teclas de siempre."); }, this);
    page->AddChild(modeRow);

    page->AddChild(_keysHint);

    auto* scroll = new ScrollContainer();
    scroll->SetCustomMinimumSize(KeyListMin);
    scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
    scroll->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    auto* list = new VBoxContainer();
    list->AddThemeConstantOverride("separation", 2);
    list->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    std::string_view group;
    for (const Core::KeyAction& entry : Core::KeyActionCatalog::All()) {
        // A heading is added when the group differs from the previous entry's, so entries of one
        // group must stand together in the catalogue. Groups A, A, B give two headings; A, B, A
        // would give three, with A repeated.
        if (entry.Group != group) {
            group = entry.Group;
            list->AddChild(MorvekTheme::Section(std::string(group)));
        }
        auto* row = new HBoxContainer();
        auto* label = new engine::Label(std::string(entry.Label));
        label->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
        label->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), 15, P::Ink));
        auto* key = new Button();
        key->SetThemeTypeVariation("ButtonCompact");
        key->SetCustomMinimumSize(KeyButtonMin);
        // Without keyboard focus a clicked button does not react to Space or Enter, which may be
        // the very key the player wants to bind.
        key->SetFocusMode(FocusModeEnum::None);
        // An owned copy, because the callback runs long after the loop variable is gone.
        const std::string action(entry.Action);
        key->Pressed.Connect([this, action] { StartOrEndCapture(action); }, this);
        row->AddChild(label);
        row->AddChild(key);
        list->AddChild(row);
        _keyButtons[action] = key;
    }
    scroll->AddChild(list);
    page->AddChild(scroll);
    return page;
}

// An unset callback reads as an empty name, which the callers take as no character: the pin box is
// hidden and a toggle does nothing.
std::string OptionsPanel::CharacterName() const { return CharName ? CharName() : std::string(); }

// Writes the stored state back into the controls, after a change or to undo a choice that failed.
// Key captions are updated even outside the tree; the sheet and mode controls wait until the panel
// is inside it.
void OptionsPanel::RefreshKeys() {
    for (auto& [action, button] : _keyButtons)
        button->SetText(action == _capturing ? CapturePrompt : App::InputSetup::KeyName(ClientSettings::Keys().KeyOf(action)));
    if (!IsInsideTree()) return;

    // While this is set, ChooseSheet and PinToggled return at once, so values written below are
    // not mistaken for the player's choices and stored again.
    _syncing = true;
    Core::KeySheets& sheets = ClientSettings::Sheets();
    _sheet->Clear();
    const std::vector<std::string> names = sheets.Names();
    // Stays at the first item if no name equals the active one. An empty list selects nothing.
    int active = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        _sheet->AddItem(names[i]);
        if (names[i] == sheets.ActiveName()) active = int(i);
    }
    if (!names.empty()) _sheet->Select(active);

    const std::string name = CharacterName();
    _sheetMine->SetVisible(!name.empty());
    _sheetMine->SetText("Usar siempre esta hoja con " + name);
    const std::optional<std::string> pinned = name.empty() ? std::nullopt : sheets.PinnedSheet(name);
    // Ticked when the character is pinned to the sheet in use now. A pin to a different sheet
    // leaves the box clear.
    _sheetMine->SetButtonPressed(pinned && *pinned == sheets.ActiveName());

    const std::string& mode = ClientSettings::Keys().Mode();
    _modern->SetButtonPressed(mode == Core::KeyBindings::Modern);
    _classic->SetButtonPressed(mode == Core::KeyBindings::Classic);
    // Reads the pressed state set just above, so the order matters: the highlighted style follows
    // the stored mode, not the last click.
    _modern->SetThemeTypeVariation(_modern->ButtonPressed() ? "ButtonPrimaryCompact" : "ButtonCompact");
    _classic->SetThemeTypeVariation(_classic->ButtonPressed() ? "ButtonPrimaryCompact" : "ButtonCompact");
    _syncing = false;
}

void OptionsPanel::StartOrEndCapture(const std::string& action) {
    // A second click on the same action ends its capture, while a click on another action moves
    // the capture there. One action at most is being captured, and an empty string means none.
    _capturing = _capturing == action ? std::string() : action;
    RefreshKeys();
}

// Passes input on untouched unless a capture is running and the event is a fresh key press.
// Releases and auto-repeats are ignored, so a held key is bound once.
void OptionsPanel::_Input(const Ref<InputEvent>& event) {
    if (!IsVisibleInTree() || _capturing.empty()) return;
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    if (!key || !key->IsPressed() || key->IsEcho()) return;
    if (Viewport* vp = GetViewport()) vp->SetInputAsHandled();
    // The key is being bound, not played: the action it presses now must not walk or fire.
    Input::ForgetPress(*key);
    // The physical code names the key's position, so a binding stays put when the keyboard layout
    // changes. The layout's own code is the fallback for events that carry no physical one.
    const Key code = key->PhysicalKeycode() != Key::None ? key->PhysicalKeycode() : key->Keycode();
    Capture(int64_t(code));
}

void OptionsPanel::Capture(int64_t key) {
    // Escape cancels and leaves the bindings alone, so it cannot be assigned through this page.
    if (key == int64_t(Key::Escape)) {
        _capturing.clear();
        RefreshKeys();
        return;
    }
    const Core::AssignResult result = ClientSettings::Keys().Assign(_capturing, key);
    switch (result.Outcome) {
    case Core::AssignOutcome::Taken:
        // Here result.Other is the action that lost the key; in the refused case it is the action
        // that keeps it.
        _keysHint->SetText("«" + Label(result.Other) + "» quedó sin tecla.");
        break;
    case Core::AssignOutcome::Free:
        _keysHint->SetText("Listo.");
        break;
    case Core::AssignOutcome::Refused:
        _keysHint->SetText("«" + App::InputSetup::KeyName(key) + "» es de «" + Label(result.Other) +
                           "», que no puede quedar sin tecla.");
        break;
    }
    // Must be cleared before RefreshKeys, or the button would go on showing the prompt instead of
    // its key.
    _capturing.clear();
    ClientSettings::KeysChanged();
    RefreshKeys();
}

void OptionsPanel::SwitchMode(const char* mode, const char* done) {
    ClientSettings::Keys().SwitchMode(mode);
    ClientSettings::KeysChanged();
    _keysHint->SetText(done);
    RefreshKeys();
}

// Common ending of create, rename and delete, called once the operation has run. An error text is
// shown and ends it there, leaving the typed name in the field for another try.
void OptionsPanel::SheetOp(const std::optional<std::string>& error, const std::string& success) {
    if (error) {
        _keysHint->SetText(*error);
        return;
    }
    Core::KeySheets& sheets = ClientSettings::Sheets();
    // The same call ChooseSheet makes, here for whichever sheet is active after the operation,
    // since a delete changes that.
    sheets.Use(sheets.ActiveName(), ClientSettings::Keys());
    ClientSettings::SheetsChanged();
    _sheetName->SetText("");
    _keysHint->SetText(success);
    RefreshKeys();
}

void OptionsPanel::ChooseSheet(int index) {
    if (_syncing) return;
    if (index >= 0 && index < _sheet->ItemCount() &&
        ClientSettings::Sheets().Use(_sheet->GetItemText(index), ClientSettings::Keys())) {
        ClientSettings::SheetsChanged();
        _keysHint->SetText("Hoja elegida.");
    }
    // Runs even when the index is out of range or Use fails, which puts the list back on the sheet
    // that is really active.
    RefreshKeys();
}

void OptionsPanel::PinToggled(bool pressed) {
    if (_syncing) return;
    const std::string name = CharacterName();
    if (name.empty()) return;
    Core::KeySheets& sheets = ClientSettings::Sheets();
    // Copied, because the name is needed again for the hint after the sheets have been changed.
    const std::string active = sheets.ActiveName();
    if (pressed) sheets.Pin(name, active);
    else sheets.Unpin(name);
    ClientSettings::SheetsChanged();
    _keysHint->SetText(pressed ? name + " va a usar siempre la hoja «" + active + "»."
                               : name + " usa la hoja activa de la cuenta.");
}

} // namespace Morvek::UI
