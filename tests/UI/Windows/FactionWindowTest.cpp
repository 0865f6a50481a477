/*
 * Drives a faction window through its standings, its actions and its repeated status queries. A
 * test gives the model a status made by Status and runs a frame, after which the labels and
 * buttons follow the new standing. Requests land in the Outbox, where the code tells them apart: 1
 * asks for the status, 2 enlists, 3 claims the reward and 4 abandons the realm.
 */
#include <gtest/gtest.h>

#include "UI/Windows/FactionWindow.h"
#include "UI/Windows/SocialTestUtil.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace socialtest;

namespace {

// The two flags select the standing, while the other values stay the same. Realm is filled in even
// without HasRealm, so the window has to go by the flag.
P::FactionStatus Status(bool realm, bool enlisted) {
    P::FactionStatus s;
    s.RankName = "Caballero";
    s.NextStep = "Matá 50 enemigos más para el próximo rango.";
    s.Enemies = 1234;
    s.Neutrals = 5;
    s.UsersKilled = 10000;
    s.ColourKey = 2;
    s.HasRealm = realm;
    s.Realm = 2;
    s.Enlisted = enlisted;
    return s;
}

class FactionWindowTest : public ::testing::Test {
protected:
    FactionWindowTest() {
        window = stage.Add(new FactionWindow(model));
        window->SetSend(out.SendFn());
    }
    int Queries() const {
        int n = 0;
        // The actions use the same request type, so only code 1 counts as a query.
        for (auto& r : out.All<P::FactionRequest>()) n += r.Code == 1;
        return n;
    }

    Stage stage;
    Core::FactionModel model;
    Outbox out;
    FactionWindow* window;
};

TEST_F(FactionWindowTest, BeforeTheFirstStatusItAsksAndAbandonDoesNothing) {
    window->Present();
    stage.Frames();
    // Present itself sends the first query; no time has to pass.
    EXPECT_EQ(Queries(), 1);
    EXPECT_EQ(window->HeadForTests()->Text(), "Consultando…");
    EXPECT_EQ(window->RankForTests()->Text(), "");
    EXPECT_EQ(window->KillsForTests()->Text(), "");
    EXPECT_TRUE(window->EnlistForTests()->Visible());
    EXPECT_TRUE(window->WhereForTests()->Visible());
    bool asked = false;
    window->SetConfirm([&](auto&&...) { asked = true; });
    window->AbandonForTests()->Pressed.Emit();
    EXPECT_FALSE(asked);
    // The query from Present is still the only request: without a status, abandoning neither asks
    // nor sends.
    EXPECT_EQ(out.Sent.size(), 1u);
}

TEST_F(FactionWindowTest, WhatEachStandingShows) {
    struct Case {
        bool realm, enlisted;
        std::string rank;
        bool enlist, reward, abandon;
    } cases[] = {
        {false, false, "Sin reino: los neutrales pueden atacar", false, false, false},
        {true, false, "Naciste en el reino de Duskhal.", true, false, true},
        {true, true, "Rango: Caballero", false, true, true},
    };
    window->Present();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        model.Take(Status(c.realm, c.enlisted));
        stage.Frames();
        // rfind with position 0 tests for a prefix, so the label may go on after the expected
        // words.
        EXPECT_EQ(window->RankForTests()->Text().rfind(c.rank, 0), 0u);
        EXPECT_EQ(window->EnlistForTests()->Visible(), c.enlist);
        EXPECT_EQ(window->RewardForTests()->Visible(), c.reward);
        EXPECT_EQ(window->AbandonForTests()->Visible(), c.abandon);
        EXPECT_EQ(window->WhereForTests()->Visible(), c.abandon);
    }
    // These checks use what the last case left behind, so the enlisted standing has to stay last
    // in the table.
    EXPECT_EQ(window->HeadForTests()->Text(), "EJÉRCITO DE DUSKHAL");
    EXPECT_EQ(window->KillsForTests()->Text(),
              "Enemigos matados: 1.234 · Neutrales matados: 5 · Usuarios matados: 10.000");
    EXPECT_EQ(window->NextForTests()->Text(), "Matá 50 enemigos más para el próximo rango.");
    auto rgb = Core::FactionModel::ColourFor(2);
    EXPECT_EQ(window->HeadForTests()->GetThemeColor("font_color"), Color8(rgb[0], rgb[1], rgb[2]));
}

TEST_F(FactionWindowTest, ActionsSendTheirCodesAndAbandonAsksFirst) {
    window->Present();
    model.Take(Status(true, false));
    stage.Frames();
    out.Clear();
    window->EnlistForTests()->Pressed.Emit();
    // The reward button is hidden for this standing, but Emit does not depend on visibility and
    // the request still goes out.
    window->RewardForTests()->Pressed.Emit();
    std::function<void()> yes;
    std::string title, verb;
    window->SetConfirm([&](const std::string& t, const std::string& text, const std::string& v, std::function<void()> y) {
        title = t;
        verb = v;
        EXPECT_NE(text.find("reino de Duskhal"), std::string::npos);
        yes = std::move(y);
    });
    window->AbandonForTests()->Pressed.Emit();
    // Only enlisting and the reward have been sent; code 4 waits for the stored answer to be
    // called.
    EXPECT_EQ(out.Sent.size(), 2u);
    EXPECT_EQ(title, "Abandonar el reino");
    EXPECT_EQ(verb, "Abandonar");
    yes();
    // Without a confirm function there is nobody to ask, so AskAbandon sends at once. That makes
    // the second code 4.
    window->SetConfirm({});
    window->AskAbandon();
    auto sent = out.All<P::FactionRequest>();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].Code, 2);
    EXPECT_EQ(sent[1].Code, 3);
    EXPECT_EQ(sent[2].Code, 4);
    EXPECT_EQ(sent[3].Code, 4);
}

TEST_F(FactionWindowTest, AsksAgainEveryFiveVisibleSecondsOnly) {
    window->Present();
    // More than five seconds: at the sixth and the twelfth.
    for (int i = 0; i < 11; ++i) stage.tree.ProcessFrame(1.0);
    // Five frames of one second only reach the limit; the sixth passes it and starts the count
    // again, so 11 frames add one query and the twelfth adds the next.
    EXPECT_EQ(Queries(), 1 + 1);
    stage.tree.ProcessFrame(1.0);
    EXPECT_EQ(Queries(), 1 + 2);
    window->Close();
    // Twenty seconds would be enough for three more queries if a closed window kept counting.
    for (int i = 0; i < 20; ++i) stage.tree.ProcessFrame(1.0);
    EXPECT_EQ(Queries(), 3);
}

} // namespace
