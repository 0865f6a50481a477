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

// What both directions share: the kind, the body by `dispatch` (false for a kind it does not know), the verdict.
template <class Union, class Dispatch>
bool DecodeMessage(std::span<const u8> payload, Union& out, std::string& error, Dispatch dispatch) {
    WireReader r(payload);
    u16 kind = 0;
    if (!r.Integer(kind)) {
        out.Clear();
        error = "trama sin tipo de mensaje";
        return false;
    }
    if (!dispatch(r, kind)) {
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
    return DecodeMessage(payload, out, error, [&out](WireReader& r, u16 kind) {
        switch (kind) {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: DecodeInto<Name>(r, out); return true;
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
        default: return false;
        }
    });
}

bool DecodeClientMessage(std::span<const u8> payload, ClientMessage& out, std::string& error) {
    return DecodeMessage(payload, out, error, [&out](WireReader& r, u16 kind) {
        switch (kind) {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    case Kind: DecodeInto<Name>(r, out); return true;
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
        default: return false;
        }
    });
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
