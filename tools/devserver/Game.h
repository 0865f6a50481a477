#pragma once
// The development server's rules: accounts, characters, the entry queue and a small living world.
// It knows nothing of sockets: the server feeds it decoded requests and it answers through `Output`.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Core/Protocol/MessageWriter.h"
#include "Core/Protocol/Messages.h"
#include "World.h"

namespace Morvek::DevServer {

namespace P = Core::Protocol;

struct GameOptions {
    uint32_t Seed = 1;
    uint16_t WalkIntervalMs = 220;
    uint16_t NpcStepMs = 600;
    int MaxCharacters = 5;
    int Npcs = 6;                           // wandering creatures per map
    int64_t TokenLifetimeSeconds = 30 * 24 * 3600;
    int QueueTurns = 0;                     // how many queue updates a player waits before entering
    int PasswordIterations = 20000;         // PBKDF2 rounds; tests lower it
    std::string MailCode;                   // the e-mail code every "mail" carries; random when empty
    int FloorObjects = 8;                   // objects lying on each map
    std::vector<std::string> SeedCharacters; // ready-made characters of every new account (free names only)
};

class Game {
public:
    // Where answers go: bytes of whole frames for a connection, or the end of a connection.
    struct Output {
        std::function<void(int conn, std::span<const uint8_t> frames)> Send;
        std::function<void(int conn, const std::string& reason)> Close;
    };

    Game(GameOptions options, World world, Output output);

    void Connected(int conn);
    void Disconnected(int conn);
    void Handle(int conn, const P::ClientMessage& message);
    // Advances the world to `nowMs` (creatures wander, queues move, tokens expire).
    void Tick(uint64_t nowMs);
    // Scripted events.
    void Broadcast(const std::string& systemLine);
    void KickAll(const std::string& reason);

    // Unix seconds for stamps; fixed by a test clock.
    void SetUnixClock(std::function<int64_t()> clock) { _unixNow = std::move(clock); }
    size_t Online() const;

private:
    struct Character {
        P::CharacterEntry Entry;
        uint8_t Race = 1, Gender = 1;
    };
    struct Account {
        std::string Email;
        std::vector<uint8_t> Salt, Hash; // PBKDF2-HMAC-SHA256 of the password
        bool Verified = false;
        std::vector<Character> Characters;
        std::optional<std::string> Sheets;
        std::map<std::string, int64_t> Tokens; // token -> expiry (Unix seconds)
        std::string MailCode, RecoveryCode;    // codes "mailed" for verification and recovery; "" = none
    };
    struct Mobile {
        int32_t Id = 0;
        uint8_t Kind = 1; // 1 player, 2 creature
        std::string Name;
        Place At;
        uint8_t Heading = 3;
        uint16_t Body = 1, Head = 1, Helmet = 0, Weapon = 0, Shield = 0;
        int Conn = -1;    // players only
    };
    struct FloorItem {
        uint8_t Type = 1;
        int32_t Graphic = 0;
        int32_t Amount = 1;
    };
    struct Session {
        bool Greeted = false;
        uint64_t Challenge = 0;
        Account* Owner = nullptr;
        int QueueWait = -1;     // queue updates left; -1 not queued
        int PendingIndex = -1;  // roster index waiting in the queue
        bool PendingBattle = false; // ... for the Battle Server
        int32_t MobileId = 0;   // in the world when non-zero
        uint64_t LastStepMs = 0;
    };

    template <class T> void Send(int conn, const T& message);
    void SendToMap(uint16_t map, int exceptConn, const auto& message);
    void Refuse(int conn, uint8_t code, const std::string& text);

    void OnHello(int conn, Session& s, const P::Hello& m);
    void OnLogin(int conn, Session& s, const std::string& email, const std::string& password, bool remember, bool create);
    void OnTokenLogin(int conn, Session& s, const P::TokenLoginRequest& m);
    void SignedIn(int conn, Session& s, Account& account, bool remember);
    void SendCharacterList(int conn, const Account& account);
    // Creation (Creation.cpp): the rules a real server checks, then the new character enters the world.
    void OnCreate(int conn, Session& s, const P::CreateCharacterRequest& m);
    std::optional<std::string> CreationRefusal(const Session& s, const P::CreateCharacterRequest& m) const;
    // The character list's requests (Characters.cpp).
    void OnDelete(int conn, Session& s, const P::DeleteCharacterRequest& m);
    void OnPlay(int conn, Session& s, int index, bool battle);
    std::optional<std::string> EntryUnderWay(const Session& s) const;
    void SeedCharacters(Account& account);
    void EnterWorld(int conn, Session& s, int index, bool battle);
    void LeaveWorld(int conn, Session& s);
    void OnStep(int conn, Session& s, const P::StepRequest& m);
    void OnChat(int conn, Session& s, const P::ChatRequest& m);
    void OnPickup(int conn, Session& s);
    void MoveTo(Mobile& mob, Place to, uint8_t heading, int exceptConn);
    void ShowMapTo(int conn, const Mobile& self);
    P::CharacterAppear AppearOf(const Mobile& m) const;

    std::vector<uint8_t> HashPassword(const std::string& password, const std::vector<uint8_t>& salt) const;
    std::string NewToken();
    std::string NewMailCode();
    static bool ValidEmail(const std::string& email);

    GameOptions _opt;
    World _world;
    Output _out;
    P::MessageWriter _writer;
    std::mt19937 _rng;
    std::function<int64_t()> _unixNow;
    std::map<std::string, std::unique_ptr<Account>> _accounts; // by lower-case e-mail
    std::map<int, Session> _sessions;
    std::map<int32_t, Mobile> _mobiles;
    std::map<uint32_t, FloorItem> _floor; // by packed place
    int32_t _nextId = 1;
    uint64_t _lastNpcMs = 0;
    uint64_t _lastQueueMs = 0;
    uint64_t _nowMs = 0;
};

} // namespace Morvek::DevServer
