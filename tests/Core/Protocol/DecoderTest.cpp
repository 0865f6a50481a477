// The decoder at the trust boundary: malformed payloads give an error, never a crash or a partial message.
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Protocol;
using Bytes = std::vector<u8>;

namespace {

// Encodes a message and drops the two-byte frame length, because the decoder takes a payload that
// starts at the kind. The bytes are copied out, so they outlive the local writer.
template <class T> Bytes PayloadOf(const T& message) {
    MessageWriter w;
    EXPECT_TRUE(w.Write(message));
    auto b = w.Bytes();
    return Bytes(b.begin() + 2, b.end());
}

// Low byte first, as the wire has it: 999 is 0x03E7 and becomes E7 03.
Bytes Le16(u16 v) { return {static_cast<u8>(v & 0xFF), static_cast<u8>(v >> 8)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST(MessageDecoder, WireFormOfASimpleMessage) {
    // kind 16 Toast: u8 kind, str title, str text
    Bytes p = PayloadOf(Toast{2, "Oro", "ñ"});
    // String lengths count bytes, not characters: ñ takes two bytes in UTF-8, so its length is 2.
    EXPECT_EQ(p, (Bytes{16, 0, 2, 3, 0, 'O', 'r', 'o', 2, 0, 0xC3, 0xB1}));
    Bytes hello = PayloadOf(Hello{"abc", 1, 67});
    EXPECT_EQ(hello, (Bytes{1, 0, 3, 0, 'a', 'b', 'c', 1, 0, 0, 0, 67, 0}));
    Bytes move = PayloadOf(CharacterMove{-2, PackedMapPos::Make(0x1234, 5, 6), Facing{Facing::Left}});
    // After kind 6 comes -2 as four bytes in two's complement, low byte first, then the map number
    // 0x1234 as 34 12, the position 5, 6 and the heading.
    EXPECT_EQ(move, (Bytes{6, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 5, 6, 4}));
}

TEST(MessageDecoder, MalformedPayloadsAreErrors) {
    const Bytes toast = PayloadOf(Toast{1, "Hola", "mundo"});
    struct Case {
        const char* name;
        Bytes payload;
    };
    // Each payload breaks one rule. Counts are checked against the bytes that are left: 40000
    // strings need at least 80000 bytes for their lengths alone, even when empty, and just 30
    // follow. The bad texts are a lead byte without its continuation (C3 28), an overlong form (C0
    // AF) and a surrogate (ED A0 80).
    std::vector<Case> cases = {
        {"empty", {}},
        {"half a kind", {16}},
        {"kind 0", {0, 0}},
        {"unknown kind", Le16(999)},
        {"unknown kind between ranges", Le16(99)},
        {"only the kind", Le16(16)},
        {"trailing byte", Cat({toast, {0}})},
        {"string longer than the frame", Cat({Le16(15), Le16(200), {'a', 'b'}})},
        {"invalid UTF-8", Cat({Le16(15), Le16(2), {0xC3, 0x28}})},
        {"overlong UTF-8", Cat({Le16(15), Le16(2), {0xC0, 0xAF}})},
        {"UTF-16 surrogate", Cat({Le16(15), Le16(3), {0xED, 0xA0, 0x80}})},
        {"bool 2", Cat({Le16(28), {1, 0, 0, 0}, {2}})},
        {"heading 0", Cat({Le16(7), {1, 0, 0, 0}, {0}})},
        {"heading 5", Cat({Le16(7), {1, 0, 0, 0}, {5}})},
        {"option flag 2", Cat({Le16(103), {2}})},
        {"count beyond the bytes", Cat({Le16(30), Le16(60000), Bytes(100, 0)})},
        {"count of empty strings beyond the bytes", Cat({Le16(70), Le16(0), Le16(0), Le16(40000), Bytes(30, 0)})},
    };
    // Adds every proper prefix of the 16-byte Toast, from 0 to 15 bytes, so the cut falls inside
    // each field and between fields.
    for (std::size_t cut = 0; cut < toast.size(); ++cut)
        cases.push_back({"truncated Toast", Bytes(toast.begin(), toast.begin() + static_cast<std::ptrdiff_t>(cut))});
    for (const auto& c : cases) {
        ServerMessage m;
        auto d = DecodeServerMessage(c.payload, m);
        EXPECT_FALSE(d.Ok()) << c.name;
        EXPECT_FALSE(d.ErrorText().empty()) << c.name;
        EXPECT_TRUE(m.Empty()) << c.name;
    }
}

TEST(MessageDecoder, ErrorsNameTheMessageAndField) {
    auto d = DecodeServerMessage(Cat({Le16(15), Le16(2), {0xC3, 0x28}}));
    EXPECT_NE(d.ErrorText().find("SystemLine.Text"), std::string::npos) << d.ErrorText();
    auto unknown = DecodeServerMessage(Le16(999));
    EXPECT_NE(unknown.ErrorText().find("999"), std::string::npos) << unknown.ErrorText();
}

TEST(MessageDecoder, ReusedMessageIsClearedOnError) {
    ServerMessage m;
    // The message must hold something first, so that the failed decode below has an old Pong to
    // clear. A caller that reuses the object would otherwise read a stale message.
    ASSERT_TRUE(DecodeServerMessage(PayloadOf(Pong{5}), m));
    ASSERT_NE(m.As<Pong>(), nullptr);
    EXPECT_FALSE(DecodeServerMessage(Le16(999), m));
    EXPECT_TRUE(m.Empty());
}

TEST(MessageDecoder, DirectionsAreSeparate) {
    // Kind 3 is MapTransfer from the server and Ping from the client.
    Bytes ping = PayloadOf(Ping{123456});
    auto asClient = DecodeClientMessage(ping);
    ASSERT_TRUE(asClient.Ok()) << asClient.ErrorText();
    ASSERT_NE(asClient->As<Ping>(), nullptr);
    EXPECT_EQ(asClient->As<Ping>()->Ms, 123456u);
    EXPECT_FALSE(DecodeServerMessage(ping).Ok()); // too short for a MapTransfer
}

TEST(MessageWriter, RefusesWhatDoesNotFitAFrame) {
    MessageWriter w;
    ASSERT_TRUE(w.Write(Ping{1}));
    // A refused write must leave the buffer at this length, with the Ping intact and no part of
    // the refused message after it.
    const std::size_t before = w.Length();
    EXPECT_FALSE(w.Write(ChatRequest{std::string(70000, 'a')})) << "string over its u16 length";
    EXPECT_EQ(w.Length(), before);
    // Each string fits its own u16 length, but together they pass the 65535 bytes a payload may
    // have.
    DeleteCharacterRequest big{1, std::string(40000, 'a'), std::string(40000, 'b')};
    EXPECT_FALSE(w.Write(big)) << "payload over 65535 bytes";
    EXPECT_EQ(w.Length(), before);
    SkillAssignRequest longList;
    longList.Points.resize(70000);
    EXPECT_FALSE(w.Write(longList)) << "list over its u16 count";
    EXPECT_EQ(w.Length(), before);
    // The 4 bytes taken off are the kind and the string length, 2 each. The frame length adds 2
    // more to the buffer but does not count towards the payload.
    EXPECT_TRUE(w.Write(ChatRequest{std::string(65535 - 4, 'a')})) << "exactly the largest payload";
    EXPECT_EQ(w.Length(), before + 2 + 65535);
    w.Reset();
    EXPECT_EQ(w.Length(), 0u);
}

TEST(MessageWriter, WritesAnyMessageOfAUnion) {
    MessageWriter w;
    ServerMessage empty;
    EXPECT_FALSE(w.Write(empty));
    ServerMessage pong = Pong{7};
    ASSERT_TRUE(w.Write(pong));
    // The frame length is 6, the kind plus a four-byte number, and does not count its own two
    // bytes.
    EXPECT_EQ(Bytes(w.Bytes().begin(), w.Bytes().end()), (Bytes{6, 0, 13, 0, 7, 0, 0, 0}));
}
