#pragma once
// The first screen: one form to log in with e-mail and password, create an account, or enter with a
// remembered session, over the world backdrop. The road from "Entrar" to the character list is in
// LoginRoad.cpp, the realm status line of the footer in RealmProbe.cpp.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "App/ShellParts.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "Net/NetClient.h"
#include "UI/Kit/FormField.h"
#include "UI/Screens/AccountDialog.h"
#include "UI/Windows/ExitWindow.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LinkButton.h"
#include "engine/scene/gui/Panel.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/StyleBoxFlat.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::App {
class Main;
}

namespace Morvek::UI {

class UpdateWindow;

class LoginScreen : public CanvasLayer, public App::LoginScreenHooks {
public:
    static constexpr const char* ConnectingText = "Conectando";
    static constexpr const char* CheckingVersionText = "Comprobando la versión";
    static constexpr const char* UnreachableText = "No se pudo conectar con el servidor. Probá de nuevo en unos minutos.";
    static constexpr const char* RoadBusyText = "Esperá a que termine el ingreso en curso y probá de nuevo.";
    static constexpr const char* DefaultServer = "127.0.0.1:7666";
    static constexpr Color ErrorColor = Rgb(0xe8553f);
    static constexpr Color NormalColor = Rgb(0x8fc0f0);
    static constexpr double BusyDotSeconds = 0.4;
    static constexpr double ProbeEverySeconds = 45;
    static constexpr double ProbeWaitSeconds = 6;
    // A connected road that hears nothing back (no greeting, no answer to the login) gives up after this.
    static constexpr double RoadWaitSeconds = 15;
    static constexpr float CardMinWidth = 420;
    // Tests only: when set, the realm probe takes its answer from here (none: the server did not answer) and
    // asks no server, so a picture of the screen does not depend on what listens on the port.
    static inline std::function<std::optional<Core::Protocol::StatusReply>()> ProbeAnswerForTests;

    explicit LoginScreen(App::Main& main);
    ~LoginScreen() override;

    // App::LoginScreenHooks
    void SetStatus(const std::string& text, bool error) override;
    void AutoLogin(const std::string& server, const std::string& email, const std::string& password) override;
    void OnMessage(const Core::Protocol::ServerMessage& message) override;

    void Submit();
    void OnConnected(const std::string& error);
    void SendAccount(const Core::Protocol::ClientMessage& request);
    void ToggleExit();
    void SetMode(bool registering);
    void UseOtherAccount();
    void ShowProblem(int field, const std::string& text);

    bool SessionMode() const { return !_registering && !_auto && !_token.empty(); }
    std::string Email() const;
    Control* Backdrop() const { return _backdrop; }
    ExitWindow* Exit() const { return _exit; }
    AccountDialog* Recover() const { return _recover; }
    // None when updates are off.
    UpdateWindow* Updates() const { return _update; }
    const std::string& Server() const { return _server; }
    bool Busy() const { return _busy; }
    bool Registering() const { return _registering; }

    // Probes.
    FormField* EmailFieldForTests() const { return _email; }
    FormField* PasswordFieldForTests() const { return _password; }
    FormField* RepeatFieldForTests() const { return _repeat; }
    PanelContainer* SessionCardForTests() const { return _sessionCard; }
    engine::Label* TitleForTests() const { return _title; }
    engine::Label* StatusForTests() const { return _status; }
    engine::Label* RealmForTests() const { return _realm; }
    engine::Label* VersionForTests() const { return _version; }
    engine::Button* EnterForTests() const { return _enter; }
    CheckBox* RememberForTests() const { return _remember; }
    LinkButton* SwitchForTests() const { return _switch; }
    LinkButton* ForgotForTests() const { return _forgot; }
    Color RealmDotColorForTests() const { return _dotStyle->BgColor(); }
    double ProbeInForTests() const { return _probeIn; }
    bool ProbingForTests() const { return _probing; }

protected:
    void _Ready() override;
    void _Process(double delta) override;
    void _Input(const Ref<InputEvent>& event) override;
    void _ExitTree() override;

private:
    // Layout.
    void BuildLayout();
    PanelContainer* BuildCard();
    void BuildSessionCard();
    HBoxContainer* BuildFooter();
    static void StyleLink(LinkButton* link, bool strong);
    void FitLogo();
    void RestoreAccount();

    // Form state.
    void ClearErrors();
    void SetBusy();
    void EndBusy();
    void AnimateBusy(double delta);
    std::string BaseSubmitText() const;

    // The road.
    void RunGates();
    void LocalServerGate();
    void UpdateGate();
    void ConnectMain();
    void RoadTimeout(double delta);
    void OnErrorNotice(const Core::Protocol::ErrorNotice& notice);
    void GeneralRefusal(const Core::Protocol::ErrorNotice& notice);

    // The realm probe.
    void Probe(double delta);
    void OnProbeConnected(const std::string& error);
    void EndProbe();
    void ShowRealm();

    App::Main& _main;
    std::string _server = DefaultServer;
    Control* _root;
    VBoxContainer* _col;
    TextureRect* _logo;
    engine::Label* _title;
    FormField* _email;
    FormField* _password;
    FormField* _repeat;
    PanelContainer* _sessionCard;
    engine::Label* _sessionEmail;
    HBoxContainer* _optionsRow;
    CheckBox* _remember;
    LinkButton* _forgot;
    engine::Button* _enter;
    engine::Label* _status;
    engine::Label* _switchText;
    LinkButton* _switch;
    engine::Label* _version;
    engine::Label* _realm;
    Panel* _realmDot;
    Ref<StyleBoxFlat> _dotStyle;
    std::unique_ptr<Morvek::Net::NetClient> _probe;
    ExitWindow* _exit;
    AccountDialog* _recover;
    UpdateWindow* _update = nullptr;
    Control* _backdrop = nullptr;
    std::string _token;
    std::vector<Core::Protocol::ClientMessage> _pendingAccount; // in the order asked
    bool _busy = false;
    double _busyFor = 0;
    bool _registering = false;
    bool _auto = false;
    bool _autoRegistered = false;
    bool _usingToken = false;
    bool _verifying = false;
    bool _waitingLocal = false;
    bool _waitingUpdate = false;
    int _shownState = -1;
    double _roadWait = -1; // seconds left for the server to speak; -1 while nothing is awaited
    bool _probing = false;
    bool _probeFailed = false;
    double _probeIn = 0;
    double _probeDeadline = 0;
    std::optional<Core::Protocol::StatusReply> _realmStatus;
    bool _built = false;
};

} // namespace Morvek::UI
