#include "Core/Protocol/MessageDecoder.h"

namespace Morvek::Core::Protocol {

namespace {

template <class T, class Union> bool DecodeInto(WireReader& r, Union& out) {
    T& message = out.template Emplace<T>();
    VisitFields(message, [&r](std::string_view field, auto& f) {
        if (!r.Ok()) return;
        r.SetContext(T::MessageName, field);
        Decode(r, f);
    });
    if (r.Ok() && r.Remaining() != 0) {
        r.SetContext(T::MessageName, {});
        r.Fail(std::to_string(r.Remaining()) + " bytes sobrantes");
    }
    return r.Ok();
}

template <class Union> bool Finish(WireReader& r, Union& out, std::string& error, bool known, u16 kind) {
    if (!known) {
        out.Clear();
        error = "tipo de mensaje desconocido " + std::to_string(kind);
        return false;
    }
    if (!r.Ok()) {
        out.Clear();
        error = r.Error();
        return false;
    }
    error.clear();
    return true;
}

} // namespace

bool DecodeServerMessage(std::span<const u8> payload, ServerMessage& out, std::string& error) {
    WireReader r(payload);
    u16 kind = 0;
    if (!r.Integer(kind)) {
        out.Clear();
        error = "trama sin tipo de mensaje";
        return false;
    }
    bool known = true;
    switch (kind) {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: DecodeInto<Name>(r, out); break;
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    default: known = false; break;
    }
    return Finish(r, out, error, known, kind);
}

bool DecodeClientMessage(std::span<const u8> payload, ClientMessage& out, std::string& error) {
    WireReader r(payload);
    u16 kind = 0;
    if (!r.Integer(kind)) {
        out.Clear();
        error = "trama sin tipo de mensaje";
        return false;
    }
    bool known = true;
    switch (kind) {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: DecodeInto<Name>(r, out); break;
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    default: known = false; break;
    }
    return Finish(r, out, error, known, kind);
}

Decoded<ServerMessage> DecodeServerMessage(std::span<const u8> payload) {
    Decoded<ServerMessage> d;
    DecodeServerMessage(payload, d.Message, d.Error);
    return d;
}

Decoded<ClientMessage> DecodeClientMessage(std::span<const u8> payload) {
    Decoded<ClientMessage> d;
    DecodeClientMessage(payload, d.Message, d.Error);
    return d;
}

std::string_view ServerMessageName(u16 kind) {
    switch (kind) {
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
