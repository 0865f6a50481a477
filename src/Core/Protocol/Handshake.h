#pragma once
// The opening exchange of a game connection: Hello (client), ServerHello (server), HelloReply (client).
#include "Core/Protocol/Messages.h"

namespace Morvek::Core::Protocol {

struct Handshake {
    static constexpr u16 ProtocolVersion = 67;
    static constexpr u32 ClientKindValue = 1;

    static Hello MakeHello(std::string fingerprint) {
        return Hello{std::move(fingerprint), ClientKindValue, ProtocolVersion};
    }
    // The reply to a ServerHello: it echoes the challenge with the fingerprint and the protocol. A challenge of 0
    // means the server wants no reply, and none is made.
    static std::optional<HelloReply> MakeReply(const ServerHello& hello, std::string fingerprint,
                                               u16 protocol = ProtocolVersion) {
        if (hello.Challenge == 0) return std::nullopt;
        return HelloReply{hello.Challenge, std::move(fingerprint), protocol};
    }
};

} // namespace Morvek::Core::Protocol
