#pragma once
// Models of the social windows: party, clans, faction, friends and the creature trainer. Each has a 32-bit
// version that changes on every update; the texts they derive are composed here, once for every view.
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

// The party the player belongs to (#70, #72); no members = no party.
class PartyModel {
public:
    static constexpr int MaxMembers = 5;
    static constexpr int StateNear = 0, StateFar = 1, StateDead = 2, StateDisconnected = 3;

    void Take(const Protocol::PartyState& msg);
    void RecordInvite(const Protocol::PartyInvitation& msg);
    // The invitation was accepted or rejected (or has expired): it is forgotten.
    void InvitationAnswered();
    const std::string& Inviter() const { return _inviter; }

    const std::string& Leader() const { return _leader; }
    const std::vector<Protocol::PartyMember>& Members() const { return _members; }
    int Count() const { return static_cast<int>(_members.size()); }
    bool InParty() const { return !_members.empty(); }
    // Whether name leads the party (ordinal, ignoring case); never without a party.
    bool IsLeader(std::string_view name) const;
    std::vector<Protocol::PartyMember> MembersOtherThan(std::string_view name) const;
    const std::vector<std::string>& JoinRequests() const { return _requests; }
    uint32_t Experience() const { return _experience; }
    uint32_t Version() const { return _version; }

    // 3 disconnected, else 2 dead, else 1 far (the server sends vitals only for members nearby), else 0 near.
    static int State(const Protocol::PartyMember& m);
    // "Nivel 12 · 45% de exp."
    static std::string Summary(const Protocol::PartyMember& m);
    // Several lines: name (and lead), class and level, vitals, position and state.
    static std::string Tooltip(const Protocol::PartyMember& m, bool isLeader, std::string_view className);
    static Protocol::PartyRequest Request(uint8_t code, std::string_view name = {});

private:
    std::string _leader, _inviter;
    std::vector<Protocol::PartyMember> _members;
    std::vector<std::string> _requests;
    uint32_t _experience = 0;
    uint32_t _version = 0;
};

// Clans: the world's list, the clan being viewed and the own clan (#67-#69).
class GuildModel {
public:
    static constexpr size_t MessageLimit = 200; // characters of a message carried by a request
    static constexpr int NameMin = 3, NameMax = 24;

    void Take(const Protocol::GuildList& msg);
    // Each clan record the message carries replaces the model's; one it leaves out is kept.
    void Take(const Protocol::GuildDetails& msg);
    // The own character's clan name (#67 for the own id); leaving the clan also drops the own clan's record.
    void SetOwnClanName(std::string_view name);

    const std::vector<Protocol::ClanListing>& Listings() const { return _listings; }
    const std::optional<Protocol::ClanInfo>& Details() const { return _details; }
    const std::optional<Protocol::ClanInfo>& Own() const { return _own; }
    const std::string& OwnClanName() const { return _ownName; }
    bool InClan() const { return !_ownName.empty(); }
    // Connected members of the own clan (the list's count until the clan's record arrives).
    int ConnectedCount() const;
    uint32_t Version() const { return _version; }

    static std::string AlignmentName(uint8_t alignment);
    static std::string RelationText(uint8_t relation);
    static std::string ProposalText(uint8_t proposal); // "" for none
    // Time left of an open election given in seconds: "quedan 2 h 5 min", "quedan 5 min", "queda menos de un minuto".
    static std::string ElectionText(int32_t seconds);
    // An error message for a clan name as typed, or none.
    static std::optional<std::string> NameCheck(std::string_view text);
    // A clan action; a message is cut to its first 200 characters.
    static Protocol::GuildRequest Request(uint8_t code, std::string_view name, std::string_view text = {});

private:
    std::vector<Protocol::ClanListing> _listings;
    std::optional<Protocol::ClanInfo> _details, _own;
    std::string _ownName;
    int _listConnected = 0;
    uint32_t _version = 0;
};

// The own standing towards the realms (#73).
class FactionModel {
public:
    static constexpr uint8_t AskStatus = 1, Enlist = 2, Reward = 3, Abandon = 4;

    void Take(const Protocol::FactionStatus& msg);
    const std::optional<Protocol::FactionStatus>& Status() const { return _status; }
    uint32_t Version() const { return _version; }

    static std::string Heading(const Protocol::FactionStatus& s);
    static std::string AbandonWarning(const Protocol::FactionStatus& s);
    static std::array<uint8_t, 3> ColourFor(uint8_t key);
    // "reino de Corvessa" (as in "Naciste en el reino de Corvessa.").
    static std::string RealmName(uint8_t realm);
    static Protocol::FactionRequest Request(uint8_t code) { return Protocol::FactionRequest{code}; }

private:
    std::optional<Protocol::FactionStatus> _status;
    uint32_t _version = 0;
};

// The friend list and the friend messages of this session (#89, #90).
class FriendsModel {
public:
    static constexpr int MaxFriends = 50;
    static constexpr size_t LogLimit = 100;
    static constexpr uint8_t KindFriend = 0, KindReceived = 1;

    struct Message {
        std::string Friend, Shown, Text;
    };

    void Take(const Protocol::FriendsData& msg);
    // Stores a message; one without a shown name is the player's own and shows the own name.
    void Record(const Protocol::FriendMessage& msg, std::string_view ownName);

    const std::vector<Protocol::FriendEntry>& Entries() const { return _entries; }
    std::vector<Protocol::FriendEntry> ReceivedRequests() const;
    // Friends, the connected ones first, then by name.
    std::vector<Protocol::FriendEntry> Friends() const;
    std::vector<Protocol::FriendEntry> SentRequests() const;
    const Protocol::FriendEntry* Find(std::string_view name) const; // ignoring case
    int ConnectedCount() const;
    const std::deque<Message>& Log() const { return _log; }
    uint32_t Version() const { return _version; }

    // "En línea · nivel 30", "Desconectado", "Quiere ser tu amigo", "Solicitud enviada".
    static std::string StatusLine(const Protocol::FriendEntry& e);
    // The console line of a friend message: "Ana: hola" or, for one the player sent, "Vos a Ana: hola".
    static std::string DisplayText(const Protocol::FriendMessage& msg, std::string_view ownName);

private:
    std::vector<Protocol::FriendEntry> _entries;
    std::deque<Message> _log;
    uint32_t _version = 0;
};

// A creature trainer's offer (#91).
class TrainerModel {
public:
    void Copy(const Protocol::TrainerList& msg);
    const std::string& Name() const { return _name; }
    // The window title: the trainer's name, or "Entrenador" without one.
    std::string Title() const { return _name.empty() ? "Entrenador" : _name; }
    const std::vector<Protocol::TrainerCreature>& Creatures() const { return _creatures; }
    // None for a creature this trainer does not offer.
    std::optional<Protocol::TrainerRequest> Request(uint8_t number) const;
    uint32_t Version() const { return _version; }

private:
    std::string _name;
    std::vector<Protocol::TrainerCreature> _creatures;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
