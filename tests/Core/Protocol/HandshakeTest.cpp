// The opening exchange: the hello carries protocol 67, and the reply echoes the server's challenge.
#include "Core/Protocol/Handshake.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Protocol;

TEST(Handshake, HelloCarriesTheProtocolAndTheMachine) {
    Hello h = Handshake::MakeHello("0123456789abcdef0123456789abcdef");
    // The hello and the reply must name the same protocol number.
    EXPECT_EQ(h.Protocol, 67);
    EXPECT_EQ(h.ClientKind, 1u);
    EXPECT_EQ(h.Fingerprint, "0123456789abcdef0123456789abcdef");
}

TEST(Handshake, ReplyEchoesTheChallengeOrIsNone) {
    auto reply = Handshake::MakeReply(ServerHello{0xDEADBEEF12345678ull, 200, 380}, "id");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Challenge, 0xDEADBEEF12345678ull);
    EXPECT_EQ(reply->Fingerprint, "id");
    EXPECT_EQ(reply->Protocol, 67);
    // A challenge of 0 gives no reply. The other values match the call above, so the challenge
    // alone decides, and callers must test the result before reading it.
    EXPECT_FALSE(Handshake::MakeReply(ServerHello{0, 200, 380}, "id"));
}
