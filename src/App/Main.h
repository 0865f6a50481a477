#pragma once
// The root script of the main scene: orders start-up, owns the game connection and the static data, holds at most
// one of each screen and swaps them, and pumps server messages to the live screen once per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/GameData.h"
#include "App/ShellParts.h"
#include "Core/Models/AccountState.h"
#include "Morvek.h"
#include "Net/NetClient.h"
#include "engine/core/ClassDB.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/scene/Node.h"

namespace Morvek::App {

class Main : public Node {
public:
    static constexpr const char* Title = "Morvek";
    static constexpr const char* DefaultServer = "127.0.0.1:7666";
    static constexpr double KeepAliveSeconds = 5.0;
    static constexpr double SheetsUploadSeconds = 1.5;
    static constexpr double UpdatedWaitSeconds = 6.0; // single-instance wait after an update relaunch
    // Past the login screen, a server that has answered nothing for this long while the client waited on it (its
    // pings among others: a few of them go out meanwhile) is taken for gone.
    static constexpr double SilenceSeconds = 15.0;
    // The inbox is handled for this long per frame at most (at least one message); the rest waits for the next
    // frames, in order, so a flood of messages never freezes the screen.
    static constexpr double PumpBudgetSeconds = 0.008;
    static constexpr int DataFailedExitCode = 1;
    static constexpr const char* DataFailedText = "No se pudieron cargar los datos del juego.\n";

    Main();
    explicit Main(std::unique_ptr<ShellParts> parts);
    ~Main() override;

    static void Register(ClassDB& db);

    void _Ready() override;
    void _Process(double delta) override;
    void _ExitTree() override;

    // The user arguments after "--": "--key value" or "--key" (value "1"); keys the allowed-argument test refuses
    // are removed.
    void ParseArgs();
    void ParseArgs(const std::vector<std::string>& userArgs);

    void ShowCharacters(const Core::Protocol::CharacterList& list, const std::string& email, bool automatic);
    void ShowCreation(const std::string& name);
    void BackToCharacters();
    void EnterGame(const Core::Protocol::EnterWorld& message);
    void LeaveGameToCharacters(const Core::Protocol::CharacterList& list);
    void BackToLogin(const std::string& reason);
    void QuitGame();
    void OnAccountInfo(const Core::Protocol::AccountInfo& message);

    Morvek::Net::NetClient& Net() { return *_net; }
    const std::shared_ptr<GameData>& Data() const { return _data; }
    const Arguments& Args() const { return _args; }
    Core::AccountState& Account() { return _account; }
    const std::vector<Core::Protocol::BirthCity>& BirthCities() const { return _birthCities; }

    Node* Login() const { return _login.Get(); }
    Node* Characters() const { return _select.Get(); }
    Node* Creation() const { return _creation.Get(); }
    Node* Game() const { return _game.Get(); }
    Node* EnterFx() const { return _enterFx.Get(); }
    Node* Music() const { return _music.Get(); }
    bool Entering() const;

    std::int32_t WalkIntervalMs() const { return _walkIntervalMs; }
    void SetWalkIntervalMs(std::int32_t ms) { _walkIntervalMs = ms; }
    std::int32_t NpcStepMs() const { return _npcStepMs; }
    void SetNpcStepMs(std::int32_t ms) { _npcStepMs = ms; }
    bool Remember() const { return _remember; }
    void SetRemember(bool remember) { _remember = remember; }

    // The pending kick text (nil for none) and the timers, readable by name.
    Variant KickReason() const;
    void SetKickReason(Variant reason);
    double KeepAlive() const { return _keepalive; }
    double SheetsWait() const { return _sheetsWait; }
    double Silence() const { return _silence; }

private:
    bool Has(const std::string& key) const { return _args.count(key) != 0; }
    std::string Arg(const std::string& key) const;
    void Route(const ServerMessage& message);
    void WatchSilence(double delta);
    void Add(WeakRef<Node>& field, Node* made);
    void Free(WeakRef<Node>& field);
    void SetListVisible(bool visible);
    void PlayLoginMusic();
    bool LoadData();
    void QuitNow(int code);

    std::unique_ptr<ShellParts> _parts;
    std::unique_ptr<Morvek::Net::NetClient> _net;
    Arguments _args;
    std::shared_ptr<GameData> _data;
    WeakRef<Node> _login, _select, _creation, _game;
    WeakRef<Node> _enterFx, _music;
    Node* _enterFxUnparented = nullptr; // made by the constructor, owned here until added
    std::string _email;
    std::vector<Core::Protocol::BirthCity> _birthCities;
    // A kick text counts only for the connection it came on.
    std::optional<std::string> _kickReason;
    std::uint32_t _kickGeneration = 0;
    Core::AccountState _account;
    double _keepalive = KeepAliveSeconds;
    double _sheetsWait = 0;
    // The silence watch: seconds waited on the server since it last spoke, and the counts of that moment.
    double _silence = 0;
    std::uint64_t _heard = 0, _askedWhenHeard = 0;
    std::uint32_t _watchedGeneration = 0;
    std::int32_t _walkIntervalMs = 200;
    std::int32_t _npcStepMs = 380;
    bool _remember = false;
};

} // namespace Morvek::App
