// The key-binding sheets the development server keeps for each account: what one session uploads, the next
// sign-in gets back, from any machine; another account never sees them.
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"

using namespace Morvek::DevServer;

namespace {

TEST(AccountSheets, TheLastUploadComesBackOnEverySignInOfThatAccountOnly) {
    Testing::GameHarness server;
    auto first = Testing::GameHarness::Last<P::ServerSheets>(server.SignIn(1, "ana@example.com", true));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Sheets) << "a new account has none";

    const std::string older = "active=Principal\nsheet=Principal\tmode=moderno;move_left=65";
    const std::string newer = "active=Principal\nsheet=Principal\tmode=moderno;move_left=74";
    server.Send(1, P::SheetsUpload{older});
    server.Send(1, P::SheetsUpload{newer});
    EXPECT_TRUE(server.Drain(1).empty()) << "an upload is not answered";
    server.game->Disconnected(1);

    // Signing in again, here or on another machine (another connection), brings the newest copy back.
    for (int conn : {2, 3}) {
        auto again = Testing::GameHarness::Last<P::ServerSheets>(server.SignIn(conn, "ana@example.com", false));
        ASSERT_TRUE(again && again->Sheets) << "connection " << conn;
        EXPECT_EQ(*again->Sheets, newer);
    }
    auto other = Testing::GameHarness::Last<P::ServerSheets>(server.SignIn(4, "bea@example.com", true));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Sheets);
}

TEST(AccountSheets, AnUploadBeforeSigningInIsIgnored) {
    Testing::GameHarness server;
    server.game->Connected(1);
    server.Send(1, P::Handshake::MakeHello("test-machine"));
    auto hello = server.Received<P::ServerHello>(1);
    ASSERT_EQ(hello.size(), 1u);
    if (auto reply = P::Handshake::MakeReply(hello[0], "test-machine")) server.Send(1, *reply);
    server.Send(1, P::SheetsUpload{"active=Ajena"});
    server.Send(1, P::RegisterRequest{"ana@example.com", "secreto123", true});
    auto sheets = Testing::GameHarness::Last<P::ServerSheets>(server.Drain(1));
    ASSERT_TRUE(sheets);
    EXPECT_FALSE(sheets->Sheets);
}

} // namespace
