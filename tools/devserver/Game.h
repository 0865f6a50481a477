#pragma once
// The development server's rules: accounts, characters, the entry queue and a small living world.
// It knows nothing of sockets: the server feeds it decoded requests and it answers through `Output`.
#include <cstdint>
#include <cstdio>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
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
    std::map<std::string, uint8_t> Staff;   // lower-case e-mail -> status byte 4..8 of the account's characters
    uint32_t RespawnMs = 10000;             // a slain creature comes back after this
    uint32_t ReviveMs = 8000;               // a dead player walks as a ghost this long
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
    void SendToWorld(const P::ServerMessage& message); // to every player in the world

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
        uint8_t Flags = 0; // NPCs: what they offer (the client's menu and sign follow from it)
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
        int64_t StepCredit = -1; // ms of walking saved up; -1 = not yet walked in the world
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
    // Steps may come this many walking intervals bunched (a frame late, then two at once) before one is corrected.
    static constexpr int64_t StepBurst = 3;
    bool StepInPace(Session& s);
    void OnChat(int conn, Session& s, const P::ChatRequest& m);
    void OnPickup(int conn, Session& s);
    void MoveTo(Mobile& mob, Place to, uint8_t heading, int exceptConn);
    void ShowMapTo(int conn, const Mobile& self);
    P::CharacterAppear AppearOf(const Mobile& m) const;

    // Quests (Menus.cpp): givers stand near each city's start; journals are kept per character.
    struct QuestState {
        uint16_t Id = 0;
        std::vector<uint16_t> Killed;  // per objective
    };
    void PlaceQuestGivers();
    void OnQuest(int conn, Session& s, const P::QuestRequest& m);
    void SendJournal(int conn, const std::vector<QuestState>& journal);
    std::map<std::string, std::vector<QuestState>> _journals;  // by lower-case character name
    std::map<int32_t, size_t> _givers;                         // giver mobile -> its city
    std::map<int, std::pair<int32_t, uint16_t>> _offered;      // conn -> (giver, quest) last offered
    std::set<int32_t> _priests;                                // mobiles that heal and revive
    uint8_t MenusNpcFlags(int32_t npc) const;                  // what a giver or priest offers
    // Givers, priests and the town's services keep their place: players come back to find them.
    bool StaysPut(int32_t npc) const { return _givers.count(npc) || _priests.count(npc) || _services.count(npc); }
    void OnNpcMenu(int conn, Session& s, const P::NpcMenuRequest& m);
    void QuestKill(const Mobile& killer, const std::string& creature);  // an objective's creature fell

    std::vector<uint8_t> HashPassword(const std::string& password, const std::vector<uint8_t>& salt) const;
    // Parties and friends (Social.cpp): state by character, every request checked against its sender.
    struct Party {
        std::string Leader;
        std::vector<std::string> Members, Requests; // names as created
        std::map<std::string, uint64_t> Gone;       // disconnected members (lower-case) and since when, ms
    };
    struct FriendBook {
        std::set<std::string> Friends, Asked;       // lower-case names; Asked: requests sent, still open
    };
    struct Clan {
        std::string Name, Founder, Leader, Description, News;
        std::vector<std::string> Members;                                 // names as created
        std::vector<std::pair<std::string, std::string>> Applicants;      // name, message
        uint8_t Alignment = 3;
        uint64_t ElectionEndsMs = 0;                                       // 0: no election open
        std::map<std::string, std::string> Votes;                         // voter -> candidate, lower-case
        std::map<std::string, uint8_t> Relations;                         // other clan (lower-case) -> 1 war, 2 alliance
        std::map<std::string, std::pair<uint8_t, std::string>> Proposals; // to clan -> 1 peace, 2 alliance; message
    };
    struct Sheet {
        std::vector<uint8_t> Skills;  // catalogue order
        uint32_t Free = 0;            // skill points not yet assigned
    };
    bool OnSocial(int conn, Session& s, const P::ClientMessage& message);
    Sheet& SheetOf(const std::string& name);
    void SendStatistics(int conn, const Mobile& me);
    void OnSkillAssign(int conn, const Mobile& me, const P::SkillAssignRequest& m);
    void OnClan(int conn, const Mobile& me, const P::ClientMessage& message);
    Clan* ClanNamed(const std::string& name);
    Clan* ClanOf(const std::string& member);
    P::ClanInfo InfoOf(Clan& clan, const Clan* viewer, const std::string& viewerName);
    void SendClan(Clan& clan);
    void SendClanName(const std::string& member, const std::string& clan);
    void Post(int conn, const P::ServerMessage& message);
    void SocialPresence(const std::string& name);   // entered or left the world
    void SocialTick();                              // a disconnected member's place in the party runs out
    void DropFromParty(Party& party, const std::string& name);
    void Dissolve(Party& party);
    void OnParty(int conn, const Mobile& me, const P::PartyRequest& m);
    void OnFriendAdd(int conn, const Mobile& me, const std::string& name);
    void OnFriends(int conn, const Mobile& me, const P::FriendsRequest& m);
    Mobile* PlayerNamed(const std::string& name);
    const Character* CharacterNamed(const std::string& name) const;
    Party* PartyOf(const std::string& name);
    void SendParty(const Party& party);
    void SendNoParty(const std::string& name);
    void SendFriends(const std::string& name);
    void Tell(const std::string& name, const std::string& line);

    std::string NewToken();
    std::string NewMailCode();
    static bool ValidEmail(const std::string& email);

    // Shops, vaults, gold transfers, player trades, workshops and trainers (Trade.cpp).
    struct Service;
    struct Counter;
    using Bag = std::array<P::ItemSlot, 20>;
    struct Vault {
        std::array<P::ItemSlot, 40> Slots{};
        uint32_t Gold = 0;
    };
    void SpawnTraders();
    bool HandleTrade(int conn, Session& s, const P::ClientMessage& message);
    void TradeEnteredWorld(int conn, Session& s);
    void TradeLeftWorld(int conn, Session& s);
    std::map<int32_t, std::shared_ptr<Service>> _services; // by NPC mobile id
    std::map<int, std::shared_ptr<Counter>> _counters;      // by connection: what it has open
    std::map<std::string, Bag> _bags;                       // by lower-case character name
    std::map<const Account*, Vault> _vaults;
    // The realms' leaders, enlisting and rewards, and the gambler (Realms.cpp).
    struct Standing {
        bool Enlisted = false;
        uint8_t Rank = 0;                        // rewards taken while enlisted
        int32_t Enemies = 0, Neutrals = 0, Users = 0;
    };
    void SpawnRealms();
    bool HandleRealms(int conn, Session& s, const P::ClientMessage& message);
    void SendStanding(int conn, const Character& c);
    std::map<std::string, Standing> _standings;  // by lower-case character name
    std::map<int32_t, uint8_t> _leaders;         // leader mobile -> its realm
    int32_t _gambler = 0;
    // Staff tools (Staff.cpp): only the accounts the server lists as staff may use them.
    struct Sentence {
        int32_t Minutes = 0;
        std::string Reason;
        int64_t LeftMs = 0;      // runs only while the prisoner plays
        int32_t Placed = 0;      // the mobile last put in the cell and told the time
    };
    bool HandleStaff(int conn, Session& s, const P::ClientMessage& message);
    bool IsStaff(const Session& s) const;
    bool StaffAllows(const Session& s, const P::ClientMessage& message) const;  // by the account's rank
    Place JailCell() const;
    bool InJail(Place p) const;
    void JailTick();
    Character* StaffFind(const std::string& name);
    const std::string* StaffAccountOf(const std::string& name) const;
    void SendStaffSheet(int conn, const Character& c);
    std::map<std::string, Sentence> _jailed;                    // by lower-case character name
    std::map<std::string, std::vector<std::string>> _penalties; // past sentences, by lower-case name
    struct StaffBot {
        Character Sheet;         // a bot lives like a player: the staff edit it as one
        uint16_t Number = 0;
        uint8_t Side = 0;
        bool Exists = false, InBattle = false;
        int32_t Mobile = 0;      // in the world when non-zero
    };
    struct StaffBoss {
        P::BossEntry Entry;
        std::vector<int32_t> Mobiles;  // the boss and its escort while in the world
        uint64_t BackAtMs = 0;         // when it comes back on its own; 0 = not scheduled
    };
    struct StaffWorld {
        bool Seeded = false, Raining = false, Restricted = false, BattleServer = false, BattlePlay = false;
        uint64_t SaveEndsMs = 0, LastSaveMs = 0, LastJailMs = 0;
    };
    bool HandleStaffWorld(int conn, Session& s, const P::ClientMessage& message);
    std::optional<std::string> StaffOnly(const Session& s) const;  // refusal while the server is restricted
    void SeedStaff();
    void StaffTick();
    void SendBots(int conn);
    void SendBosses(int conn);
    void SendWorldStatus(int conn);
    int32_t SpawnNear(Place at, uint8_t kind, const std::string& name, uint16_t body, uint16_t head);
    void Despawn(int32_t mobile);
    std::vector<StaffBot> _bots;
    std::vector<StaffBoss> _bosses;
    StaffWorld _staffWorld;
    std::map<int, int32_t> _spectating;  // staff connection -> the mobile it watches
    std::set<int32_t> _summoned;         // creatures the staff summoned: once slain they stay gone

    // Fights, spells and the world's other actions (Combat.cpp, Actions.cpp, Arena.cpp).
    struct Vitals {
        int32_t Hp = 0, MaxHp = 0, Mana = 0, MaxMana = 0;
        int32_t MinHit = 1, MaxHit = 3;     // damage of one blow
        uint32_t Worth = 0;                 // creatures: experience for slaying it
        int32_t Target = 0;                 // creatures: whom it fights
        Place Home;                         // creatures: where it comes back
        bool Hostile = false, Still = false; // seeks players near it; never moves nor strikes (a training dummy)
        bool Dead = false, Meditating = false, Hidden = false, Spoke = false;
        uint16_t Sequence = 0;              // players: the predictor value of the last step
        uint64_t NextBlowMs = 0, NextCastMs = 0, ReviveAtMs = 0, HeldUntilMs = 0, NextGainMs = 0;
        uint8_t Activity = 0;               // gathering under way: 1 wood, 2 ore, 3 fish
        Place WorkAt;
        int32_t Gathered = 0;
        uint32_t Gains = 0;
        uint16_t LastMap = 0;
        uint16_t Wins = 0, Losses = 0;      // arena rounds this stay
    };
    struct Fallen { Mobile Body; Vitals Life; uint64_t BackAtMs = 0; };
    struct Trap { int32_t Id = 0; Place At; int32_t Owner = 0; };
    struct ArenaRound { uint8_t State = 1; uint64_t FightAtMs = 0; };
    void ArmCreature(const Mobile& m, bool still);
    // The mana a character of that class starts with, as the creation screen announces it (the pack's classes;
    // the built-in world, which has none, gives everyone the same).
    int32_t StartingMana(uint8_t classId) const;
    int SummonBeside(const Mobile& me, const std::string& name, uint16_t body, int count); // placed, armed
    void PlaceDummies();
    bool OnCombat(int conn, Session& s, const P::ClientMessage& message);
    bool OnAction(int conn, Session& s, const P::ClientMessage& message);
    void CombatEnteredWorld(int conn, Session& s);
    void CombatLeftWorld(Session& s);
    void CombatTick();
    void DecorateAppear(P::CharacterAppear& a) const;
    void ShowWorldStateTo(int conn, uint16_t map);
    void Strike(Mobile& attacker, int32_t victimId, int32_t amount, uint8_t kind, bool spell = false);
    void Slay(Mobile& killer, int32_t victimId);
    void DropLoot(Place at, int32_t gold); // what a slain creature carried, where it fell
    Mobile& AddMobile(uint8_t kind, Place at, const std::string& name, uint16_t body); // a new id, not yet shown
    // A townsperson near a city's start (not yet shown): the first of `wanted` (offsets from the start) that is free,
    // else the nearest free cell 2 to 6 tiles out off the straight paths; one who carries a sign (`flags`, or
    // `sign` for the quest givers and priests) keeps a tile's gap from every other townsperson, so no two signs meet.
    Mobile* PlaceTownsperson(Place start, std::initializer_list<std::pair<int, int>> wanted, const std::string& name,
                             uint16_t body, uint16_t head, uint8_t flags, bool sign = false);
    bool Townsperson(int32_t id) const { return StaysPut(id) || _leaders.count(id) || id == _gambler; }
    void Provoke(Mobile& creature, const Mobile& attacker);
    void PlayerDies(Mobile& me);
    void Relocate(Mobile& me, Place to);
    void SendVitals(const Mobile& me);
    void SendUserState(const Mobile& me);
    void SendLook(const Mobile& me);
    void Unhide(Mobile& me);
    void StopMeditating(Mobile& me);
    void StopGathering(Mobile& me);
    void SpringTraps(Mobile& mob);
    void ArenaTick();
    void GatherTick();
    void ArenaDefeat(Mobile& winner, Mobile& loser);
    void RefreshGear(Mobile& me);
    void Cast(Mobile& me, uint8_t slot, uint16_t spell, Place at);
    void StartGathering(Mobile& me, Place at);
    bool OnStaff(int conn, Session& s, Mobile& me, const P::ClientMessage& message);
    bool PvpAllowed(const Mobile& a, const Mobile& b) const;
    uint8_t Rank(const Session& s) const;
    Mobile* MobileAt(Place p, int32_t except = 0);
    Character* CharacterOf(const Session& s);
    std::map<int32_t, Vitals> _vitals;       // by mobile id: players in the world and fighting creatures
    std::vector<Fallen> _fallen;             // slain creatures waiting to come back
    std::vector<Trap> _traps;
    std::map<int, int32_t> _looked;          // conn -> the character it last looked at
    std::map<uint16_t, ArenaRound> _arenas;  // by arena map
    std::map<uint32_t, P::ItemSlot> _dropped; // packed place -> the item a player dropped there
    int32_t _nextTrap = 1;
    uint64_t _lastFightMs = 0, _lastRestMs = 0;

    // The player's own requests (Player.cpp): resting, the return home, the spell book's order and tamed pets.
    struct Errand {
        bool Resting = false;
        uint64_t HomeAtMs = 0;  // when a return home under way arrives; 0 = none
    };
    bool OnPlayer(int conn, Session& s, const P::ClientMessage& message);
    void PlayerTick();
    bool HomeOffered(const Mobile& me) const;
    Place HomeOf(const Mobile& me) const;
    void SendSpellBook(const Mobile& me);
    uint16_t SpellInSlot(const Mobile& me, uint8_t slot);
    void SendPets(const std::string& owner);
    std::map<int32_t, Errand> _errands;                          // by player mobile
    std::map<std::string, std::array<uint16_t, 35>> _spellOrder; // by lower-case name: the spell in each slot
    std::map<int32_t, std::string> _pets;                        // tamed creature -> its owner, lower-case
    uint64_t _lastPlayerTickMs = 0;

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
    std::vector<std::unique_ptr<Party>> _parties;
    std::map<std::string, std::set<std::string>> _invites; // invitee -> inviters, lower-case
    std::map<std::string, FriendBook> _friends;            // by lower-case name
    std::vector<std::unique_ptr<Clan>> _clans;
    std::map<std::string, Sheet> _sheets;                  // by lower-case character name
};

// Templates shared by the rule files (Game.cpp, Trade.cpp).
template <class T> void Game::Send(int conn, const T& message) {
    _writer.Reset();
    if (!_writer.Write(message)) {
        std::fprintf(stderr, "[devserver] cannot encode %s\n", std::string(T::MessageName).c_str());
        return;
    }
    _out.Send(conn, _writer.Bytes());
}

void Game::SendToMap(uint16_t map, int exceptConn, const auto& message) {
    _writer.Reset();
    if (!_writer.Write(message)) return;
    // Copy once: Send may be re-entered by the server dropping a lagging client.
    std::vector<uint8_t> bytes(_writer.Bytes().begin(), _writer.Bytes().end());
    for (const auto& [conn, s] : _sessions) {
        if (conn == exceptConn || !s.MobileId) continue;
        auto it = _mobiles.find(s.MobileId);
        if (it != _mobiles.end() && it->second.At.Map == map) _out.Send(conn, bytes);
    }
}

} // namespace Morvek::DevServer
