// The development server's quests, driven through the game rules directly: givers, offers, journals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"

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

} // namespace
