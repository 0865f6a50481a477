/*
 * Runs four account tasks in one modal window: changing a password, verifying an email, verifying
 * in order to enter, and recovering a password. Present chooses the task and shows the fields it
 * needs; SendCode and Submit check the input and emit Request; the owner hands the answer back
 * through ShowResult. The dialog itself does no sending. The current mode decides which fields are
 * read, and the opening counter ties a delayed close to the opening that started it.
 */
#include "UI/Screens/AccountDialog.h"

#include <initializer_list>

#include "Core/Models/FormRules.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using F = MorvekTheme::Fonts;
namespace Proto = Core::Protocol;

// Returns a node without a parent; the constructor keeps it and _Ready attaches it.
engine::LineEdit* Field(const std::string& name, const std::string& placeholder, int maxLength, bool secret) {
    auto* field = new engine::LineEdit();
    field->SetName(name);
    field->SetPlaceholderText(placeholder);
    field->SetMaxLength(maxLength);
    field->SetSecret(secret);
    return field;
}

engine::Label* Wrapped(const std::string& name, int size, Color colour) {
    auto* label = new engine::Label();
    label->SetName(name);
    label->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // A wrapping label has no natural width, so without a minimum it could collapse to a narrow
    // column. The height of 0 leaves it free to grow with its lines.
    label->SetCustomMinimumSize({AccountDialog::TextMinWidth, 0});
    label->SetLabelSettings(MorvekTheme::Label(F::Body(), size, colour));
    return label;
}
} // namespace

// The parts are created here, before the window enters a tree, so their pointers are valid from
// the start. They stay unattached, and owned by this object, until _Ready.
AccountDialog::AccountDialog()
    : ParchmentWindow("Cuenta"),
      _text(Wrapped("Text", 15, Rgb(0xfed6a0))),
      _email(Field("Email", "nombre@correo.com", 64, false)),
      _sendCode(new engine::Button()),
      _code(Field("Code", "Código de 6 números", 6, false)),
      _current(Field("Current", "Contraseña actual", 64, true)),
      _new(Field("New", "Contraseña nueva", 64, true)),
      _repeat(Field("Repeat", "Repetir la nueva", 64, true)),
      _status(Wrapped("Status", 14, NormalColor)),
      _ok(new engine::Button()) {
    SetModal(true);
    SetVisible(false);
    _sendCode->SetName("SendCode");
    _sendCode->SetText("Enviar código");
    _sendCode->SetThemeTypeVariation("ButtonSoft");
    _ok->SetName("Ok");
    _ok->SetThemeTypeVariation("ButtonPrimary");
    _ok->SetCustomMinimumSize(OkSize);
    _ok->SetSizeFlagsHorizontal(ShrinkCenter);
}

AccountDialog::~AccountDialog() {
    // Once _Ready has run, the parts are children of the body and are freed with it; deleting them
    // here as well would free them twice. A dialog that never became ready has to delete them
    // itself.
    if (!_built)
        for (Node* part : std::initializer_list<Node*>{_text, _email, _sendCode, _code, _current, _new, _repeat, _status, _ok}) delete part;
}

void AccountDialog::_Ready() {
    ParchmentWindow::_Ready();
    // A second _Ready must not add the parts or connect the signals again, or one press would send
    // two requests.
    if (_built) return;
    _built = true;
    Body()->AddThemeConstantOverride("separation", BodySeparation);
    for (Node* part : std::initializer_list<Node*>{_text, _email, _sendCode, _code, _current, _new, _repeat, _status, _ok})
        Body()->AddChild(part);
    _sendCode->Pressed.Connect([this] { SendCode(); }, this);
    _ok->Pressed.Connect([this] { Submit(); }, this);
    // Enter in either field acts like the button. Pressing it too early does no harm, since Submit
    // checks the input and shows a message.
    _repeat->TextSubmitted.Connect([this](const std::string&) { Submit(); }, this);
    _code->TextSubmitted.Connect([this](const std::string&) { Submit(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

// Resets the dialog completely for each opening, so it can be reused for a different task.
void AccountDialog::Present(Mode mode, const std::string& email) {
    ++_opening; // a close timer of the last opening must not close this one
    _mode = mode;
    // Passwords and codes from an earlier opening must not reappear.
    for (engine::LineEdit* field : {_code, _current, _new, _repeat}) field->SetText("");
    // Stored even when the field is hidden, though only Recover reads it back.
    _email->SetText(email);
    _status->SetText("");
    switch (mode) {
    case Mode::ChangePassword:
        _text->SetText("Escribí tu contraseña actual y la nueva (6 a 64 caracteres, con letras y números).");
        _ok->SetText("Cambiar");
        SetTitle("Cambiar contraseña");
        break;
    case Mode::Verify:
        _text->SetText("Te mandamos un código de 6 números a " + email + ". Escribilo acá (vence en 30 minutos).");
        _ok->SetText("Verificar");
        SetTitle("Verificar email");
        break;
    case Mode::Recover:
        _text->SetText("Escribí el email de tu cuenta y te mandamos un código. Después escribí el código y tu contraseña nueva.");
        _ok->SetText("Cambiar contraseña");
        SetTitle("Recuperar contraseña");
        break;
    case Mode::VerifyToEnter:
        _text->SetText(Core::FormRules::VerifyToEnterText(email));
        _ok->SetText("Verificar y entrar");
        SetTitle("Verificá tu email");
        break;
    }
    // ChangePassword shows the three password fields; both Verify modes show the code and its send
    // button; Recover shows the email, the send button, the code and the new password twice.
    const bool codeMode = mode != Mode::ChangePassword;
    _email->SetVisible(mode == Mode::Recover);
    _sendCode->SetVisible(codeMode);
    _code->SetVisible(codeMode);
    _current->SetVisible(mode == Mode::ChangePassword);
    _new->SetVisible(mode == Mode::ChangePassword || mode == Mode::Recover);
    _repeat->SetVisible(mode == Mode::ChangePassword || mode == Mode::Recover);
    // Visibility is settled before opening and fitting, so the window is sized for the visible
    // fields. Focus follows, because a hidden control cannot take it.
    Open();
    FitToView();
    if (mode == Mode::ChangePassword) _current->GrabFocus();
    else if (mode == Mode::Recover && email.empty()) _email->GrabFocus();
    else _code->GrabFocus();
}

// The waiting line goes first: an owner that cannot send answers at once, and its answer must stay.
void AccountDialog::Raise(const Proto::ClientMessage& request, const char* waiting) {
    Say(waiting, false);
    Request.Emit(request);
}

// The Verify modes send a request without an address; Recover sends the one typed, so it is
// checked first.
void AccountDialog::SendCode() {
    if (_mode == Mode::Verify || _mode == Mode::VerifyToEnter) {
        Raise(Proto::ResendCodeRequest{}, "Enviando…");
    } else {
        if (!Core::FormRules::EmailValid(_email->Text())) return Say("Escribí un email válido.", true);
        Raise(Proto::RecoveryCodeRequest{_email->Text()}, "Enviando…");
    }
}

// Checks run in field order and stop at the first problem, so one message shows at a time and
// nothing is sent. The current password is not checked here: even an empty one goes out with the
// request.
void AccountDialog::Submit() {
    switch (_mode) {
    case Mode::ChangePassword:
        if (auto problem = Core::FormRules::PasswordPairError(_new->Text(), _repeat->Text())) return Say(*problem, true);
        Raise(Proto::ChangePasswordRequest{_current->Text(), _new->Text()}, "Un momento…");
        break;
    case Mode::Verify:
    case Mode::VerifyToEnter:
        if (!Core::FormRules::CodeValid(_code->Text())) return Say("El código son 6 números.", true);
        Raise(Proto::VerifyCodeRequest{_code->Text()}, "Un momento…");
        break;
    case Mode::Recover:
        if (!Core::FormRules::EmailValid(_email->Text())) return Say("Escribí un email válido.", true);
        if (!Core::FormRules::CodeValid(_code->Text())) return Say("El código son 6 números (revisá tu email).", true);
        if (auto problem = Core::FormRules::PasswordPairError(_new->Text(), _repeat->Text())) return Say(*problem, true);
        Raise(Proto::ResetPasswordRequest{_email->Text(), _code->Text(), _new->Text()}, "Un momento…");
        break;
    }
}

void AccountDialog::ShowResult(const Proto::AccountResult& result) {
    // An answer that arrives after the window was closed is dropped.
    if (!Visible()) return;
    Say(result.Text, !result.Ok);
    // Failures, and successes of other kinds, leave the window open with the message showing.
    if (!result.Ok || (result.Kind != 1 && result.Kind != 3 && result.Kind != 5)) return;
    if (SceneTree* tree = GetTree()) {
        const ObjectId self = GetInstanceId();
        tree->CreateTimer(CloseAfterSeconds, true)->Timeout.Connect([this, self, opening = _opening] {
            // The id is tested first because reading _opening needs a live object. If the timer
            // started in opening 4 and the dialog was presented again, the counter is 5 and the
            // window stays open.
            if (IsInstanceValid(self) && opening == _opening) Close();
        }, this);
    }
}

void AccountDialog::Say(const std::string& text, bool error) {
    _status->SetText(text);
    // Recolours the label's own settings object, which Wrapped made for it alone, so the
    // instruction text keeps its colour.
    _status->LabelSettings()->SetFontColor(error ? ErrorColor : NormalColor);
}

} // namespace Morvek::UI
