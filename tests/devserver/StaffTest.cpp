// The staff tools on the development server, with real clients over loopback: only the accounts the server lists
// as staff are answered, and their edits reach the characters they name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Game.h"
#include "InWorld.h"
#include "RunningServer.h"
#include "TestClient.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;

namespace {

// Staff rank belongs to the account's e-mail; the character names used in the tests give no rights
// by themselves.
GameOptions WithStaff() {
    GameOptions g = Quiet();
    g.Staff["admin@example.com"] = 6;
    return g;
}

} // namespace

TEST(DevServerStaff, ThePanelAnswersTheStaffAccountOnly) {
    RunningServer server({}, WithStaff());
    auto admin = PlayerInWorld(server, "Admin");
    auto ana = PlayerInWorld(server, "Ana");
    admin->Send(P::GmCommandRequest{1});
    auto rank = admin->Wait<P::GmRank>();
    ASSERT_TRUE(rank);
    EXPECT_TRUE(rank->RankKnown);
    EXPECT_FALSE(rank->Sections.empty());

    // A player forging staff requests is refused each time, and nothing changes.
    ana->Send(P::GmCommandRequest{1});
    // The amount is one Ana would not hold otherwise, so finding it on her sheet would mean the
    // edit went through.
    ana->Send(P::SetGoldRequest{"Ana", 150000000});
    ana->Send(P::JailRequest{"Admin", 60, "forjado"});
    // This wait has to run out. It also gives the server time to handle all three forged requests
    // before Admin, on another connection, reads the sheets.
    EXPECT_FALSE(ana->Wait<P::GmRank>(600));
    admin->Send(P::CharacterSheetRequest{"Ana"});
    auto sheet = admin->Wait<P::CharacterSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_NE(sheet->Gold, 150000000);
    admin->Send(P::CharacterSheetRequest{"Admin"});
    auto mine = admin->Wait<P::CharacterSheet>();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->JailTime, 0);
}

TEST(DevServerStaff, FindGiveExperienceAndJailAPlayerWhoSeesTheClock) {
    RunningServer server({}, WithStaff());
    auto admin = PlayerInWorld(server, "Admin");
    auto ana = PlayerInWorld(server, "Ana");
    admin->Send(P::CharacterSearchRequest{"an", "", 0, 0, 0, 0, 0});
    auto found = admin->Wait<P::CharacterSearchPage>();
    ASSERT_TRUE(found);
    // "an" finds "Ana" whatever the case and leaves out "Admin", so exactly one row is expected;
    // the assert also guards Rows[0].
    ASSERT_EQ(found->Total, 1);
    EXPECT_EQ(found->Rows[0].Name, "Ana");
    EXPECT_TRUE(found->Rows[0].Online);

    admin->Send(P::GiveExperienceRequest{"Ana", 50});
    auto given = admin->Wait<P::CharacterSheet>();
    ASSERT_TRUE(given);
    // Gaining a level may use up experience, so either a higher level or the 50 points counts as
    // success.
    EXPECT_TRUE(given->Level > 1 || given->Experience >= 50u);

    // Spaces around a reason are accepted here, while a reason made only of spaces is refused
    // further down.
    admin->Send(P::JailRequest{"Ana", 1, "  pruebas "});
    auto jailed = admin->Wait<P::CharacterSheet>();
    ASSERT_TRUE(jailed);
    EXPECT_EQ(jailed->JailTime, 1);
    auto clock = ana->Wait<P::JailTime>();
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->Seconds, 60u);

    // Both requests differ from the sentence of 1 already running, so either one taking effect
    // would show as 61 or 5. They go out on the same connection as the sheet request, and before
    // it.
    admin->Send(P::JailRequest{"Ana", 61, "demasiado"});
    admin->Send(P::JailRequest{"Ana", 5, "   "});
    admin->Send(P::CharacterSheetRequest{"Ana"});
    auto after = admin->Wait<P::CharacterSheet>();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->JailTime, 1) << "a sentence out of range or without a reason is refused";
}
