// The realm status line of the login footer: a second connection asks the server for its status every
// 45 seconds and the footer shows the answer, or a failure after 6 seconds without one.
#include "Core/Models/FormRules.h"
#include "Core/Protocol/Handshake.h"
#include "Dev/LocalServer.h"
#include "UI/Screens/LoginScreen.h"

namespace Morvek::UI {

namespace Proto = Core::Protocol;

// Runs in two phases: counting down to the next probe, then polling the one in flight. The
// countdown restarts when a probe ends, so one that uses its full 6 seconds puts 51 seconds
// between two starts.
void LoginScreen::Probe(double delta) {
    if (!_probing) {
        _probeIn -= delta;
        // The countdown keeps falling while the local server starts, so an overdue probe begins on
        // the first call after that.
        if (_probeIn > 0 || Dev::LocalServer::Status() == Dev::LocalServer::Starting) return;
        if (ProbeAnswerForTests) {
            _realmStatus = ProbeAnswerForTests();
            _probeFailed = !_realmStatus;
            _probeIn = ProbeEverySeconds;
            ShowRealm();
            return;
        }
        _probing = true;
        // One deadline covers both connecting and waiting for the reply.
        _probeDeadline = ProbeWaitSeconds;
        _probe->Connect(_server, [this](std::optional<std::string> error) {
            std::string text = error.value_or("");
            CallDeferred([this, text] { OnProbeConnected(text); });
        });
        return;
    }
    Proto::ServerMessage message;
    while (_probe->TryDequeue(message)) {
        if (auto* reply = message.As<Proto::StatusReply>()) {
            _realmStatus = *reply;
            _probeFailed = false;
            _probing = false;
            EndProbe();
            return;
        }
    }
    _probeDeadline -= delta;
    // Checked after the queue is drained, so a reply that came in before the drop, or on the last
    // frame, still counts.
    const bool dropped = _probe->ConsumeDisconnect().has_value();
    if (dropped || _probeDeadline <= 0) {
        _realmStatus.reset();
        _probeFailed = true;
        _probing = false;
        EndProbe();
    }
}

void LoginScreen::OnProbeConnected(const std::string& error) {
    // A connect result that lands after the deadline has closed the probe is ignored.
    if (!_probing) return;
    if (error.empty()) {
        _probe->Send(Proto::StatusRequest{});
        return;
    }
    _realmStatus.reset();
    _probeFailed = true;
    _probing = false;
    _probe->Disconnect();
    _probeIn = ProbeEverySeconds;
    ShowRealm();
}

void LoginScreen::EndProbe() {
    _probing = false;
    _probe->Disconnect();
    _probeIn = ProbeEverySeconds;
    ShowRealm();
}

void LoginScreen::ShowRealm() {
    // Without a reply the count passed is 0; states other than 1, 2 and 3 keep the grey dot.
    const int state = Core::FormRules::RealmState(_realmStatus, Proto::Handshake::ProtocolVersion, _probeFailed);
    _realm->SetText(Core::FormRules::RealmText(state, _realmStatus ? _realmStatus->Online : 0));
    Color colour = Rgb(0x8d877c);
    if (state == 1) colour = Rgb(0x86c46a);
    else if (state == 2) colour = Rgb(0xe8553f);
    else if (state == 3) colour = Rgb(0xe8b040);
    _dotStyle->SetBgColor(colour);
    _realmDot->QueueRedraw();
}

} // namespace Morvek::UI
