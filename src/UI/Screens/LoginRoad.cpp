// The login road: from the submit to the character list (checks, the local-server gate, the connection,
// the hello exchange, the account request and the server's answers), and the account dialog's requests.
#include "App/AccountMemory.h"
#include "App/Main.h"
#include "App/MachineFingerprint.h"
#include "Core/Models/FormRules.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/ServerEndpoint.h"
#include "Dev/LocalServer.h"
#include "UI/Screens/LoginScreen.h"
#include "UI/Screens/UpdateWindow.h"
#include "engine/core/GD.h"

namespace Morvek::UI {

namespace Proto = Core::Protocol;
using Core::FormRules;

namespace {
// ErrorNotice codes that change the course of the login, beyond showing the server's text.
constexpr uint8_t CodeBadCredentials = 1;
constexpr uint8_t CodeWrongVersion = 3;
constexpr uint8_t CodeVerify = 13;
constexpr uint8_t CodeUpdateNeeded = 14;
// AccountResult kinds: the first is looked for in the server's answers, the second is put into a
// result made here when the connection fails.
constexpr uint8_t KindPasswordReset = 5;
constexpr uint8_t KindUnreachable = 4;

// Unpacks the message so that Send is called with the concrete type it holds; an empty message
// sends nothing.
void SendOn(Morvek::Net::NetClient& net, const Proto::ClientMessage& message) {
    message.Visit([&net](const auto& m) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) net.Send(m);
    });
}
} // namespace

// Also the way back in for a submit held by a gate: the gate clears _busy and calls this again, so
// the form is checked anew with whatever it holds by then. Form problems return before anything is
// locked.
void LoginScreen::Submit() {
    if (_busy) return;
    _verifying = false;
    _usingToken = SessionMode();
    ClearErrors();
    if (auto problem = FormRules::LoginFormProblem(_registering, _usingToken, _email->Text(), _password->Text(), _repeat->Text()))
        return ShowProblem(problem->Field, problem->Text);
    // A running update speaks for itself; a check under way holds the submit until it ends.
    if (_update && _update->Blocking()) return;
    // Locked before either wait below, so a second press while the submit is held returns at the
    // top.
    SetBusy();
    if (_update && _update->Checking()) {
        _waitingUpdate = true;
        return;
    }
    // Only an address on this machine waits for the local server. One that does not parse goes on
    // to Connect, whose error then reaches the player.
    auto parsed = Proto::ServerEndpoint::Parse(_server);
    if (parsed.Endpoint && parsed.Endpoint->IsLocalMachine() && Dev::LocalServer::Status() == Dev::LocalServer::Starting) {
        _waitingLocal = true;
        return;
    }
    ConnectMain();
}

void LoginScreen::ConnectMain() {
    // A connected road waits for the server to speak first.
    _roadWait = RoadWaitSeconds;
    // The result travels in a deferred call with its own copy of the text; an empty text stands
    // for success.
    _main.Net().Connect(_server, [this](std::optional<std::string> error) {
        std::string text = error.value_or("");
        CallDeferred([this, text] { OnConnected(text); });
    });
}

void LoginScreen::RunGates() {
    LocalServerGate();
    UpdateGate();
}

// Polled every frame through RunGates. _busy has to drop before Submit, which would otherwise
// return at its first line. If the check ended in a blocking update the submit is not resumed:
// SetStatus frees the form and the player presses again.
void LoginScreen::UpdateGate() {
    if (!_waitingUpdate || (_update && _update->Checking())) return;
    _waitingUpdate = false;
    _busy = false;
    if (_update && _update->Blocking()) SetStatus("", false);
    else Submit();
}

// Acts only when the state changes, so a failure is reported once rather than on every frame. A
// submit that waited for the server is freed with an error on failure and started again once the
// server is up.
void LoginScreen::LocalServerGate() {
    const int state = Dev::LocalServer::Status();
    if (state == _shownState) return;
    _shownState = state;
    if (state == Dev::LocalServer::Up || state == Dev::LocalServer::Starting || state == Dev::LocalServer::Failed)
        GD::Print("[local-server] " + Dev::LocalServer::Message());
    if (state == Dev::LocalServer::Failed) {
        _waitingLocal = false;
        SetStatus(UnreachableText, true);
    } else if (state == Dev::LocalServer::Up) {
        if (_waitingLocal) {
            _waitingLocal = false;
            _busy = false;
            Submit();
        }
        _probeIn = 0;
    }
}

// A negative _roadWait means no countdown. SetStatus ends the busy state and puts it back to -1,
// so the timeout fires once per wait.
void LoginScreen::RoadTimeout(double delta) {
    if (_roadWait < 0 || !_busy) return;
    _roadWait -= delta;
    if (_roadWait > 0) return;
    // A server that accepts the connection and then says nothing would hold the form busy for ever.
    GD::Print("[login] the server did not answer in " + std::to_string(int(RoadWaitSeconds)) + " s");
    _main.Net().Disconnect();
    SetStatus(UnreachableText, true);
}

// Success only sends the hello; the login or account request follows in OnMessage when the
// server's own hello arrives. On failure, requests from the account dialog are answered there too,
// or the dialog would go on waiting.
void LoginScreen::OnConnected(const std::string& error) {
    if (error.empty()) {
        _main.Net().Send(Proto::Handshake::MakeHello(App::MachineFingerprint::Get()));
        return;
    }
    GD::Print("[login] " + error);
    SetStatus(UnreachableText, true);
    if (!_pendingAccount.empty()) {
        _pendingAccount.clear();
        _recover->ShowResult(Proto::AccountResult{KindUnreachable, false, UnreachableText});
    }
}

void LoginScreen::OnMessage(const Proto::ServerMessage& message) {
    if (auto* hello = message.As<Proto::ServerHello>()) {
        _main.SetWalkIntervalMs(hello->WalkIntervalMs);
        _main.SetNpcStepMs(hello->NpcStepMs);
        if (auto reply = Proto::Handshake::MakeReply(*hello, App::MachineFingerprint::Get())) _main.Net().Send(*reply);
        if (!_pendingAccount.empty()) {
            // Taken out and cleared before sending, because SendAccount queues behind a non-empty
            // list instead of using the open connection. SetStatus frees the form: these requests
            // are not a login.
            std::vector<Proto::ClientMessage> requests = std::move(_pendingAccount);
            _pendingAccount.clear();
            SetStatus("", false);
            for (const auto& request : requests) SendOn(_main.Net(), request);
            return;
        }
        // The countdown starts over for the answer to the request sent below.
        _roadWait = RoadWaitSeconds;
        _main.SetRemember(_remember->ButtonPressed() && !_auto);
        if (_registering) _main.Net().Send(Proto::RegisterRequest{Email(), _password->Text(), _main.Remember()});
        else if (_usingToken) _main.Net().Send(Proto::TokenLoginRequest{Email(), _token});
        else _main.Net().Send(Proto::LoginRequest{Email(), _password->Text(), _main.Remember()});
        return;
    }
    if (auto* result = message.As<Proto::AccountResult>()) {
        _recover->ShowResult(*result);
        if (result->Ok && result->Kind == KindPasswordReset) {
            _main.Net().Disconnect();
            // The session died with the old password: keep the e-mail, drop the token that can no longer work.
            if (!_token.empty()) App::AccountMemory::Save(App::RememberedAccount{Email(), ""});
            _token.clear();
            SetMode(false);
            // Set after SetMode, which blanks the status line of an idle form.
            SetStatus("Contraseña cambiada. Entrá con la nueva.", false);
        }
        return;
    }
    if (auto* notice = message.As<Proto::ErrorNotice>()) return OnErrorNotice(*notice);
    if (auto* list = message.As<Proto::CharacterList>()) {
        if (_verifying) {
            // Cleared before Close, because the CloseRequested handler drops the connection while
            // this flag is set.
            _verifying = false;
            _recover->Close();
        }
        // Without "remember", the token is withdrawn on the server as well as the saved account
        // here. An automatic login skips this and leaves the player's saved account alone.
        if (!_auto && !_main.Remember()) {
            if (!_token.empty()) _main.Net().Send(Proto::ForgetTokenRequest{_token});
            App::AccountMemory::Forget();
        }
        _roadWait = -1;
        _main.ShowCharacters(*list, Email(), true);
    }
}

void LoginScreen::OnErrorNotice(const Proto::ErrorNotice& notice) {
    // The remembered session was refused. The token goes before SetMode so the form is laid out
    // without it, and the password field must be showing before ShowProblem, which sends errors
    // for hidden fields to the status line.
    if (notice.Code == CodeBadCredentials && _usingToken) {
        _main.Net().Disconnect();
        _token.clear();
        App::AccountMemory::Save(App::RememberedAccount{Email(), ""});
        _password->SetText("");
        SetMode(false);
        ShowProblem(FormRules::FieldPassword, "Tu sesión recordada venció. Escribí tu contraseña.");
        return;
    }
    // An automatic login whose account is refused tries to create it, on the same connection.
    // _autoRegistered allows this once, so a second refusal ends in GeneralRefusal instead of a
    // loop.
    if (notice.Code == CodeBadCredentials && _auto && !_autoRegistered) {
        _autoRegistered = true;
        _roadWait = RoadWaitSeconds;
        _main.Net().Send(Proto::RegisterRequest{Email(), _password->Text(), false});
        return;
    }
    // The connection stays open, as the character list can still arrive on it once the code is
    // accepted. EndBusy stops the countdown while the player looks for the code, and lets
    // SendAccount use this connection, which it does only when the form is not busy.
    if (notice.Code == CodeVerify) {
        EndBusy();
        _verifying = true;
        if (_registering) SetMode(false);
        SetStatus(notice.Text, false);
        _recover->Present(AccountDialog::Mode::VerifyToEnter, Email());
        return;
    }
    GeneralRefusal(notice);
}

void LoginScreen::GeneralRefusal(const Proto::ErrorNotice& notice) {
    _verifying = false;
    _main.Net().Disconnect();
    EndBusy();
    if (notice.Code == CodeWrongVersion) {
        _realmStatus.reset();
        _probeFailed = false;
        _probeIn = 0;
    }
    // The server wants another build: look again even after a failed check.
    if ((notice.Code == CodeWrongVersion || notice.Code == CodeUpdateNeeded) && _update) _update->Check(true);
    ShowProblem(FormRules::FieldForError(notice.Code), notice.Text);
}

// Sends at once on an idle open connection; otherwise the request waits for a fresh one and leaves
// after its hello. The pending list is tested before _busy because waiting for that fresh
// connection also sets _busy, and a second request would be mistaken for one that collides with a
// login.
void LoginScreen::SendAccount(const Proto::ClientMessage& request) {
    if (_main.Net().Connected() && !_busy && _pendingAccount.empty()) return SendOn(_main.Net(), request);
    // Another request already waits for the fresh connection: this one leaves with it.
    if (!_pendingAccount.empty()) return _pendingAccount.push_back(request);
    // A login under way owns the connection: the dialog says so instead of sending into it.
    if (_busy) return _recover->ShowResult(Proto::AccountResult{0, false, RoadBusyText});
    _pendingAccount.push_back(request);
    _busy = true;
    _enter->SetDisabled(true);
    _switch->SetDisabled(true);
    _main.Net().Disconnect();
    ConnectMain();
}

} // namespace Morvek::UI
