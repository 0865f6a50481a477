#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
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

} // namespace Morvek::Core
