#pragma once
// Frame payload -> message. The payload is what FrameAssembler::NextFrame returns: u16 kind, then the fields.
// An unknown kind, a value that does not fit the bytes, a count beyond the bytes, text that is not UTF-8, a bool or
// option flag other than 0/1, a heading outside 1..4 or bytes left after the last field make the result an error,
// never an exception or a read past the payload. Only the message's own strings and lists are allocated.
#include "Core/Protocol/Messages.h"

namespace Morvek::Core::Protocol {

template <class M> struct Decoded {
    M Message;         // empty when decoding failed
    std::string Error; // "" on success; else what was wrong, naming the message and field when known

    bool Ok() const { return Error.empty(); }
    explicit operator bool() const { return Ok(); }
};

Decoded<ServerMessage> DecodeServerMessage(std::span<const u8> payload);
Decoded<ClientMessage> DecodeClientMessage(std::span<const u8> payload);

// Decodes into an existing message (reusing nothing but the variant itself); false and Error on failure.
bool DecodeServerMessage(std::span<const u8> payload, ServerMessage& out, std::string& error);
bool DecodeClientMessage(std::span<const u8> payload, ClientMessage& out, std::string& error);

// The name of a kind of each direction, or "" when there is none.
std::string_view ServerMessageName(u16 kind);
std::string_view ClientMessageName(u16 kind);

} // namespace Morvek::Core::Protocol
