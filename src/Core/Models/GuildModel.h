#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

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

} // namespace Morvek::Core
