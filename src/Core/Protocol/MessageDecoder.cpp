/*
 * Turns one frame payload into the message type its leading kind selects. The public functions
 * supply a switch generated from the declaration lists, and DecodeMessage runs it between reading
 * the kind and judging the outcome. Errors gather in the WireReader, so the body decoder and the
 * final check share them through it. Each failure path clears the output, so a half-filled message
 * never reaches the caller.
 */
#include "Core/Protocol/MessageDecoder.h"

namespace Morvek::Core::Protocol {

namespace {

// Builds a default T inside the variant and fills it in place, field by field in wire order.
template <class T, class Union> bool DecodeInto(WireReader& r, Union& out) {
    T& message = out.template Emplace<T>();
    VisitFields(message, [&r](std::string_view field, auto& f) {
        // Once a field fails, the rest are skipped and the context stays on the field that failed.
        if (!r.Ok()) return;
        r.SetContext(T::MessageName, field);
        Decode(r, f);
    });
    // Leftover bytes are reported only after a good decode, so they cannot replace an earlier
    // error.
    if (r.Ok() && r.Remaining() != 0) {
        r.SetContext(T::MessageName, {});
        r.Fail(std::to_string(r.Remaining()) + " bytes sobrantes");
    }
    return r.Ok();
}

// What both directions share: the kind, the body by `dispatch` (false for a kind it does not know), the verdict.
template <class Union, class Dispatch>
engine::Result<void> DecodeMessage(std::span<const u8> payload, Union& out, Dispatch dispatch) {
    WireReader r(payload);
    u16 kind = 0;
    if (!r.Integer(kind)) {
        out.Clear();
        return engine::Fail("trama sin tipo de mensaje");
    }
    if (!dispatch(r, kind)) {
        out.Clear();
        return engine::Fail("tipo de mensaje desconocido " + std::to_string(kind));
    }
    // The kind was known, but its body may have stopped halfway with some fields already set.
    if (!r.Ok()) {
        out.Clear();
        return engine::Fail(r.Error());
    }
    return engine::Ok();
}

// The type of the `decode` parameter picks the two-argument overload when callers pass the bare
// function name.
template <class Union>
engine::Result<Union> DecodeFresh(std::span<const u8> payload, engine::Result<void> (*decode)(std::span<const u8>, Union&)) {
    Union message;
    if (auto done = decode(payload, message); !done) return done.Fault();
    return message;
}

} // namespace

engine::Result<void> DecodeServerMessage(std::span<const u8> payload, ServerMessage& out) {
    return DecodeMessage(payload, out, [&out](WireReader& r, u16 kind) {
        switch (kind) {
// True means only that the kind is known; a bad body is left in `r` for DecodeMessage to find. Two
// entries with the same kind in one list would not compile, as duplicate case labels.
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: DecodeInto<Name>(r, out); return true;
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
        default: return false;
        }
    });
}

engine::Result<void> DecodeClientMessage(std::span<const u8> payload, ClientMessage& out) {
    return DecodeMessage(payload, out, [&out](WireReader& r, u16 kind) {
        switch (kind) {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: DecodeInto<Name>(r, out); return true;
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
        default: return false;
        }
    });
}

engine::Result<ServerMessage> DecodeServerMessage(std::span<const u8> payload) {
    return DecodeFresh<ServerMessage>(payload, DecodeServerMessage);
}

engine::Result<ClientMessage> DecodeClientMessage(std::span<const u8> payload) {
    return DecodeFresh<ClientMessage>(payload, DecodeClientMessage);
}

std::string_view ServerMessageName(u16 kind) {
    switch (kind) {
// The name is a string literal, so the returned view stays valid for the whole run.
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: return #Name;
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    default: return {};
    }
}

std::string_view ClientMessageName(u16 kind) {
    switch (kind) {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: return #Name;
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    default: return {};
    }
}

} // namespace Morvek::Core::Protocol
