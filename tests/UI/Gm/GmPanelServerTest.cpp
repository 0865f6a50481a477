// The staff panel against the development server's rules: what the panel sends is answered as on the wire and
// the answers go into the panel's model, so a staff member finds a player, gives experience, jails them (the
// player gets the clock) and summons creatures around himself.
#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

#include "GmPanelFixture.h"
#include "devserver/GameHarness.h"
#include "engine/core/Time.h"

namespace {

// Session ids in the harness: Send, Drain and Received each take one of them, which keeps the two
// clients' traffic apart.
constexpr int Staff = 1, Player = 2;

Morvek::DevServer::GameOptions StaffOptions() {
    Morvek::DevServer::GameOptions g;
    g.Npcs = 0;
    // The key has to equal the address the Staff session enters with, because the rank found there
    // decides which sections the panel is given.
    g.Staff["admin@example.com"] = 6;
    return g;
}

class GmPanelServerTest : public GmPanelTest {
protected:
    GmPanelServerTest() : server(StaffOptions()) {
        server.Enter(Staff, "admin@example.com", "Admin");
        server.Enter(Player, "ana@example.com", "Ana");
        // Messages raised by entering are thrown away here, so they don't mix with the answers to
        // the panel's own requests.
        server.Drain(Staff);
        server.Drain(Player);
        // A request is recorded in sent and handed to the server at once. Its answer waits in the
        // Staff queue until Pump drains it, so a button press alone never changes the model.
        panel->Send = [this](const Pr::ClientMessage& m) {
            sent.All.push_back(m);
            std::visit([&](const auto& r) {
                // A message without content holds monostate. The compile-time check keeps the
                // generic lambda from calling Send with that type.
                if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) server.Send(Staff, r);
            }, m.Value());
        };
    }
    // The staff member's answers into the model, as the game's message handling does, then a frame.
    void Pump(double d = 0.0) {
        const uint64_t now = Time::GetTicksMsec();
        for (const auto& m : server.Drain(Staff)) {
            if (auto* r = m.As<Pr::GmRank>()) model.Take(*r);
            else if (auto* c = m.As<Pr::GmNpcCatalog>()) model.Take(*c);
            else if (auto* b = m.As<Pr::GmBots>()) model.Take(*b);
            else if (auto* s = m.As<Pr::CharacterSearchPage>()) model.Take(*s);
            else if (auto* h = m.As<Pr::CharacterSheet>()) model.Take(*h);
            else if (auto* w = m.As<Pr::WorldStatus>()) model.Take(*w, now);
            else if (auto* o = m.As<Pr::GmBosses>()) model.Take(*o, now);
            else if (auto* i = m.As<Pr::ItemSearchPage>()) model.Take(*i);
            else if (m.Is<Pr::CharacterAppear>()) ++appeared;
        }
        // The frame runs after the messages, so the panel sees the updated model. A request made
        // during this frame gets its answer into the model only at the next Pump.
        Step(d);
    }
    Morvek::DevServer::Testing::GameHarness server;
    int appeared = 0;
};

} // namespace

TEST_F(GmPanelServerTest, FindAPlayerGiveExperienceJailThemAndSummonCreatures) {
    panel->Present();
    Pump();
    ASSERT_EQ(panel->TabsForTests()->GetChildCount(), 6) << "the server's rank names every section";
    panel->ShowSection("personajes");
    Pump();
    ASSERT_TRUE(panel->CharPageForTests()->Visible());
    panel->CharNameForTests()->SetText("ana");
    panel->CharNameForTests()->TextChanged.Emit("ana");
    // Two pumps are needed: the 0.4 s frame outlasts the typing pause and sends the search, and
    // the next call takes in the result page.
    Pump(0.4);
    Pump();
    ASSERT_EQ(panel->CharListForTests()->Count(), 1);
    EXPECT_EQ(panel->CharListForTests()->Rows()[0].Name, "Ana");

    panel->CharListForTests()->RowClicked.Emit(0);
    Pump();
    ASSERT_TRUE(panel->SheetPageForTests()->Visible());
    const auto before = model.OpenSheet();
    ASSERT_TRUE(before);
    ASSERT_NE(panel->ExpEditForTests(), nullptr);
    panel->ExpEditForTests()->SetText("50");
    panel->ExpEditForTests()->TextChanged.Emit("50");
    panel->GiveExpForTests()->Pressed.Emit();
    Pump();
    const auto given = model.OpenSheet();
    ASSERT_TRUE(given);
    // Gaining a level may change how Experience counts, so a higher level is accepted in place of
    // the exact sum of 50 more.
    EXPECT_TRUE(given->Level > before->Level || given->Experience == before->Experience + 50);

    panel->AskJail = [](const std::string&, bool online, std::function<void(int32_t, const std::string&)> ok) {
        EXPECT_TRUE(online);
        ok(1, "pruebas del panel");
    };
    panel->JailForTests()->Pressed.Emit();
    Pump();
    ASSERT_TRUE(model.OpenSheet());
    EXPECT_EQ(model.OpenSheet()->JailTime, 1);
    const auto clock = server.Received<Pr::JailTime>(Player);
    ASSERT_EQ(clock.size(), 1u);
    // The sheet counts minutes and the player's clock counts seconds: 1 minute given in AskJail
    // arrives as 60.
    EXPECT_EQ(clock[0].Seconds, 60u);

    panel->AskAmount = [](const std::string&, const std::string&, const std::string&, int32_t,
                          std::function<void(int32_t)> ok) { ok(2); };
    panel->ShowSection("npcs");
    Pump();
    ASSERT_TRUE(panel->NpcPageForTests()->Visible());
    ASSERT_GT(panel->NpcListForTests()->Count(), 0);
    // Earlier pumps may have counted appearances, so the count restarts just before the summon of
    // two.
    appeared = 0;
    panel->NpcListForTests()->ActionRequested.Emit(0);
    Pump();
    EXPECT_EQ(appeared, 2);
    EXPECT_EQ(server.Received<Pr::CharacterAppear>(Player).size(), 2u) << "the player sees them too";
}
