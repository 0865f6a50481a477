/*
 * A node that reports the player's activity to a PresenceClient at a fixed pace. _Ready chooses
 * the application id and builds the client, _Process hands it the result of Current, and _ExitTree
 * disposes of it. When the environment switches the feature off, no client is built.
 */
#include "App/DiscordRichPresence.h"

#include <optional>

#include "App/Main.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"

namespace Morvek::App {

using Core::Presence::Activity;
using Core::Presence::PresenceClient;

namespace {
// Read only in _Ready, so tests must set it before the node becomes ready.
std::optional<PresenceClient::Options> gTestOptions; // main thread only
}

std::string DiscordRichPresence::ApplicationId() {
    return ProjectSettings::GetSetting(ApplicationIdSetting, "").AsString();
}

DiscordRichPresence::DiscordRichPresence(Main& main) : _main(&main) { SetName("DiscordRichPresence"); }

DiscordRichPresence::~DiscordRichPresence() = default;

void DiscordRichPresence::_Ready() {
    if (OS::GetEnvironment("MRV_DISCORD") == "0") {
        SetProcess(false);
        return;
    }
    std::string id = OS::GetEnvironment("MRV_DISCORD_APP_ID");
    if (id.empty()) id = ApplicationId();
    // The client logs through GD::Print itself.
    _client = gTestOptions ? std::make_unique<PresenceClient>(id, *gTestOptions) : std::make_unique<PresenceClient>(id);
}

void DiscordRichPresence::_Process(double delta) {
    _tick -= delta;
    if (_tick > 0) return;
    // _tick starts at 0, so the first frame reports at once. The countdown restarts in full, so a
    // 3.2 s frame causes one update, not three.
    _tick = UpdateSeconds;
    if (_client) _client->SetActivity(Current());
}

void DiscordRichPresence::_ExitTree() {
    if (_client) _client->Dispose();
    _client.reset();
}

// Keeps the start time from the first call that sees a game until a call that sees none, so the
// next game gets a new one.
Activity DiscordRichPresence::Current() {
    if (_main->Game()) {
        if (!_wasInGame) {
            _wasInGame = true;
            _start = Time::GetUnixTime();
        }
        return {Core::Presence::InGame, _start};
    }
    _wasInGame = false;
    return {_main->Creation() ? Core::Presence::CreatingCharacter : Core::Presence::Other, 0};
}

void DiscordRichPresence::SetClientOptionsForTests(const PresenceClient::Options* options) {
    if (options) gTestOptions = *options;
    else gTestOptions.reset();
}

} // namespace Morvek::App
