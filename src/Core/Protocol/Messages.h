#pragma once
// Every message of the game protocol as one C++ type, generated from the declaration lists
// (Records.def, ServerMessages.def, ClientMessages.def).
//
// Each message struct has its fields as public members (named as in the lists) and
//   static constexpr u16 KindId;                  // the kind that starts its payload
//   static constexpr MessageDirection Direction;  // who sends it
//   static constexpr std::string_view MessageName, Summary;
// and every record and message has VisitFields(value, visitor), calling visitor(fieldName, field) in wire order;
// the encoder, the decoder, the tests and the protocol table are all built on it.
//
// A received server message is a ServerMessage: exactly one of the server kinds (or empty). Route on the exact
// type:
//     if (auto* info = msg.As<AccountInfo>()) { ... }
// or msg.Visit([](const auto& m) { ... }) (the visitor also receives std::monostate for an empty message).
// ClientMessage is the same for requests (the development server's side).
#include "Core/Protocol/Wire.h"

#include <concepts>
#include <utility>
#include <variant>

namespace Morvek::Core::Protocol {

enum class MessageDirection : u8 { ServerToClient, ClientToServer };

// ---- Records ----
#define F(name, ...) __VA_ARGS__ name{};
#define MORVEK_RECORD(Name, Desc, Fields)                                                                              \
    struct Name {                                                                                                      \
        static constexpr std::string_view RecordName = #Name;                                                          \
        static constexpr std::string_view Summary = Desc;                                                          \
        Fields bool operator==(const Name&) const = default;                                                           \
    };
#include "Core/Protocol/Records.def"
#undef MORVEK_RECORD
#undef F

#define F(name, ...) v(#name, self.name);
#define MORVEK_RECORD(Name, Desc, Fields)                                                                              \
    template <class V> void VisitFields(Name& self, V&& v) { Fields }                                                  \
    template <class V> void VisitFields(const Name& self, V&& v) { Fields }
#include "Core/Protocol/Records.def"
#undef MORVEK_RECORD
#undef F

// ---- Messages ----
#define F(name, ...) __VA_ARGS__ name{};
#define MORVEK_MESSAGE_STRUCT(Kind, Name, Desc, Dir, ...)                                                           \
    struct Name {                                                                                                      \
        static constexpr u16 KindId = Kind;                                                                            \
        static constexpr MessageDirection Direction = MessageDirection::Dir;                                           \
        static constexpr std::string_view MessageName = #Name;                                                         \
        static constexpr std::string_view Summary = Desc;                                                          \
        __VA_ARGS__ bool operator==(const Name&) const = default;                                                      \
    };
#define MORVEK_MESSAGE(Kind, Name, Desc, ...) MORVEK_MESSAGE_STRUCT(Kind, Name, Desc, ServerToClient, __VA_ARGS__)
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
#define MORVEK_MESSAGE(Kind, Name, Desc, ...) MORVEK_MESSAGE_STRUCT(Kind, Name, Desc, ClientToServer, __VA_ARGS__)
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
#undef MORVEK_MESSAGE_STRUCT
#undef F

#define F(name, ...) v(#name, self.name);
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    template <class V> void VisitFields(Name& self, V&& v) {                                                           \
        (void)self;                                                                                                    \
        (void)v;                                                                                                       \
        Fields                                                                                                         \
    }                                                                                                                  \
    template <class V> void VisitFields(const Name& self, V&& v) {                                                     \
        (void)self;                                                                                                    \
        (void)v;                                                                                                       \
        Fields                                                                                                         \
    }
#include "Core/Protocol/ServerMessages.def"
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
#undef F

// The kinds by name, for switches in the development server and the tests.
enum class ServerKind : u16 {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) Name = Kind,
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
};
enum class ClientKind : u16 {
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) Name = Kind,
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
};

template <class T>
concept Message = requires {
    { T::KindId } -> std::convertible_to<u16>;
    { T::MessageName } -> std::convertible_to<std::string_view>;
};

struct ServerDirectionTag {};
struct ClientDirectionTag {};

// One message of a direction, by value: exactly one of Ts, or empty. Tag keeps the two directions apart.
template <class Tag, class... Ts> class MessageOf {
public:
    using Variant = std::variant<std::monostate, Ts...>;
    template <class T> static constexpr bool Holds = (std::is_same_v<T, Ts> || ...);

    MessageOf() = default;
    template <class T>
        requires Holds<std::remove_cvref_t<T>>
    MessageOf(T&& message) : _v(std::forward<T>(message)) {}
    // Copying, moving, destroying and comparing touch every alternative: they are compiled once, in
    // ServerMessage.cpp and ClientMessage.cpp, rather than in every file that keeps a message.
    MessageOf(const MessageOf&);
    MessageOf(MessageOf&&) noexcept;
    MessageOf& operator=(const MessageOf&);
    MessageOf& operator=(MessageOf&&) noexcept;
    ~MessageOf();

    // The message if it is exactly a T, else null.
    template <class T> const T* As() const {
        static_assert(Holds<T>, "not a message of this direction");
        return std::get_if<T>(&_v);
    }
    template <class T> T* As() {
        static_assert(Holds<T>, "not a message of this direction");
        return std::get_if<T>(&_v);
    }
    template <class T> bool Is() const { return As<T>() != nullptr; }
    bool Empty() const { return _v.index() == 0; }

    // The kind on the wire (0 when empty) and the type's name ("" when empty).
    u16 Kind() const { return Kinds[_v.index()]; }
    std::string_view Name() const { return Names[_v.index()]; }

    template <class V> decltype(auto) Visit(V&& visitor) const { return std::visit(std::forward<V>(visitor), _v); }
    template <class V> decltype(auto) Visit(V&& visitor) { return std::visit(std::forward<V>(visitor), _v); }

    // Replaces the content by a default T and returns it (the decoder fills it in place).
    template <class T> T& Emplace() { return _v.template emplace<T>(); }
    void Clear();

    const Variant& Value() const { return _v; }
    bool operator==(const MessageOf&) const;

private:
    static constexpr u16 Kinds[] = {0, Ts::KindId...};
    static constexpr std::string_view Names[] = {std::string_view{}, Ts::MessageName...};
    Variant _v;
};

using ServerMessage = MessageOf<ServerDirectionTag
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) , Name
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    >;
using ClientMessage = MessageOf<ClientDirectionTag
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) , Name
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    >;
extern template class MessageOf<ServerDirectionTag
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) , Name
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    >;
extern template class MessageOf<ClientDirectionTag
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) , Name
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    >;

// Writes kind and fields of one message (the payload of its frame).
template <Message T> void EncodePayload(WireWriter& w, const T& message) {
    w.Integer<u16>(T::KindId);
    VisitFields(message, [&w](std::string_view, const auto& f) { Encode(w, f); });
}

} // namespace Morvek::Core::Protocol
