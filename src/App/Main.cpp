/*
 * Runs the client from start-up to exit: _Ready goes through the launch steps in a fixed order and
 * ends at the login screen, and _Process then drives the connection frame by frame. Each frame
 * routes queued messages to the frontmost screen, sends pending sheets and keep-alive pings,
 * checks for a silent server and finally handles a drop. The screens call back into the Show,
 * Enter, Leave and Back methods, which free the old screens before adding the next. Screens are
 * held by weak references and reached through hook interfaces, so a missing screen or hook is
 * simply skipped.
 */
#include "App/Main.h"

#include <chrono>
#include <set>

#include "App/LaunchArgs.h"
#include "Core/Protocol/ConnectionTexts.h"
#include "Dev/Prof.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/Time.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace Morvek::App {

using namespace Core::Protocol;

namespace {
// Gives null for a null node as well as for one without the interface, so callers can pass a weak
// reference's Get() directly but must test the result.
template <class H> H* HooksOf(Node* node) { return dynamic_cast<H*>(node); }
} // namespace

Main::Main() : Main(std::make_unique<ShellParts>()) {}

Main::Main(std::unique_ptr<ShellParts> parts)
    : _parts(std::move(parts)), _net(std::make_unique<Morvek::Net::NetClient>()) {
    // The overlay exists before _Ready adds it to the tree. _enterFx watches the same node
    // throughout, while the raw pointer marks the time when the destructor must delete it.
    _enterFxUnparented = _parts->MakeEnterOverlay();
    _enterFx = WeakRef<Node>(_enterFxUnparented);
}

Main::~Main() {
    // The overlay is a child once _Ready ran; before that it is still ours.
    if (_enterFxUnparented && IsInstanceValid(_enterFxUnparented) && !_enterFxUnparented->GetParent())
        delete _enterFxUnparented;
}

void Main::Register(ClassDB& db) {
    db.Register<Main>("Main", "Node")
        .Method("_Ready", &Main::_Ready)
        .Method("_Process", &Main::_Process)
        .Method("_ExitTree", &Main::_ExitTree)
        .Method("ParseArgs", static_cast<void (Main::*)()>(&Main::ParseArgs))
        .Method("ShowCreation", &Main::ShowCreation)
        .Method("BackToCharacters", &Main::BackToCharacters)
        .Method("BackToLogin", &Main::BackToLogin)
        .Method("QuitGame", &Main::QuitGame)
        .Property("WalkIntervalMs", &Main::WalkIntervalMs, &Main::SetWalkIntervalMs)
        .Property("NpcStepMs", &Main::NpcStepMs, &Main::SetNpcStepMs)
        .Property("Remember", &Main::Remember, &Main::SetRemember)
        .Property("EnterFx", &Main::EnterFx)
        .Property("Entering", &Main::Entering)
        .Property("Music", &Main::Music)
        .Property("Game", &Main::Game)
        .Property("Creation", &Main::Creation)
        .Property("Characters", &Main::Characters)
        .Property("Login", &Main::Login)
        .Property("_login", &Main::Login)
        .Property("_select", &Main::Characters)
        .Property("_creation", &Main::Creation)
        .Property("_game", &Main::Game)
        .Field("_email", &Main::_email)
        .Field("_keepalive", &Main::_keepalive)
        .Field("_sheetsWait", &Main::_sheetsWait)
        .Property("_kickReason", &Main::KickReason, &Main::SetKickReason);
}

bool Main::Entering() const {
    auto* overlay = HooksOf<EnterOverlayHooks>(_enterFx.Get());
    return overlay && overlay->Active();
}

Variant Main::KickReason() const { return _kickReason ? Variant(*_kickReason) : Variant(); }

void Main::SetKickReason(Variant reason) {
    if (reason.IsNil()) {
        _kickReason.reset();
        return;
    }
    _kickReason = reason.AsString();
    // Stamped with the current connection, so _Process uses the text only for a drop of that
    // connection.
    _kickGeneration = _net->Generation();
}

std::string Main::Arg(const std::string& key) const {
    auto it = _args.find(key);
    return it == _args.end() ? std::string() : it->second;
}

void Main::ParseArgs() { ParseArgs(OS::GetCmdlineUserArgs()); }

void Main::ParseArgs(const std::vector<std::string>& userArgs) {
    auto isKey = [](const std::string& s) { return s.rfind("--", 0) == 0; };
    std::set<std::string> ignored; // each said once
    // A key takes the next argument as its value unless that one also starts with "--". So "--char
    // Eva Luna --updated" stores char = "Eva", warns about "Luna" and stores updated = "1". A
    // repeated key keeps its last value.
    for (std::size_t i = 0; i < userArgs.size(); ++i) {
        if (!isKey(userArgs[i])) {
            if (ignored.insert(userArgs[i]).second)
                GD::PushWarning("[main] se ignora el argumento '" + userArgs[i] + "': no es el valor de ninguna opción");
            continue;
        }
        std::string key = userArgs[i].substr(2);
        std::string value = "1";
        if (i + 1 < userArgs.size() && !isKey(userArgs[i + 1])) value = userArgs[++i];
        _args[key] = value;
    }
    const bool debugBuild = OS::IsDebugBuild();
    for (auto it = _args.begin(); it != _args.end();) {
        if (LaunchArgs::Allowed(it->first, debugBuild)) {
            ++it;
            continue;
        }
        // Asking again as if in a debug build tells a debug-only key from an unknown one, for the
        // warning text.
        const bool debugOnly = LaunchArgs::Allowed(it->first, true);
        GD::PushWarning("[main] se ignora el argumento '--" + it->first + "': " +
                        (debugOnly ? "solo vale en compilaciones de depuración" : "desconocido (ver morvek --help)"));
        it = _args.erase(it);
    }
}

void Main::QuitNow(int code) {
    // Stops _Process, so no further frame runs on a half-started client while the tree shuts down.
    SetProcess(false);
    if (SceneTree* tree = GetTree()) tree->Quit(code);
}

bool Main::LoadData() {
    auto data = _parts->LoadData();
    if (data) {
        _data = std::move(data).Value();
        return true;
    }
    // The error names the file and what its parser found; nothing is built on broken data.
    _parts->Alert(std::string(DataFailedText) + data.ErrorText());
    QuitNow(DataFailedExitCode);
    return false;
}

void Main::Add(WeakRef<Node>& field, Node* made) {
    field = WeakRef<Node>(made);
    if (made) AddChild(made);
}

// The node is deleted later by the engine, so a screen can ask for its own replacement from inside
// one of its methods. The field is emptied now, so routing and the screen checks stop seeing it at
// once.
void Main::Free(WeakRef<Node>& field) {
    if (Node* node = field.Get()) node->QueueFree();
    field.Reset();
}

void Main::SetListVisible(bool visible) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(_select.Get())) layer->SetVisible(visible);
}

void Main::PlayLoginMusic() {
    if (auto* music = HooksOf<MusicHooks>(_music.Get())) music->PlayLogin();
}

void Main::_Ready() {
    ParseArgs();
    // In this and the next step a returned value is an exit code and ends start-up; no value means
    // go on. The update step comes before the lock is claimed.
    if (std::optional<int> code = _parts->ApplyUpdateAtStart(_args)) return QuitNow(*code);
    if (std::optional<int> code = _parts->ClaimInstance(Has("ui-preview") || Has("autopilot"),
                                                        Has("updated") ? UpdatedWaitSeconds : 0.0))
        return QuitNow(*code);
    _parts->LoadSettings();
    _parts->ApplyInputMap();
    // Preview mode stops once the data is loaded: no local server, login screen or music is
    // started.
    if (Has("ui-preview")) {
        LoadData();
        return;
    }
    _parts->EnsureLocalServer(!Has("no-local-server"));
    if (!LoadData()) return;

    if (auto* overlay = HooksOf<EnterOverlayHooks>(_enterFx.Get())) {
        // The closure holds a weak reference because the overlay may ask after this node is gone.
        // Without a game screen the answer is false.
        overlay->SetGameReady([self = WeakRef<Main>(this)] {
            Main* main = self.Get();
            auto* game = main ? HooksOf<GameHooks>(main->Game()) : nullptr;
            return game && game->AreaReady();
        });
    }
    if (_enterFxUnparented && IsInstanceValid(_enterFxUnparented)) AddChild(_enterFxUnparented);
    _enterFxUnparented = nullptr;

    if (!Has("autopilot")) _parts->RestoreScreenMode();
    if (Node* audio = _parts->MakeAudioSystem(_data->Sounds())) AddChild(audio);
    Add(_music, _parts->MakeMusicPlayer());
    PlayLoginMusic();
    if (Window* window = GetWindow()) window->SetTitle(Title);
    if (!Has("autopilot")) {
        if (Node* presence = _parts->MakePresence(*this)) {
            presence->SetName("DiscordRichPresence");
            AddChild(presence);
        }
    }
    Add(_login, _parts->MakeLogin(*this));

    // ParseArgs keeps "account" in debug builds only, so the automatic login cannot run in others.
    // It needs the login screen added just above.
    if (Has("account")) {
        const std::string server = Has("server") ? Arg("server") : DefaultServer;
        const std::string email = LaunchArgs::LoginEmailFor(Arg("account"));
        const std::string password = Has("password") ? Arg("password") : _parts->DevAutoLoginPassword();
        if (auto* login = HooksOf<LoginScreenHooks>(_login.Get())) login->AutoLogin(server, email, password);
    }
}

void Main::ShowCharacters(const CharacterList& list, const std::string& email, bool automatic) {
    _email = email;
    _birthCities = list.Cities;
    Free(_login);
    Free(_select);
    // The list is built even if creation opens over it at once, so BackToCharacters has a list to
    // return to.
    Add(_select, _parts->MakeCharacters(*this, list, email));
    const bool autoLogin = automatic && Has("account");
    if (autoLogin && list.Characters.empty()) return ShowCreation(LaunchArgs::NameFromEmail(email));
    // Without a "char" argument, the account text itself is used as the character to play.
    if (autoLogin && !Has("stay-in-list"))
        if (auto* select = HooksOf<CharacterListHooks>(_select.Get()))
            select->PlayAs(Has("char") ? Arg("char") : Arg("account"));
}

void Main::ShowCreation(const std::string& name) {
    // The list is hidden, not freed, so cancelling creation shows it again without asking the
    // server.
    SetListVisible(false);
    Free(_creation);
    Add(_creation, _parts->MakeCreation(*this, Has("char") ? Arg("char") : name, _birthCities));
}

void Main::BackToCharacters() {
    Free(_creation);
    if (_select.Get()) SetListVisible(true);
    else BackToLogin("");
}

void Main::EnterGame(const EnterWorld& message) {
    // Frees the three other screens, leaving the game as the only one.
    Free(_login);
    Free(_select);
    Free(_creation);
    Add(_game, _parts->MakeGame(*this, message));
}

void Main::LeaveGameToCharacters(const CharacterList& list) {
    Free(_game);
    _parts->StopAllSounds();
    PlayLoginMusic();
    ShowCharacters(list, _email, false);
}

void Main::BackToLogin(const std::string& reason) {
    // The game goes first and the connection is closed before the new login screen exists, so that
    // screen starts without an old session. An empty reason sets a status that is not marked as an
    // error.
    Free(_game);
    _parts->StopAllSounds();
    Free(_creation);
    Free(_select);
    _net->Disconnect();
    Free(_login); // never two login screens
    Add(_login, _parts->MakeLogin(*this));
    if (auto* login = HooksOf<LoginScreenHooks>(_login.Get())) login->SetStatus(reason, !reason.empty());
    PlayLoginMusic();
}

void Main::QuitGame() {
    _net->Disconnect();
    if (SceneTree* tree = GetTree()) tree->Quit();
}

void Main::_ExitTree() { _net->Disconnect(); }

void Main::OnAccountInfo(const AccountInfo& message) {
    _account.Take(message);
    // Stored only when the player asked to be remembered and the server sent an e-mail.
    if (_remember && !message.Email.empty()) _parts->RememberAccount(message.Email, message.SessionToken);
}

void Main::Route(const ServerMessage& message) {
    if (auto* info = message.As<AccountInfo>()) return OnAccountInfo(*info);
    if (auto* sheets = message.As<ServerSheets>()) return _parts->ApplyServerSheets(sheets->Sheets);
    const bool inGame = _game.Get() != nullptr;
    // Outside the game the kick text is kept until the drop that follows, where _Process shows it.
    // In the game it goes on to the game screen like other messages.
    if (auto* kick = message.As<KickNotice>(); kick && !inGame) {
        _kickReason = kick->Reason;
        _kickGeneration = _net->Generation();
        return;
    }
    // Replies to the keep-alive pings sent outside the game need no screen.
    if (message.Is<Pong>() && !inGame) return;
    // Front to back: creation comes before the list because the hidden list still exists beneath
    // it. The first live screen ends the search, even if it has no message hook.
    for (Node* screen : {_game.Get(), _creation.Get(), _select.Get(), _login.Get()})
        if (screen) {
            if (auto* hooks = HooksOf<ScreenHooks>(screen)) hooks->OnMessage(message);
            return;
        }
}

void Main::WatchSilence(double delta) {
    const bool watched = _net->Connected() && (_game.Get() || _creation.Get() || _select.Get());
    const std::uint64_t heard = _net->Heard(), asked = _net->Asked();
    // Anything heard, a new connection or leaving the watched screens restarts the count and takes
    // new baselines.
    if (!watched || heard != _heard || _net->Generation() != _watchedGeneration) {
        _heard = heard;
        _askedWhenHeard = asked;
        _watchedGeneration = _net->Generation();
        _silence = 0;
        return;
    }
    // Outside the game, a ping goes out at most about 5 s after the server last spoke. The 15 s
    // count starts there, so a dead server is given up after about 20 s.
    if (asked == _askedWhenHeard) return; // nothing asked since the server last spoke: its quiet means nothing
    _silence += delta;
    if (_silence < SilenceSeconds) return;
    _silence = 0;
    _net->GiveUp(std::string(ConnectionTexts::DetailSilentPrefix) + std::to_string(int(SilenceSeconds)) + " s");
}

void Main::_Process(double delta) {
    Dev::Prof::Handle scope = Dev::Prof::Scope("main.net");
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto budget = std::chrono::duration<double>(PumpBudgetSeconds);
    ServerMessage message;
    bool drained = false;
    for (;;) {
        if (!_net->TryDequeue(message)) {
            drained = true;
            break;
        }
        Route(message);
        // Checked after routing, so one slow message can overrun the budget. Leaving here keeps
        // drained false, which postpones the handling of a drop to a later frame.
        if (Clock::now() - started >= budget) break;
    }

    // Runs down even with nothing to send, so a first change is uploaded at once and further ones
    // at least 1.5 s apart. Changes made while offline stay marked until there is a connection.
    _sheetsWait -= delta;
    if (_parts->SheetsDirty() && _sheetsWait <= 0 && _net->Connected()) {
        _parts->SetSheetsDirty(false);
        _sheetsWait = SheetsUploadSeconds;
        _net->Send(SheetsUpload{_parts->SheetsText()});
    }

    // In the game this timer stands still and no ping is sent from here.
    if (!_game.Get() && _net->Connected()) {
        _keepalive -= delta;
        if (_keepalive <= 0) {
            _keepalive = KeepAliveSeconds;
            _net->Send(Ping{static_cast<std::uint32_t>(Time::GetTicksMsec())});
        }
    }

    WatchSilence(delta);

    // A drop is taken once every message that came before it has been handled (a kick text among them).
    if (!drained) return;
    if (auto drop = _net->ConsumeDisconnect()) {
        GD::Print(std::string(ConnectionTexts::DropLogPrefix) + _net->LastDropDetail());
        std::string reason = *drop;
        if (_kickReason) {
            // A kick read on an earlier connection says nothing about this one.
            if (_kickGeneration == _net->Generation()) reason = *_kickReason;
            // Cleared whether it was used or not, so a kick text explains at most one drop.
            _kickReason.reset();
        }
        // Past the login screen a drop rebuilds the login. If the player is already there, only
        // the status text changes and the screen stays.
        if (_game.Get() || _creation.Get() || _select.Get()) BackToLogin(reason);
        else if (auto* login = HooksOf<LoginScreenHooks>(_login.Get())) login->SetStatus(reason, true);
    }
}

} // namespace Morvek::App
