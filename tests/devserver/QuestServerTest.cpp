// The development server's quests, driven through the game rules directly: givers, offers, journals, progress
// by kills, and the priest beside the giver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Protocol/Codes.h"
#include "GameHarness.h"
#include "Players.h"

using namespace Morvek::DevServer;

namespace {

class QuestServer : public ::testing::Test {
protected:
    template <class T> void Send(int conn, const T& message) { server.Send(conn, message); }
    std::vector<P::ServerMessage> Drain(int conn) { return server.Drain(conn); }
    template <class T> std::vector<T> Received(int conn) { return server.Received<T>(conn); }
    // A new character in the world; the ids of the givers it sees.
    std::vector<int32_t> Enter(int conn, const std::string& email, const std::string& name) {
        std::vector<int32_t> givers;
        for (auto& m : server.Enter(conn, email, name))
            if (auto* a = m.As<P::CharacterAppear>(); a && a->Name == "Anselmo") givers.push_back(a->Id);
        return givers;
    }

    Testing::GameHarness server;
};

TEST_F(QuestServer, AGiverOffersAcceptedQuestsGoToTheJournalAndCanBeAbandoned) {
    const auto givers = Enter(1, "ana@example.com", "Ana");
    ASSERT_EQ(givers.size(), 1u);
    const int32_t giver = givers[0];

    Send(1, P::QuestRequest{1, 0, 0});
    auto lists = Received<P::QuestList>(1);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].Entries.empty());

    Send(1, P::QuestRequest{5, 0, giver});
    auto offers = Received<P::QuestDetails>(1);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].Offer);
    EXPECT_EQ(offers[0].Npc, giver);
    EXPECT_FALSE(offers[0].Objectives.empty());
    const uint16_t quest = offers[0].Id;

    Send(1, P::QuestRequest{3, 0, giver});
    lists = Received<P::QuestList>(1);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].Entries.size(), 1u);
    EXPECT_EQ(lists[0].Entries[0].Id, quest);
    EXPECT_FALSE(lists[0].Entries[0].Ready);
    ASSERT_EQ(lists[0].Tracked.size(), 1u);
    EXPECT_EQ(lists[0].Tracked[0].Objectives[0].Progress, "0/" + std::to_string(offers[0].Objectives[0].Amount));

    Send(1, P::QuestRequest{2, quest, 0});
    auto details = Received<P::QuestDetails>(1);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_FALSE(details[0].Offer);
    EXPECT_EQ(details[0].Id, quest);

    // The next offer is another quest.
    Send(1, P::QuestRequest{5, 0, giver});
    offers = Received<P::QuestDetails>(1);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_NE(offers[0].Id, quest);

    Send(1, P::QuestRequest{4, quest, 0});
    lists = Received<P::QuestList>(1);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].Entries.empty());
}

TEST_F(QuestServer, RequestsThatDoNotFitTheSenderAreRefused) {
    const auto givers = Enter(1, "ana@example.com", "Ana");
    ASSERT_EQ(givers.size(), 1u);
    Enter(2, "bea@example.com", "Bea");
    Drain(1);  // Bea comes into view

    // Accepting what nobody offered, abandoning or reading a quest not in the journal: nothing.
    Send(1, P::QuestRequest{3, 0, givers[0]});
    Send(1, P::QuestRequest{4, 1, 0});
    Send(1, P::QuestRequest{2, 1, 0});
    EXPECT_TRUE(Drain(1).empty());

    // Creatures that give no quests offer none.
    Send(1, P::QuestRequest{5, 0, 999999});
    EXPECT_TRUE(Drain(1).empty());

    // An offer made to one player cannot be accepted by another.
    Send(1, P::QuestRequest{5, 0, givers[0]});
    Drain(1);
    Send(2, P::QuestRequest{3, 0, givers[0]});
    EXPECT_TRUE(Received<P::QuestList>(2).empty());

    // Journals are per character.
    Send(1, P::QuestRequest{3, 0, givers[0]});
    ASSERT_EQ(Received<P::QuestList>(1).at(0).Entries.size(), 1u);
    Send(2, P::QuestRequest{1, 0, 0});
    EXPECT_TRUE(Received<P::QuestList>(2).at(0).Entries.empty());
}

TEST_F(QuestServer, AGiverWithNothingLeftSaysSo) {
    const auto givers = Enter(1, "ana@example.com", "Ana");
    ASSERT_EQ(givers.size(), 1u);
    for (int i = 0; i < 10; ++i) {
        Send(1, P::QuestRequest{5, 0, givers[0]});
        if (Received<P::QuestDetails>(1).empty()) break;
        Send(1, P::QuestRequest{3, 0, givers[0]});
        Drain(1);
    }
    Send(1, P::QuestRequest{5, 0, givers[0]});
    auto lines = Received<P::SystemLine>(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "Anselmo no tiene más misiones para vos.");
}

// A world with the givers (they come with the creatures) and a staff account that may summon.
GameOptions WithGivers() {
    GameOptions o = Testing::Players::Empty();
    o.Npcs = 1;
    o.Staff["ana@example.com"] = 6;
    return o;
}

TEST(QuestProgress, StrikingDownTheObjectivesCreatureMovesTheQuestOnUpToItsCountAndTheGiverPaysForIt) {
    using Testing::All;
    using Testing::SaysLine;
    Testing::Players p(WithGivers());
    const int ana = p.Join("Ana");
    auto giver = p.Npc(ana, "Anselmo");
    auto dummy = p.Npc(ana, "Muñeco de práctica");
    ASSERT_TRUE(giver && dummy);
    EXPECT_EQ(giver->NpcFlags & 0x04, 0x04) << "the giver's menu offers quests";

    p.Send(ana, P::QuestRequest{5, 0, giver->Id});
    auto offer = p.Wait<P::QuestDetails>(ana);
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->Objectives.size(), 1u);
    EXPECT_EQ(offer->Objectives[0].Name, "Muñeco de práctica");
    p.Send(ana, P::QuestRequest{3, 0, giver->Id});
    p.Drop(ana);

    // One step down and the dummy stands ahead; it falls twice (it comes back), and only the first fall counts.
    p.Send(ana, P::StepRequest{P::Facing{P::Facing::Down}, 1});
    p.Drop(ana);
    uint64_t now = 1000;
    std::deque<P::ServerMessage> seen;
    for (int fell = 0, blows = 0; fell < 2 && blows < 400; ++blows) {
        p.game->Tick(now += 700);
        p.Send(ana, P::AttackRequest{});
        auto got = p.TakeAll(ana);
        for (const auto& r : All<P::CharacterRemove>(got))
            if (r.Id == dummy->Id) {
                ++fell;
                p.game->Tick(now += 10001);
            }
        seen.insert(seen.end(), got.begin(), got.end());
    }
    const auto lines = All<P::SystemLine>(seen);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const P::SystemLine& l) { return l.Text.find("«Práctica con el muñeco»:") == 0; }), 1);
    EXPECT_TRUE(SaysLine(seen, "«Práctica con el muñeco»: Muñeco de práctica 1/1."));
    EXPECT_TRUE(SaysLine(seen, "Cumpliste la misión «Práctica con el muñeco»."));
    const auto lists = All<P::QuestList>(seen);
    ASSERT_EQ(lists.size(), 1u) << "the journal comes again only when it moved";
    ASSERT_EQ(lists[0].Tracked.size(), 1u);
    EXPECT_TRUE(lists[0].Tracked[0].Ready);
    EXPECT_EQ(lists[0].Tracked[0].Objectives.at(0).Progress, "1/1");
    EXPECT_TRUE(lists[0].Entries.at(0).Ready);

    // Handed in to the giver: the reward is paid and the journal is empty again.
    p.Send(ana, P::QuestRequest{5, 0, giver->Id});
    auto handed = p.TakeAll(ana);
    EXPECT_TRUE(SaysLine(handed, "Entregaste la misión «Práctica con el muñeco». Ganaste 100 monedas de oro y 50 puntos de experiencia."));
    EXPECT_FALSE(All<P::Gold>(handed).empty());
    EXPECT_TRUE(All<P::QuestDetails>(handed).empty()) << "no new offer in the same answer";
    const auto after = All<P::QuestList>(handed);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].Entries.empty());
}

TEST(QuestProgress, ThePriestHealsTheWoundedAndBringsBackTheDeadOnlyFromNearby) {
    using Testing::All;
    using Testing::SaysLine;
    Testing::Players p(WithGivers());
    const int ana = p.Join("Ana");
    auto priest = p.Npc(ana, "Hermana Clara");
    auto giver = p.Npc(ana, "Anselmo");
    ASSERT_TRUE(priest && giver);
    EXPECT_EQ(priest->NpcFlags & 0x10, 0x10) << "the priest's menu offers healing";

    // Asked of a creature that is no priest, or for what she is not: nothing.
    p.Drop(ana);
    p.Send(ana, P::NpcMenuRequest{15, giver->Id});
    p.Send(ana, P::NpcMenuRequest{15, 999999});
    p.Send(ana, P::NpcMenuRequest{9, priest->Id});
    EXPECT_TRUE(p.TakeAll(ana).empty());
    p.Send(ana, P::NpcMenuRequest{16, priest->Id});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "No estás muerto."));

    // A wolf wounds her; the priest heals her whole.
    p.Send(ana, P::SummonNpcRequest{4, 1});
    p.Send(ana, P::AttackRequest{});
    uint64_t now = 0;
    std::optional<P::Stats> hurt;
    while (!hurt && now < 600000) {
        p.game->Tick(now += 100);
        for (const auto& st : All<P::Stats>(p.TakeAll(ana)))
            if (st.Hp < st.MaxHp && st.Hp > 0) hurt = st;
    }
    ASSERT_TRUE(hurt);
    p.Send(ana, P::NpcMenuRequest{15, priest->Id});
    auto healed = p.TakeAll(ana);
    auto stats = All<P::Stats>(healed);
    ASSERT_FALSE(stats.empty());
    EXPECT_EQ(stats.back().Hp, stats.back().MaxHp);
    EXPECT_TRUE(SaysLine(healed, "Hermana Clara curó tus heridas."));

    // Slain, she is a ghost at the city's start, near the priest, who brings her back long before she would come
    // back on her own.
    bool died = false;
    while (!died && now < 600000) {
        p.game->Tick(now += 100);
        for (const auto& u : All<P::UserState>(p.TakeAll(ana))) died = died || (u.Flags & P::UserStateFlags::Dead);
    }
    ASSERT_TRUE(died);
    p.Send(ana, P::NpcMenuRequest{15, priest->Id});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "Estás muerto: pedí que te resuciten."));
    p.Send(ana, P::NpcMenuRequest{16, priest->Id});
    p.game->Tick(now += 100);
    bool back = false;
    for (const auto& u : All<P::UserState>(p.TakeAll(ana))) back = !(u.Flags & P::UserStateFlags::Dead);
    EXPECT_TRUE(back);

    // From across the town she is too far: the staff warps to the first open tile ten or more steps away.
    const P::Pos near = priest->Place;
    bool warped = false;
    for (int dx = 10; dx < 40 && !warped; ++dx) {
        p.Drop(ana);
        p.Send(ana, P::WarpRequest{P::PackedMapPos::Make(near.Map(), uint8_t(near.X() + dx), near.Y())});
        warped = !SaysLine(p.TakeAll(ana), "No se puede ir ahí.");
    }
    ASSERT_TRUE(warped);
    p.Send(ana, P::NpcMenuRequest{15, priest->Id});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "Estás demasiado lejos de Hermana Clara."));
}

} // namespace
