// The development server's quests, driven through the game rules directly: givers, offers, journals.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"
#include "Game.h"

using namespace Morvek::DevServer;

namespace {

class QuestServer : public ::testing::Test {
protected:
    QuestServer() {
        GameOptions options;
        options.PasswordIterations = 1000;
        game = std::make_unique<Game>(options, World::Builtin(),
                                      Game::Output{[this](int conn, std::span<const uint8_t> bytes) { _frames[conn].Append(bytes); },
                                                   [](int, const std::string&) {}});
    }

    template <class T> void Send(int conn, const T& message) {
        P::MessageWriter w;
        ASSERT_TRUE(w.Write(message));
        P::FrameAssembler f;
        f.Append(w.Bytes());
        auto payload = f.NextFrame();
        ASSERT_TRUE(payload);
        auto decoded = P::DecodeClientMessage(*payload);
        ASSERT_TRUE(decoded.Ok());
        game->Handle(conn, decoded.Value());
    }
    // Everything the server sent the connection since the last call.
    std::vector<P::ServerMessage> Drain(int conn) {
        std::vector<P::ServerMessage> out;
        while (auto payload = _frames[conn].NextFrame()) out.push_back(P::DecodeServerMessage(*payload).Value());
        return out;
    }
    template <class T> std::vector<T> Received(int conn) {
        std::vector<T> out;
        for (auto& m : Drain(conn))
            if (auto* t = m.As<T>()) out.push_back(*t);
        return out;
    }
    // A new character in the world; the ids of the givers it sees.
    std::vector<int32_t> Enter(int conn, const std::string& email, const std::string& name) {
        game->Connected(conn);
        Send(conn, P::Handshake::MakeHello("test-machine"));
        auto hello = Received<P::ServerHello>(conn);
        if (hello.empty()) return {};
        if (auto reply = P::Handshake::MakeReply(hello[0], "test-machine")) Send(conn, *reply);
        Send(conn, P::RegisterRequest{email, "secreto123", true});
        auto list = Received<P::CharacterList>(conn);
        if (list.empty() || list[0].Cities.empty()) return {};
        Send(conn, P::CreateCharacterRequest{name, 1, 2, 1, 3, 0, list[0].Cities[0].Name, {}});
        Drain(conn);
        Send(conn, P::PlayRequest{0});
        std::vector<int32_t> givers;
        for (auto& a : Received<P::CharacterAppear>(conn))
            if (a.Name == "Tobías") givers.push_back(a.Id);
        return givers;
    }

    std::unique_ptr<Game> game;

private:
    std::map<int, P::FrameAssembler> _frames;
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
    EXPECT_EQ(lines[0].Text, "Tobías no tiene más misiones para vos.");
}

} // namespace
