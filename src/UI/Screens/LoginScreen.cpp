/*
 * Lays out the login form, fills it from the remembered account and switches it between entering
 * and registering. _Ready settles the server address, then builds the controls, then restores the
 * account, since the saved token is kept only for the home server. A submit leaves through Submit,
 * and its outcome comes back through SetStatus, ShowProblem and EndBusy, which also unlock the
 * form. _Process drives what needs time: the gates that hold a submit, the answer countdown, the
 * busy button and the probe. _busy ties these together, marking a request under way.
 */
#include "UI/Screens/LoginScreen.h"

#include <algorithm>
#include <cmath>

#include "App/AccountMemory.h"
#include "App/Main.h"
#include "App/UpdateBoot.h"
#include "Audio/AudioSystem.h"
#include "Core/Models/FormRules.h"
#include "Core/Protocol/Handshake.h"
#include "UI/Kit/LoginBackdrop.h"
#include "UI/Kit/SealCloseButton.h"
#include "UI/MorvekTheme.h"
#include "UI/Screens/ScreenRoot.h"
#include "UI/Screens/UpdateWindow.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/StringUtil.h"
#include "engine/core/input/Key.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace {
using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
using Core::FormRules;

// A missing setting reads as an empty string. Callers that read the server address take a value of
// one character or none as not set.
std::string Setting(const char* name) { return ProjectSettings::GetSetting(name, Variant(std::string())).AsString(); }

engine::Label* Styled(const std::string& text, const Ref<LabelSettings>& look) {
    auto* label = new engine::Label(text);
    label->SetLabelSettings(look);
    return label;
}
} // namespace

// The controls exist from here on but get their parents only in BuildLayout. The backdrop and the
// update window are made there, each under its own condition.
LoginScreen::LoginScreen(App::Main& main)
    : _main(main),
      _root(new Control()),
      _col(new VBoxContainer()),
      _logo(new TextureRect()),
      _title(new engine::Label()),
      _email(new FormField("Email", "icon_mail", "nombre@correo.com", false)),
      _password(new FormField("Contraseña", "icon_key", "Tu contraseña", true)),
      _repeat(new FormField("Repetir contraseña", "icon_key", "Otra vez, para confirmar", true)),
      _sessionCard(new PanelContainer()),
      _sessionEmail(new engine::Label()),
      _optionsRow(new HBoxContainer()),
      _remember(new CheckBox("Recordarme")),
      _forgot(new LinkButton()),
      _enter(new engine::Button()),
      _status(new engine::Label()),
      _switchText(new engine::Label()),
      _switch(new LinkButton()),
      _version(new engine::Label()),
      _realm(new engine::Label()),
      _realmDot(new Panel()),
      _dotStyle(MakeRef<StyleBoxFlat>()),
      _probe(std::make_unique<Morvek::Net::NetClient>()),
      _exit(new ExitWindow(ExitScreen::Login)),
      _recover(new AccountDialog()) {
    SetName("Login");
}

LoginScreen::~LoginScreen() {
    if (!_built) {
        delete _root;
        delete _exit;
        delete _recover;
    }
}

// Trimmed here, so that a stray space around the address never reaches a request or the saved
// account.
std::string LoginScreen::Email() const { return Str::Trim(_email->Text()); }

void LoginScreen::_Ready() {
    if (_built) return;
    // A second _Ready would add the same controls and connect the same signals again.
    _built = true;
    // The address: the default, the build's, the command line's, each only when it says something.
    if (std::string configured = Setting(FormRules::ServerSetting); configured.size() > 1) _server = configured;
    const auto& args = _main.Args();
    if (auto it = args.find("server"); it != args.end() && it->second.size() > 1) _server = it->second;
    BuildLayout();
    // Comes last: it compares the settled address with the home server, and the focus it sets
    // needs controls already in the tree.
    RestoreAccount();
}

void LoginScreen::BuildLayout() {
    BuildScreenRoot(_root, Color(0.02f, 0.03f, 0.04f, 0.35f));
    AddChild(_root);
    // Only the presence of the argument counts, not its value. The backdrop is the first child
    // added, so everything after it is drawn on top.
    if (!_main.Args().count("no-login-tour")) {
        _backdrop = new LoginBackdrop(_main.Data());
        _root->AddChild(_backdrop);
    }

    auto* centre = new CenterContainer();
    centre->SetName("Centre");
    centre->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    _root->AddChild(centre);
    _col->SetName("Column");
    _col->SetAlignment(BoxContainer::AlignmentMode::Center);
    _col->AddThemeConstantOverride("separation", 14);
    centre->AddChild(_col);

    _logo->SetName("Logo");
    if (ResourceLoader::Exists("res://assets/brand/logo.png"))
        _logo->SetTexture(ResourceLoader::Load<Texture2D>("res://assets/brand/logo.png"));
    _logo->SetCustomMinimumSize({float(FormRules::LogoWidth), float(FormRules::LogoHeight)});
    // Lets the control be smaller than its picture. Otherwise the texture's own size would be its
    // minimum and FitLogo could not shrink it.
    _logo->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _logo->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    _logo->SetTextureFilter(CanvasItem::TextureFilterEnum::Linear);
    _logo->SetSizeFlagsHorizontal(Control::ShrinkCenter);
    _logo->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _logo->SetTooltipText("Morvek");
    _col->AddChild(_logo);
    _col->AddChild(BuildCard());
    _col->AddChild(BuildFooter());

    // Added after the centred column, so the seal and the windows below are drawn over the form,
    // the later ones over the earlier.
    auto* seal = new SealCloseButton("Salir (Esc)");
    seal->Pressed.Connect([this] { ToggleExit(); }, this);
    _root->AddChild(seal);
    _root->AddChild(_exit);
    _root->AddChild(_recover);
    // Where updates are off, _update is never created, which is why Submit, UpdateGate and
    // GeneralRefusal test the pointer before using it.
    if (App::UpdateBoot::Enabled()) {
        _update = new UpdateWindow(_main);
        _update->Hide();
        _root->AddChild(_update);
    }

    _exit->Chosen.Connect([this](ExitChoice) { _main.QuitGame(); }, this);
    _recover->Request.Connect([this](const Core::Protocol::ClientMessage& m) { SendAccount(m); }, this);
    // Closing the dialog while a code is awaited gives up the login, so the connection held open
    // for it is dropped. In any other case the connection is left as it is.
    _recover->CloseRequested.Connect([this] {
        if (!_verifying) return;
        _verifying = false;
        _main.Net().Disconnect();
    }, this);
    _root->Resized.Connect([this] { FitLogo(); }, this);
    // FitLogo changes the logo's minimum, which changes the column's and raises this signal again.
    // Deferring it keeps the resize out of the layout pass that reported the change, and the size
    // comparison in FitLogo ends the circle.
    _col->MinimumSizeChanged.Connect([this] { CallDeferred([this] { FitLogo(); }); }, this);
}

// Assembles the form from the controls made in the constructor and wires their signals. Both modes
// use the same card: SetMode later shows, hides and renames parts instead of building a second
// form.
PanelContainer* LoginScreen::BuildCard() {
    auto* card = new PanelContainer();
    card->SetName("Card");
    // As wide as the logo at its full size, so the form keeps its width when hints and errors make the column
    // taller and the logo shrinks to leave them room.
    card->SetCustomMinimumSize({std::max(CardMinWidth, float(FormRules::LogoWidth)), 0});
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 14);
    card->AddChild(box);

    auto* header = new VBoxContainer();
    header->SetName("Header");
    _title->SetName("Title");
    _title->SetLabelSettings(MorvekTheme::Label(F::Title(), 20, P::GoldHi, 3, P::BurnDark));
    _title->SetHorizontalAlignment(HorizontalAlignment::Center);
    header->AddChild(_title);
    TextureRect* divider = MorvekTheme::Divider(true);
    divider->SetCustomMinimumSize({200, 14});
    divider->SetSizeFlagsHorizontal(Control::ShrinkCenter);
    header->AddChild(divider);
    box->AddChild(header);

    BuildSessionCard();
    box->AddChild(_sessionCard);
    _email->SetName("EmailField");
    _password->SetName("PasswordField");
    _repeat->SetName("RepeatField");
    box->AddChild(_email);
    box->AddChild(_password);
    box->AddChild(_repeat);

    _optionsRow->SetName("Options");
    _remember->SetName("Remember");
    // Without a focus mode, a click here does not take the caret from the field being typed in,
    // and Tab passes the control by. The links below are set the same way.
    _remember->SetFocusMode(Control::FocusModeEnum::None);
    _optionsRow->AddChild(_remember);
    // Takes up the free width, which pushes the link after it to the right edge of the row.
    auto* spacer = new Control();
    spacer->SetSizeFlagsHorizontal(Control::ExpandFill);
    spacer->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _optionsRow->AddChild(spacer);
    _forgot->SetName("Forgot");
    _forgot->SetText("¿Olvidaste tu contraseña?");
    _forgot->SetFocusMode(Control::FocusModeEnum::None);
    StyleLink(_forgot, false);
    _optionsRow->AddChild(_forgot);
    box->AddChild(_optionsRow);

    auto* submit = new VBoxContainer();
    submit->AddThemeConstantOverride("separation", 8);
    _enter->SetName("Enter");
    _enter->SetThemeTypeVariation("ButtonPrimary");
    _enter->SetCustomMinimumSize({0, 46});
    submit->AddChild(_enter);
    _status->SetName("Status");
    _status->SetLabelSettings(MorvekTheme::Label(F::Body(), 14, NormalColor));
    _status->SetHorizontalAlignment(HorizontalAlignment::Center);
    _status->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // Hidden until there is something to say, so an empty line takes no room in the column.
    _status->SetVisible(false);
    submit->AddChild(_status);
    box->AddChild(submit);

    auto* switchRow = new HBoxContainer();
    switchRow->SetName("Switch");
    switchRow->SetAlignment(BoxContainer::AlignmentMode::Center);
    switchRow->AddThemeConstantOverride("separation", 6);
    _switchText->SetThemeTypeVariation("LabelMuted");
    switchRow->AddChild(_switchText);
    _switch->SetFocusMode(Control::FocusModeEnum::None);
    StyleLink(_switch, true);
    switchRow->AddChild(_switch);
    box->AddChild(switchRow);

    _enter->Pressed.Connect([this] { Submit(); }, this);
    _switch->Pressed.Connect([this] { SetMode(!_registering); }, this);
    _forgot->Pressed.Connect([this] { _recover->Present(AccountDialog::Mode::Recover, Email()); }, this);
    // The return key walks through the fields and submits from the last one: the password when
    // entering, its repeat when registering.
    _email->Edit()->TextSubmitted.Connect([this](const std::string&) { _password->Edit()->GrabFocus(); }, this);
    _password->Edit()->TextSubmitted.Connect([this](const std::string&) {
        if (_registering) _repeat->Edit()->GrabFocus();
        else Submit();
    }, this);
    _repeat->Edit()->TextSubmitted.Connect([this](const std::string&) { Submit(); }, this);
    return card;
}

// The card stands in for the e-mail and password fields when a remembered session can be used.
// SetMode decides when it shows and keeps its e-mail text current.
void LoginScreen::BuildSessionCard() {
    _sessionCard->SetName("SessionCard");
    _sessionCard->SetThemeTypeVariation("PanelLeather");
    auto* margin = new MarginContainer();
    margin->AddThemeConstantOverride("margin_left", 6);
    margin->AddThemeConstantOverride("margin_right", 6);
    margin->AddThemeConstantOverride("margin_top", 4);
    margin->AddThemeConstantOverride("margin_bottom", 4);
    _sessionCard->AddChild(margin);
    auto* box = new VBoxContainer();
    box->AddThemeConstantOverride("separation", 2);
    margin->AddChild(box);
    auto* caption = new engine::Label("Entrar como");
    caption->SetThemeTypeVariation("LabelCaps");
    box->AddChild(caption);
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 10);
    auto* icon = new TextureRect();
    icon->SetTexture(MorvekTheme::Tex("icon_mail"));
    icon->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    icon->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    icon->SetCustomMinimumSize({18, 18});
    row->AddChild(icon);
    _sessionEmail->SetName("SessionEmail");
    _sessionEmail->SetLabelSettings(MorvekTheme::Label(F::Heading(), 17, Rgb(0xfed6a0)));
    // Clipping lets the label give up its natural width, and the expand flag gives it what the row
    // has left. A long address is then cut short instead of widening the card.
    _sessionEmail->SetClipText(true);
    _sessionEmail->SetSizeFlagsHorizontal(Control::ExpandFill);
    row->AddChild(_sessionEmail);
    auto* other = new LinkButton();
    other->SetName("OtherAccount");
    other->SetText("Usar otra cuenta");
    other->SetFocusMode(Control::FocusModeEnum::None);
    StyleLink(other, false);
    other->Pressed.Connect([this] { UseOtherAccount(); }, this);
    row->AddChild(other);
    box->AddChild(row);
}

HBoxContainer* LoginScreen::BuildFooter() {
    auto* footer = new HBoxContainer();
    footer->SetName("Footer");
    footer->SetAlignment(BoxContainer::AlignmentMode::Center);
    footer->AddThemeConstantOverride("separation", 8);
    footer->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    // A quarter of the way from the faded ink to white: a channel at 0.4 becomes 0.55. Both ends
    // carry the same alpha, so the opacity does not change.
    Color versionColour = P::InkFaded.Lerp(Color(1, 1, 1, P::InkFaded.A), 0.25f);
    _version->SetName("Version");
    _version->SetLabelSettings(MorvekTheme::Label(F::Body(), 13, versionColour, 0, std::nullopt, true));
    _version->SetText(FormRules::VersionText(ProjectSettings::GetSetting("application/config/version", Variant(std::string())).AsString(),
                                             Core::Protocol::Handshake::ProtocolVersion));
    footer->AddChild(_version);
    footer->AddChild(Styled("·", MorvekTheme::Label(F::Body(), 13, versionColour, 0, std::nullopt, true)));
    _realmDot->SetName("RealmDot");
    _realmDot->SetCustomMinimumSize({8, 8});
    _realmDot->SetSizeFlagsVertical(Control::ShrinkCenter);
    _realmDot->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    // Half of the 8 pixel side, which turns the square panel into a round dot.
    _dotStyle->SetCornerRadiusAll(4);
    // The override shares _dotStyle by reference, so recolouring that style later recolours the
    // dot without setting a new override.
    _realmDot->AddThemeStyleboxOverride("panel", _dotStyle);
    footer->AddChild(_realmDot);
    _realm->SetName("Realm");
    _realm->SetLabelSettings(MorvekTheme::Label(F::Body(), 13, Rgb(0xc8a57a), 0, std::nullopt, true));
    footer->AddChild(_realm);
    ShowRealm();
    return footer;
}

void LoginScreen::StyleLink(LinkButton* link, bool strong) {
    link->AddThemeColorOverride("font_color", strong ? P::Candle : Rgb(0xc8a57a));
    link->AddThemeColorOverride("font_hover_color", P::GoldHi);
    link->AddThemeColorOverride("font_pressed_color", P::GoldHi);
    link->AddThemeFontOverride("font", strong ? F::Button() : F::Body());
    link->AddThemeFontSizeOverride("font_size", 14);
    link->SetMouseDefaultCursorShape(CursorShape::PointingHand);
}

// Decides what the form starts with: the remembered account, or the development settings, which
// only a debug build reads. Everything is settled before SetMode, because that is where the choice
// between session card and plain fields is made.
void LoginScreen::RestoreAccount() {
    const bool debug = OS::IsDebugBuild();
    const std::string devEmail = debug ? Setting(FormRules::DevEmailSetting) : std::string();
    std::optional<App::RememberedAccount> remembered = App::AccountMemory::Load();
    auto start = FormRules::StartForm(remembered ? std::optional<std::string>(remembered->Email) : std::nullopt, debug, devEmail);
    _token = remembered ? remembered->Token : std::string();
    // A session belongs to the server it was made with: a command line that points elsewhere gets the
    // plain form, so a crafted shortcut cannot collect the token.
    const std::string configured = Setting(FormRules::ServerSetting);
    // The configured address counts as home, or the default one if none is configured. The
    // comparison is by text, so the same server written another way also loses the token and gets
    // the plain form. Only the copy in memory is cleared; the saved account stays.
    const std::string home = configured.size() > 1 ? configured : std::string(DefaultServer);
    if (_server != home) _token.clear();
    // Asks about the saved token rather than _token, which may have been cleared just above.
    if (remembered && FormRules::FillsDevPassword(debug, !remembered->Token.empty(), start.Email, devEmail))
        start.Password = Setting(FormRules::DevPasswordSetting);
    _email->SetText(start.Email);
    _password->SetText(start.Password);
    _remember->SetPressedNoSignal(start.Remember);
    SetMode(false);
    // Focus goes to the next thing to do: the enter button for a session or a form already filled,
    // the password when only the e-mail is known, the e-mail when nothing is. It follows SetMode
    // because a hidden field cannot take it.
    if (SessionMode()) _enter->GrabFocus();
    else if (!start.Email.empty()) (start.Password.empty() ? static_cast<Control*>(_password->Edit()) : _enter)->GrabFocus();
    else _email->Edit()->GrabFocus();
}

// Rewrites everything that differs between entering and registering, so it can be called again at
// any time to bring the form up to date, as is done after the token has been dropped. Callers must
// change _token and the e-mail first, since both are read here.
void LoginScreen::SetMode(bool registering) {
    _registering = registering;
    const bool card = SessionMode();
    _title->SetText(registering ? "Crear tu cuenta" : "Ingresar al reino");
    _sessionCard->SetVisible(card);
    _sessionEmail->SetText(Email());
    _email->SetVisible(!card);
    _password->SetVisible(!card);
    _repeat->SetVisible(registering);
    _forgot->SetVisible(!registering);
    _remember->SetVisible(true);
    _password->Edit()->SetPlaceholderText(registering ? "6 a 64 caracteres, letras y números" : "Tu contraseña");
    _enter->SetText(registering ? "Crear cuenta" : "Entrar");
    _switchText->SetText(registering ? "¿Ya tenés cuenta?" : "¿No tenés cuenta?");
    _switch->SetText(registering ? "Entrá" : "Creá una");
    ClearErrors();
    // A new account starts with blank passwords, so one typed or filled in for entering is not
    // carried over. Going back to entering keeps what was typed.
    if (registering) {
        _repeat->SetText("");
        _password->SetText("");
        _repeat->Conceal();
        _password->Conceal();
        _email->Edit()->GrabFocus();
    }
    // SetStatus ends the busy state, so calling it during a login would unlock the form with the
    // request still under way.
    if (!_busy) SetStatus(registering ? "Usá un email real: es tu cuenta para todos tus personajes." : "", false);
}

// Drops the session for this screen only: nothing is written to the account memory here. The token
// must go before SetMode, or the form could come back as the session card.
void LoginScreen::UseOtherAccount() {
    if (Audio::AudioSystem* audio = Audio::AudioSystem::Instance()) audio->Ui();
    _token.clear();
    _password->SetText("");
    _email->SetText("");
    SetMode(false);
    _email->Edit()->GrabFocus();
}

void LoginScreen::ClearErrors() {
    for (FormField* field : {_email, _password, _repeat}) field->SetError(nullptr);
}

// Shows an error at its field and moves the caret there. Both branches go through SetStatus, so
// reporting a problem also frees a busy form. A field number that matches none of the three goes
// to the status line.
void LoginScreen::ShowProblem(int field, const std::string& text) {
    FormField* target = nullptr;
    if (field == FormRules::FieldEmail) target = _email;
    else if (field == FormRules::FieldPassword) target = _password;
    else if (field == FormRules::FieldRepeat) target = _repeat;
    // A field the player cannot see would show the error nowhere: it goes to the status line.
    if (!target || !target->Visible()) return SetStatus(text, true);
    SetStatus("", false);
    target->SetError(text);
    target->Edit()->GrabFocus();
    target->Edit()->SetCaretColumn(int(target->Edit()->Text().size()));
}

// Every call ends the busy state, even one with an empty text, and callers rely on that to unlock
// the form. Text that must change during a login has to be set on the label directly, as SetBusy
// does.
void LoginScreen::SetStatus(const std::string& text, bool error) {
    EndBusy();
    if (error && !text.empty()) GD::Print("[login] " + text); // the log says what the player was shown
    _status->SetText(text);
    _status->LabelSettings()->SetFontColor(error ? ErrorColor : NormalColor);
    _status->SetVisible(!text.empty());
}

// Does not start the answer countdown: ConnectMain does, so a submit held by a gate can wait
// without timing out. The enter button stays enabled, as Submit ignores presses while _busy is
// set.
void LoginScreen::SetBusy() {
    _busy = true;
    _busyFor = 0;
    _switch->SetDisabled(true);
    _status->SetText("");
}

// The counterpart of both SetBusy and the locking done in SendAccount, which is why it enables the
// enter button that SetBusy never disables. RoadTimeout reads the -1 as no countdown.
void LoginScreen::EndBusy() {
    _busy = false;
    _roadWait = -1;
    _enter->SetDisabled(false);
    _switch->SetDisabled(false);
}

// The order follows Submit, which waits for the update check before it looks at the local server.
std::string LoginScreen::BaseSubmitText() const {
    if (_waitingUpdate) return CheckingVersionText;
    if (_waitingLocal) return ConnectingText;
    return _registering ? "Creando la cuenta" : "Entrando";
}

void LoginScreen::AnimateBusy(double delta) {
    if (_busy) {
        // Kept from going below zero, since a negative time would give a negative number of dots
        // and a huge string length.
        _busyFor = std::max(0.0, _busyFor + delta);
        // Runs through 0, 1, 2 and 3 dots and starts over: after 2.5 periods there are 2, after 4
        // periods none.
        const int dots = int(std::floor(_busyFor / BusyDotSeconds)) % 4;
        _enter->SetText(BaseSubmitText() + std::string(size_t(dots), '.'));
        // Swings between 1 and 1.18, starting at 1.09, with one pulse about every 1.5 seconds. The
        // smaller factors on green and blue keep the glow warm.
        const float k = 1 + 0.18f * (0.5f + 0.5f * std::sin(4.2f * float(_busyFor)));
        _enter->SetSelfModulate(Color(k, 0.97f * k, 0.92f * k, 1));
        return;
    }
    // Once idle, the tint and the caption are put back, and only if they differ, so that idle
    // frames change nothing. This also undoes the dots after any path that ended the busy state.
    if (!(_enter->SelfModulate() == Color(1, 1, 1, 1))) _enter->SetSelfModulate(Color(1, 1, 1, 1));
    const std::string idle = _registering ? "Crear cuenta" : "Entrar";
    if (_enter->Text() != idle) _enter->SetText(idle);
}

// Gives the logo the height the rest of the column leaves free. Its own minimum is subtracted
// first, so the answer does not depend on its present size: a column of 700 with a logo of 200
// gives 500, and so does one of 600 with a logo of 100. Without that, each fit would shift the
// next.
void LoginScreen::FitLogo() {
    if (!IsInstanceValid(_logo)) return;
    const float withoutLogo = _col->GetCombinedMinimumSize().Y - _logo->GetCombinedMinimumSize().Y;
    const int height = FormRules::LogoHeightFor(withoutLogo, _root->Size().Y);
    const Vector2 size(float(FormRules::LogoWidthFor(height)), float(height));
    if (!_logo->CustomMinimumSize().IsEqualApprox(size)) _logo->SetCustomMinimumSize(size);
}

// The gates run first, so a submit they release is already shown as busy by AnimateBusy in the
// same frame. Visibility is set here because SetBusy empties the status text without hiding its
// label.
void LoginScreen::_Process(double delta) {
    RunGates();
    RoadTimeout(delta);
    _status->SetVisible(!_status->Text().empty());
    AnimateBusy(delta);
    Probe(delta);
}

// Repeats from a held key are ignored, or the exit window would flicker open and shut. The key is
// marked as handled only when it was used here, so in other cases it stays available to whatever
// is on top.
void LoginScreen::_Input(const Ref<InputEvent>& event) {
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    if (!key || !key->Pressed() || key->Echo() || key->Keycode() != Key::Escape) return;
    // What is on top closes first: the account dialog takes its own Esc.
    if (!Core::FormRules::EscapeToggles(true, _exit->Visible(), _recover->Visible())) return;
    _exit->Toggle();
    if (Viewport* vp = GetViewport()) vp->SetInputAsHandled();
}

// Closes only the probe's own connection. The one in _main.Net() is left alone, as it belongs to
// _main and outlives this screen.
void LoginScreen::_ExitTree() { _probe->Disconnect(); }

void LoginScreen::ToggleExit() { _exit->Toggle(); }

// Has to run after _Ready, which would otherwise replace the server and both fields with the
// configured or remembered ones. _auto changes how answers are treated: refused credentials lead
// to one try at registering, and the saved account is not forgotten on success.
void LoginScreen::AutoLogin(const std::string& server, const std::string& email, const std::string& password) {
    _auto = true;
    _server = server;
    _email->SetText(email);
    _password->SetText(password);
    _remember->SetPressedNoSignal(false);
    SetMode(false);
    // Deferred, so the submit starts after the caller has finished its own work.
    CallDeferred([this] { Submit(); });
}

} // namespace Morvek::UI
