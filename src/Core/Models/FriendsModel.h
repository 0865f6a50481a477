#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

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

} // namespace Morvek::Core
