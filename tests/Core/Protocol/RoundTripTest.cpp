// Every message of both directions survives encode -> frame -> decode unchanged, for many sample fillings.
#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"
#include "Core/Protocol/MessageSample.h"

#include <gtest/gtest.h>

#include <set>

using namespace Morvek::Core::Protocol;
using Morvek::Core::Protocol::Testing::Fill;
using Morvek::Core::Protocol::Testing::SampleRandom;

namespace {

// Number of different random fillings tried for each message type.
constexpr int Fillings = 24;

// Runs one message type through the writer, the assembler and the decoder of its direction. A
// failed ASSERT leaves only this function, so the calling test still goes on to the next message.
template <class T, class Union, class DecodeFn> void CheckRoundTrip(DecodeFn decode) {
    for (int seed = 0; seed < Fillings; ++seed) {
        // The seed depends on the round and the kind, so a failure repeats exactly from the
        // printed seed: round 2 of kind 5 starts from 2 * 7919 + 5 = 15843.
        SampleRandom rng(static_cast<std::uint64_t>(seed) * 7919u + T::KindId);
        T sent{};
        Fill(rng, sent);
        MessageWriter writer;
        ASSERT_TRUE(writer.Write(sent)) << T::MessageName;
        FrameAssembler assembler;
        assembler.Append(writer.Bytes());
        auto frame = assembler.NextFrame();
        ASSERT_TRUE(frame) << T::MessageName;
        // One written message must be exactly one frame, with no bytes left over that form a
        // second.
        EXPECT_FALSE(assembler.NextFrame());
        auto decoded = decode(*frame);
        ASSERT_TRUE(decoded.Ok()) << T::MessageName << ": " << decoded.ErrorText();
        // As gives a null pointer when the decoded message holds another type, so it is checked
        // before the comparison dereferences it.
        const T* got = decoded->template As<T>();
        ASSERT_NE(got, nullptr) << T::MessageName;
        EXPECT_EQ(*got, sent) << T::MessageName << " seed " << seed;
        EXPECT_EQ(decoded->Kind(), T::KindId);
        EXPECT_EQ(decoded->Name(), T::MessageName);
    }
}

} // namespace

// The .def file expands to one CheckRoundTrip call per declared message, so a newly declared
// message is covered without a change here.
TEST(ProtocolRoundTrip, EveryServerMessage) {
    auto decode = [](std::span<const u8> p) { return DecodeServerMessage(p); };
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) CheckRoundTrip<Name, ServerMessage>(decode);
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
}

TEST(ProtocolRoundTrip, EveryClientMessage) {
    auto decode = [](std::span<const u8> p) { return DecodeClientMessage(p); };
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) CheckRoundTrip<Name, ClientMessage>(decode);
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
}

// Names are collected over both directions but kinds are cleared in between: the same kind number
// may serve one server and one client message, while a name may be used only once in all. Each
// kind must also map back to its name through the lookup of its direction.
TEST(ProtocolRoundTrip, KindsAndNamesAreUniquePerDirection) {
    std::set<u16> kinds;
    std::set<std::string_view> names;
    int count = 0;
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    ++count;                                                                                                           \
    EXPECT_TRUE(kinds.insert(Kind).second) << #Name;                                                                   \
    EXPECT_TRUE(names.insert(#Name).second) << #Name;                                                                  \
    EXPECT_EQ(ServerMessageName(Kind), #Name);
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    // The total is fixed on purpose of the check: adding or removing a server declaration fails
    // here until the number is changed with it.
    EXPECT_EQ(count, 105);
    // Only kinds and count start again; names keeps the server's entries so that the client pass
    // can find a clash.
    kinds.clear();
    count = 0;
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields)                                                                       \
    ++count;                                                                                                           \
    EXPECT_TRUE(kinds.insert(Kind).second) << #Name;                                                                   \
    EXPECT_TRUE(names.insert(#Name).second) << #Name << " is also a server message";                                   \
    EXPECT_EQ(ClientMessageName(Kind), #Name);
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    EXPECT_EQ(count, 103);
    // At this point the set holds the client kinds, as the server's were cleared above.
    EXPECT_EQ(kinds.count(0), 0u) << "kind 0 marks an empty message";
}
