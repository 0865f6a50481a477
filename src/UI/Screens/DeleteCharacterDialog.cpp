/*
 * Collects a character name and an account password in a modal window and passes them to a
 * callback. The constructor creates the widgets, and _Ready moves them into the window body and
 * connects them. Each request begins with Ask, which stores the callback, resets the form and
 * opens the window. Submit checks for empty fields, locks the form and calls the callback; Refused
 * unlocks it again and shows why. The _waiting flag is what keeps a second submission or a close
 * request out in between.
 */
#include "UI/Screens/DeleteCharacterDialog.h"

#include <initializer_list>

#include "UI/MorvekTheme.h"
#include "engine/core/OS.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

engine::LineEdit* Field(const std::string& placeholder, int maxLength) {
    auto* field = new engine::LineEdit();
    field->SetPlaceholderText(placeholder);
    field->SetMaxLength(maxLength);
    field->SetCustomMinimumSize(DeleteCharacterDialog::FieldSize);
    field->SetSizeFlagsHorizontal(Control::ShrinkCenter);
    return field;
}
} // namespace

// The widgets are created here rather than in _Ready so that the accessors return valid pointers
// from the start.
DeleteCharacterDialog::DeleteCharacterDialog()
    : ParchmentWindow("Borrar personaje"),
      _text(new engine::Label()),
      _error(new engine::Label()),
      _name(Field("Nombre del personaje", NameMaxLength)),
      _password(Field("Contraseña de la cuenta", PasswordMaxLength)),
      _ok(new engine::Button()),
      _cancel(new engine::Button()) {
    SetModal(true);
    _text->SetName("Text");
    _text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _text->SetCustomMinimumSize({TextMinWidth, 0});
    _text->SetHorizontalAlignment(HorizontalAlignment::Center);
    _text->SetLabelSettings(MorvekTheme::Label(F::Body(), 16, P::Ink));
    _error->SetName("Error");
    _error->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _error->SetHorizontalAlignment(HorizontalAlignment::Center);
    _error->SetLabelSettings(MorvekTheme::Label(F::Body(), 15, P::Blood));
    _error->SetVisible(false);
    _name->SetName("Name");
    _password->SetName("Password");
    _password->SetSecret(true);
    _ok->SetName("Ok");
    _ok->SetText("Borrar para siempre");
    _ok->SetThemeTypeVariation("ButtonDanger");
    _ok->SetCustomMinimumSize(OkSize);
    _cancel->SetName("Cancel");
    _cancel->SetText("Cancelar");
    _cancel->SetThemeTypeVariation("ButtonSoft");
    _cancel->SetCustomMinimumSize(CancelSize);
}

// Until _Ready has run the widgets have no parent, so nothing else would free them. Afterwards
// they belong to the window's tree, and deleting them here would free them twice.
DeleteCharacterDialog::~DeleteCharacterDialog() {
    if (!_built)
        for (Node* part : std::initializer_list<Node*>{_text, _error, _name, _password, _ok, _cancel}) delete part;
}

void DeleteCharacterDialog::_Ready() {
    ParchmentWindow::_Ready();
    // A second run would add the same children and connect every handler again, so one press would
    // submit twice.
    if (_built) return;
    _built = true;
    Body()->AddThemeConstantOverride("separation", BodySeparation);
    auto* warning = new engine::Label();
    warning->SetName("Warning");
    warning->SetText("Esta acción no tiene vuelta atrás.");
    warning->SetHorizontalAlignment(HorizontalAlignment::Center);
    warning->SetLabelSettings(MorvekTheme::Label(F::Heading(), 17, P::Blood, 2, P::BurnDark));
    auto* row = new HBoxContainer();
    row->SetName("Buttons");
    row->SetAlignment(BoxContainer::AlignmentMode::Center);
    row->AddThemeConstantOverride("separation", ButtonSeparation);
    row->AddChild(_cancel);
    row->AddChild(_ok);
    for (Node* part : std::initializer_list<Node*>{_text, warning, _name, _password, _error, row}) Body()->AddChild(part);

    _cancel->Pressed.Connect([this] { Close(); }, this);
    _ok->Pressed.Connect([this] { Submit(); }, this);
    // Enter moves from the name to the password, and from there it submits like the button.
    _name->TextSubmitted.Connect([this](const std::string&) { _password->GrabFocus(); }, this);
    _password->TextSubmitted.Connect([this](const std::string&) { Submit(); }, this);
    CloseRequested.Connect([this] {
        if (!_waiting) Close();
    }, this);
}

// Clears what the last request left behind, including its error and lock, so the same dialog can
// be reused for another character.
void DeleteCharacterDialog::Ask(const std::string& characterName, ConfirmStep onOk) {
    _onOk = std::move(onOk);
    _text->SetText("¿Borrar a " + characterName +
                   "? Se pierden su nivel, su inventario y su oro. Para confirmar, escribí su nombre y la contraseña de tu cuenta.");
    // Debug builds fill in the name, and the focus then goes straight to the password below.
    _name->SetText(OS::IsDebugBuild() ? characterName : "");
    _password->SetText("");
    _error->SetVisible(false);
    SetWaiting(false);
    Open();
    if (_name->Text().empty()) _name->GrabFocus();
    else _password->GrabFocus();
}

// The button and the Enter key both end here, so the waiting check has to be here; disabling the
// button alone would not cover both.
void DeleteCharacterDialog::Submit() {
    if (_waiting) return;
    if (_name->Text().empty()) return Refused("Escribí el nombre del personaje.");
    if (_password->Text().empty()) return Refused("Escribí la contraseña de la cuenta.");
    // Locks before the callback runs. If the callback calls Refused straight away, its unlock then
    // stands instead of being overwritten.
    SetWaiting(true);
    if (_onOk) _onOk(_name->Text(), _password->Text());
    // The typed password does not stay in the field after it has been handed over, so a retry
    // means typing it again.
    _password->SetText("");
}

void DeleteCharacterDialog::Refused(const std::string& text) {
    SetWaiting(false);
    _error->SetText(text);
    _error->SetVisible(true);
    // The message itself picks the field to correct. Leaving out the first letter matches both
    // "Contraseña" and "contraseña"; a message without that word sends the focus to the name, so
    // new wording can change where it lands.
    engine::LineEdit* fix = text.find("ontraseña") != std::string::npos ? _password : _name;
    fix->SelectAll();
    fix->GrabFocus();
}

void DeleteCharacterDialog::SetWaiting(bool waiting) {
    _waiting = waiting;
    _cancel->SetDisabled(waiting);
    _ok->SetDisabled(waiting);
    _name->SetEditable(!waiting);
    _password->SetEditable(!waiting);
}

} // namespace Morvek::UI
