#pragma once
// Tells a locally running Discord, once per second, what the player is doing: in the game (since when),
// creating a character, or anything else. The root script adds it at start-up unless --autopilot.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Platform/PresenceClient.h"
#include "Morvek.h"
#include "engine/scene/Node.h"

namespace Morvek::App {

class Main;

class DiscordRichPresence : public Node {
public:
    // The default application id is a setting with no built-in value; MRV_DISCORD_APP_ID overrides it.
    static constexpr const char* ApplicationIdSetting = "morvek/discord/application_id";
    static constexpr double UpdateSeconds = 1.0;

    static std::string ApplicationId();

    explicit DiscordRichPresence(Main& main);
    ~DiscordRichPresence() override;

    void _Ready() override;
    void _Process(double delta) override;
    void _ExitTree() override;

    // The activity for this moment.
    Core::Presence::Activity Current();
    bool HasClient() const { return _client != nullptr; }

    // Test seam: where the client looks for Discord's sockets (empty: the standard places).
    static void SetClientOptionsForTests(const Core::Presence::PresenceClient::Options* options);

private:
    Main* _main;
    std::unique_ptr<Core::Presence::PresenceClient> _client;
    double _tick = 0;
    int64_t _start = 0;
    bool _wasInGame = false;
};

} // namespace Morvek::App
