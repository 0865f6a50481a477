#pragma once
// Frame payload -> message. The payload is what FrameAssembler::NextFrame returns: u16 kind, then the fields.
// An unknown kind, a value that does not fit the bytes, a count beyond the bytes, text that is not UTF-8, a bool or
// option flag other than 0/1, a heading outside 1..4 or bytes left after the last field make the result an error,
// never an exception or a read past the payload. Only the message's own strings and lists are allocated.
#include "Core/Protocol/Messages.h"
#include "engine/core/Result.h"

namespace Morvek::Core::Protocol {

// The message, or what was wrong, naming the message and field when known.
engine::Result<ServerMessage> DecodeServerMessage(std::span<const u8> payload);
engine::Result<ClientMessage> DecodeClientMessage(std::span<const u8> payload);

// Decodes into an existing message (reusing nothing but the variant itself); on failure `out` is left empty.
engine::Result<void> DecodeServerMessage(std::span<const u8> payload, ServerMessage& out);
engine::Result<void> DecodeClientMessage(std::span<const u8> payload, ClientMessage& out);

// The name of a kind of each direction, or "" when there is none.
std::string_view ServerMessageName(u16 kind);
std::string_view ClientMessageName(u16 kind);

} // namespace Morvek::Core::Protocol
