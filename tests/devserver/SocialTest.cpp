// Parties and friends on the development server, with real clients over loopback.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Game.h"
#include "InWorld.h"
#include "RunningServer.h"
#include "TestClient.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;

namespace {

// Skips messages until a T that `ok` accepts arrives.
template <class T> std::optional<T> WaitFor(TestClient& c, std::function<bool(const T&)> ok) {
    // Messages that the predicate turns down are consumed, so a later wait on the same client
    // cannot find them. The cap of 200 ends the search when messages keep coming but none fits,
    // and a wait that yields nothing ends it at once.
    for (int i = 0; i < 200; ++i) {
        auto m = c.Wait<T>();
        if (!m) return std::nullopt;
        if (ok(*m)) return m;
    }
    return std::nullopt;
}

// Matches a part of the text, so the tests can name just the words that matter. The lines before
// the match are used up.
std::optional<std::string> Line(TestClient& c, const std::string& part) {
    auto m = WaitFor<P::SystemLine>(c, [&](const P::SystemLine& l) { return l.Text.find(part) != std::string::npos; });
    if (!m) return std::nullopt;
    return m->Text;
}

// Keeps the order of the party's member list, so comparing the result checks the order as well as
// the names.
std::vector<std::string> Names(const P::PartyState& s) {
    std::vector<std::string> out;
    for (const auto& m : s.Members) out.push_back(m.Name);
    return out;
}

} // namespace

// The PartyRequest codes used here are 2 to invite, 3 to accept an invitation, 5 to ask to join, 6
// to accept an applicant, 8 to expel, 9 to pass the lead and 10 to leave.
TEST(DevServerSocial, InviteAcceptLeadAndLeave) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    auto bruno = PlayerInWorld(server, "Bruno");
    auto ciro = PlayerInWorld(server, "Ciro");

    // The name is written in lower case on purpose: the server has to find Bruno whatever the
    // case, as it does with BRUNO below.
    ana->Send(P::PartyRequest{2, "bruno"});
    auto invite = bruno->Wait<P::PartyInvitation>();
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->Inviter, "Ana");
    // Accepting an invitation nobody sent founds nothing.
    ciro->Send(P::PartyRequest{3, "Ana"});
    EXPECT_TRUE(Line(*ciro, "No tenés una invitación de Ana"));

    bruno->Send(P::PartyRequest{3, "Ana"});
    // Waiting for a state with two members, not just for the next state, passes over one sent
    // before Bruno was in.
    auto state = WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Members.size() == 2; });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Leader, "Ana");
    EXPECT_EQ(Names(*state), (std::vector<std::string>{"Ana", "Bruno"}));
    EXPECT_TRUE(state->Members[1].Connected);
    ASSERT_TRUE(WaitFor<P::PartyState>(*bruno, [](auto& s) { return s.Members.size() == 2; }));

    // Only the leader expels, invites or passes the lead.
    bruno->Send(P::PartyRequest{8, "Ana"});
    EXPECT_TRUE(Line(*bruno, "Solo el líder"));
    bruno->Send(P::PartyRequest{2, "Ciro"});
    EXPECT_TRUE(Line(*bruno, "Solo el líder del grupo puede invitar"));

    ana->Send(P::PartyRequest{9, "BRUNO"});
    state = WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Leader == "Bruno"; });
    ASSERT_TRUE(state);

    // Ciro asks to join; the new leader accepts.
    ciro->Send(P::PartyRequest{5, "Ana"});
    // Ciro named Ana, who no longer leads, yet the request goes to Bruno: naming a member is
    // enough to reach the party's leader.
    auto asked = bruno->Wait<P::PartyJoinRequest>();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Applicant, "Ciro");
    ana->Send(P::PartyRequest{6, "Ciro"});
    EXPECT_TRUE(Line(*ana, "Solo el líder del grupo puede responder"));
    bruno->Send(P::PartyRequest{6, "Ciro"});
    state = WaitFor<P::PartyState>(*ciro, [](auto& s) { return s.Members.size() == 3; });
    ASSERT_TRUE(state);
    // Accepting an applicant must also take the request off the party's list.
    EXPECT_TRUE(state->Requests.empty());

    // The leader leaves: the lead passes on; then an expel leaves one, which is no party.
    bruno->Send(P::PartyRequest{10, ""});
    state = WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Members.size() == 2; });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Leader, "Ana");
    ana->Send(P::PartyRequest{8, "Ciro"});
    // Expelling Ciro would leave Ana alone, so the party ends and both of them receive a state
    // without members.
    EXPECT_TRUE(WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Members.empty(); }));
    EXPECT_TRUE(WaitFor<P::PartyState>(*ciro, [](auto& s) { return s.Members.empty(); }));
}

TEST(DevServerSocial, DisconnectedMemberShowsAsSuchAndDissolveIsTheLeaders) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    auto bruno = PlayerInWorld(server, "Bruno");
    auto ciro = PlayerInWorld(server, "Ciro");
    ana->Send(P::PartyRequest{2, "Bruno"});
    ana->Send(P::PartyRequest{2, "Ciro"});
    ASSERT_TRUE(bruno->Wait<P::PartyInvitation>());
    ASSERT_TRUE(ciro->Wait<P::PartyInvitation>());
    bruno->Send(P::PartyRequest{3, "Ana"});
    ciro->Send(P::PartyRequest{3, "Ana"});
    ASSERT_TRUE(WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Members.size() == 3; }));

    // Destroying the client closes its connection. The party must still list three members, with
    // Ciro marked as not connected, instead of shrinking to two.
    ciro.reset();
    auto state = WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Members.size() == 3 && !s.Members[2].Connected; });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Members[2].Name, "Ciro");

    // Code 12 dissolves the party. Bruno's attempt is refused first, so the empty state he
    // receives afterwards comes from Ana's request.
    bruno->Send(P::PartyRequest{12, ""});
    EXPECT_TRUE(Line(*bruno, "Solo el líder puede disolver"));
    ana->Send(P::PartyRequest{12, ""});
    EXPECT_TRUE(WaitFor<P::PartyState>(*bruno, [](auto& s) { return s.Members.empty(); }));
    ana->Send(P::PartyRequest{11, ""});
    EXPECT_TRUE(WaitFor<P::PartyState>(*ana, [](auto& s) { return s.Members.empty(); }));
}

// An entry's Kind tells where the friendship stands: 2 for a request sent, 1 for a request
// received, 0 once both have added each other. FriendsRequest uses code 3 to reject, 4 to remove
// and 5 to send a message.
TEST(DevServerSocial, FriendsAskAcceptMessageAndRemove) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    auto bruno = PlayerInWorld(server, "Bruno");

    ana->Send(P::FriendAddRequest{"Nadie"});
    EXPECT_TRUE(Line(*ana, "No existe el personaje Nadie"));
    // Her own name in lower case is still recognised as hers.
    ana->Send(P::FriendAddRequest{"ana"});
    EXPECT_TRUE(Line(*ana, "No podés agregarte"));

    ana->Send(P::FriendAddRequest{"bruno"});
    auto sent = WaitFor<P::FriendsData>(*ana, [](auto& d) { return d.Entries.size() == 1; });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->Entries[0].Name, "Bruno");
    EXPECT_EQ(sent->Entries[0].Kind, 2);
    auto received = WaitFor<P::FriendsData>(*bruno, [](auto& d) { return d.Entries.size() == 1; });
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Entries[0].Kind, 1);

    // A message to someone who is no friend yet is refused.
    bruno->Send(P::FriendsRequest{5, "Ana", "hola"});
    EXPECT_TRUE(Line(*bruno, "Ana no es tu amigo"));

    // Accepting is adding back.
    bruno->Send(P::FriendAddRequest{"Ana"});
    // Ana's list already had one entry while her request was pending, so the size alone would not
    // show the acceptance; Kind has to be 0 as well.
    auto both = WaitFor<P::FriendsData>(*ana, [](auto& d) { return d.Entries.size() == 1 && d.Entries[0].Kind == 0; });
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->Entries[0].Connected);
    EXPECT_EQ(both->Connected, 1);

    bruno->Send(P::FriendsRequest{5, "ana", "  hola Ana  "});
    auto got = ana->Wait<P::FriendMessage>();
    ASSERT_TRUE(got);
    // The spaces around the text are trimmed, and the name in lower case still reaches Ana.
    EXPECT_EQ(*got, (P::FriendMessage{"Bruno", "Bruno", "hola Ana"}));
    auto echo = bruno->Wait<P::FriendMessage>();
    ASSERT_TRUE(echo);
    // The sender gets a copy too. It names the friend written to and leaves ShownName empty, where
    // the copy Ana received carries Bruno's name.
    EXPECT_EQ(echo->Friend, "Ana");
    EXPECT_EQ(echo->ShownName, "");
    ana->Send(P::FriendsRequest{6, "", std::string(201, 'x')});
    EXPECT_TRUE(Line(*ana, "demasiado largo"));

    // Leaving the world shows as disconnected to the friend.
    bruno.reset();
    // The friendship outlives the connection: the entry stays and only its Connected flag changes.
    auto off = WaitFor<P::FriendsData>(*ana, [](auto& d) { return d.Entries.size() == 1 && !d.Entries[0].Connected; });
    ASSERT_TRUE(off);
    ana->Send(P::FriendsRequest{5, "Bruno", "¿estás?"});
    EXPECT_TRUE(Line(*ana, "Bruno no está conectado"));
    ana->Send(P::FriendsRequest{4, "Bruno", ""});
    EXPECT_TRUE(WaitFor<P::FriendsData>(*ana, [](auto& d) { return d.Entries.empty(); }));
}

TEST(DevServerSocial, RejectedFriendRequestIsGoneForBoth) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    auto bruno = PlayerInWorld(server, "Bruno");
    ana->Send(P::FriendAddRequest{"Bruno"});
    // Ana and Bruno write on separate connections, so the test waits until the request has reached
    // Bruno before either of them answers it.
    ASSERT_TRUE(WaitFor<P::FriendsData>(*bruno, [](auto& d) { return d.Entries.size() == 1; }));
    // Only the one who received a request can reject it. Ana sent this one, so her attempt is
    // refused and the request still stands for Bruno to reject.
    ana->Send(P::FriendsRequest{3, "Bruno", ""});
    EXPECT_TRUE(Line(*ana, "Bruno no te pidió amistad"));
    bruno->Send(P::FriendsRequest{3, "Ana", ""});
    EXPECT_TRUE(WaitFor<P::FriendsData>(*bruno, [](auto& d) { return d.Entries.empty(); }));
    EXPECT_TRUE(WaitFor<P::FriendsData>(*ana, [](auto& d) { return d.Entries.empty(); }));
}

// The GuildRequest codes used here are 2 for a clan's details, 4 to apply, 5 to accept an
// applicant, 11 to hand over the lead and 18 to vote. GuildDetails fills Own for the player's own
// clan and Details for a clan asked about.
TEST(DevServerSocial, ClanFoundApplyAcceptAndTheLeadersRank) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    auto bruno = PlayerInWorld(server, "Bruno");

    ana->Send(P::GuildFoundRequest{"ab", "", 3});
    EXPECT_TRUE(Line(*ana, "muy corto"));
    ana->Send(P::GuildFoundRequest{"Lobos del Norte", "Del paso norte.", 3});
    auto named = ana->Wait<P::ClanName>();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Clan, "Lobos del Norte");
    auto own = WaitFor<P::GuildDetails>(*ana, [](auto& d) { return d.Own.has_value(); });
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->Own->Leads);
    EXPECT_EQ(own->Own->Founder, "Ana");
    // Clan names are compared without regard to case, so this one is already taken.
    bruno->Send(P::GuildFoundRequest{"lobos del norte", "", 3});
    EXPECT_TRUE(Line(*bruno, "Ya existe un clan"));

    // Bruno applies; the list and details are for everybody.
    bruno->Send(P::GuildListQuery{});
    auto list = bruno->Wait<P::GuildList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Listings.size(), 1u);
    EXPECT_EQ(list->Listings[0].Name, "Lobos del Norte");
    bruno->Send(P::GuildRequest{2, "Lobos del Norte", "", 0});
    auto details = WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Details.has_value(); });
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->Details->Applicants.empty());  // another clan's applicants stay private
    bruno->Send(P::GuildRequest{4, "Lobos del Norte", "Soy arquero", 0});
    // The notice shows that the application is recorded. Without this wait, Ana's query, sent on
    // another connection, could be handled before Bruno applies.
    EXPECT_TRUE(Line(*ana, "Bruno pidió entrar"));
    ana->Send(P::GuildInfoQuery{});
    own = WaitFor<P::GuildDetails>(*ana, [](auto& d) { return d.Own && d.Own->Applicants.size() == 1; });
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Own->Applicants[0].Message, "Soy arquero");
    ana->Send(P::GuildRequest{5, "bruno", "", 0});
    named = bruno->Wait<P::ClanName>();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Clan, "Lobos del Norte");
    // Own is tested before its members are read, since a GuildDetails may come without it.
    auto mine = WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Own && d.Own->Members.size() == 2; });
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->Own->Leads);

    // An ordinary member may not act as the leader.
    bruno->Send(P::GuildRequest{7, "Ana", "", 0});
    EXPECT_TRUE(Line(*bruno, "Solo el líder"));
    bruno->Send(P::GuildNewsRequest{"mías"});
    EXPECT_TRUE(Line(*bruno, "Solo el líder del clan puede cambiar las noticias"));
    ana->Send(P::GuildNewsRequest{"Reunión el sábado."});
    EXPECT_TRUE(WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Own && d.Own->News == "Reunión el sábado."; }));

    // Elections: one vote each; then the lead can be handed over, and leaving keeps the clan.
    ana->Send(P::GuildElectionRequest{});
    // Ana opens the election on her connection and Bruno votes on his, so he must see it running
    // before he votes.
    EXPECT_TRUE(WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Own && d.Own->Election > 0; }));
    bruno->Send(P::GuildRequest{18, "Bruno", "", 0});
    EXPECT_TRUE(WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Own && d.Own->Voted; }));
    // The vote is final: a second one is refused even though it names someone else.
    bruno->Send(P::GuildRequest{18, "Ana", "", 0});
    EXPECT_TRUE(Line(*bruno, "Ya votaste"));
    ana->Send(P::GuildRequest{11, "Bruno", "", 0});
    EXPECT_TRUE(WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Own && d.Own->Leads; }));
    // This follows the handover on the same connection, so Ana leaves as an ordinary member and
    // the clan goes on with Bruno leading it.
    ana->Send(P::GuildLeaveRequest{});
    named = ana->Wait<P::ClanName>();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Clan, "");
    EXPECT_TRUE(WaitFor<P::GuildDetails>(*bruno, [](auto& d) { return d.Own && d.Own->Members.size() == 1; }));
}

// Relation reads 0 for neither war nor alliance, 1 for war and 2 for alliance. Proposal depends on
// who looks: an offer of peace is 3 to the clan that made it and 1 to the one that got it. The
// codes are 12 for war, 13 for peace, 14 for alliance, 15 to accept and 19 to end the alliance.
TEST(DevServerSocial, ClanDiplomacyWarPeaceAndAlliance) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    auto tobias = PlayerInWorld(server, "Tobias");
    ana->Send(P::GuildFoundRequest{"Lobos", "", 3});
    tobias->Send(P::GuildFoundRequest{"Cuervos", "", 3});
    // Each clan is founded on its own connection. Both names must have arrived before Ana
    // addresses Cuervos, or that clan might not exist yet.
    ASSERT_TRUE(ana->Wait<P::ClanName>());
    ASSERT_TRUE(tobias->Wait<P::ClanName>());

    // Waits for both values in the same message, so details sent before the change are passed
    // over.
    auto relationSeenBy = [](TestClient& c, uint8_t relation, uint8_t proposal) {
        return WaitFor<P::GuildDetails>(c, [&](auto& d) {
            return d.Details && d.Details->Relation == relation && d.Details->Proposal == proposal;
        });
    };
    ana->Send(P::GuildRequest{13, "Cuervos", "", 0});
    EXPECT_TRUE(Line(*ana, "Solo se propone la paz a un clan en guerra"));
    ana->Send(P::GuildRequest{12, "Cuervos", "", 0});
    EXPECT_TRUE(relationSeenBy(*ana, 1, 0));
    ana->Send(P::GuildRequest{13, "Cuervos", "Basta", 0});
    auto mine = relationSeenBy(*ana, 1, 3);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->Details->ProposalMessage, "Basta");
    tobias->Send(P::GuildRequest{2, "Lobos", "", 0});
    EXPECT_TRUE(relationSeenBy(*tobias, 1, 1));
    // Code 15 accepts whatever offer stands: the peace here brings the relation back to 0, and the
    // alliance further down raises it to 2.
    tobias->Send(P::GuildRequest{15, "Lobos", "", 0});
    EXPECT_TRUE(relationSeenBy(*tobias, 0, 0));
    tobias->Send(P::GuildRequest{14, "Lobos", "", 0});
    // Seeing the offer recorded as 4 on Tobias's side ensures that Ana's acceptance finds
    // something to accept.
    ASSERT_TRUE(relationSeenBy(*tobias, 0, 4));
    ana->Send(P::GuildRequest{15, "Cuervos", "", 0});
    EXPECT_TRUE(relationSeenBy(*ana, 2, 0));
    ana->Send(P::GuildRequest{19, "Cuervos", "", 0});
    EXPECT_TRUE(relationSeenBy(*ana, 0, 0));
}

// SkillAssignRequest lists the points to add by skill position and may stop before the twentieth
// skill.
TEST(DevServerSocial, StatisticsAndSkillPointsWithinTheFreePointsAndTheCap) {
    RunningServer server({}, Quiet());
    auto ana = PlayerInWorld(server, "Ana");
    ana->Send(P::StatisticsRequest{});
    auto detail = ana->Wait<P::StatsDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->FreeSkillPoints, 5u);
    auto skills = ana->Wait<P::StatsSkills>();
    ASSERT_TRUE(skills);
    ASSERT_EQ(skills->Skills.size(), 20u);

    // Three and three make six, one more than the five free points. The refusal takes nothing,
    // since all five can still be spent below.
    ana->Send(P::SkillAssignRequest{{3, 3}});
    EXPECT_TRUE(Line(*ana, "No tenés tantos puntos libres"));
    // 101 is over the free points too, but the answer names the cap, so the cap is the refusal
    // that wins.
    ana->Send(P::SkillAssignRequest{{0, 101}});
    EXPECT_TRUE(Line(*ana, "no puede pasar de 100"));
    // Two, none and three spend exactly the five points, which leaves zero free and puts 2 in the
    // first skill and 3 in the third.
    ana->Send(P::SkillAssignRequest{{2, 0, 3}});
    detail = ana->Wait<P::StatsDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->FreeSkillPoints, 0u);
    skills = ana->Wait<P::StatsSkills>();
    ASSERT_TRUE(skills);
    EXPECT_EQ(skills->Skills[0], 2);
    EXPECT_EQ(skills->Skills[2], 3);
}

namespace {

// The game without sockets, driven by hand, for what takes time: frames for each connection are kept to read.
class DirectGame {
public:
    // The game's output callback appends each connection's bytes to that connection's inbox, to be
    // decoded when a test reads them. It captures this, so the object must stay where it was
    // built.
    DirectGame()
        : _game(Options(), World::Builtin(),
                Game::Output{[this](int conn, std::span<const uint8_t> bytes) { _inbox[conn].Append(bytes); },
                             [](int, const std::string&) {}}) {}
    Game& Get() { return _game; }
    // Empties the connection's inbox of complete frames; a partial one waits in the assembler for
    // the rest of its bytes. A frame that does not decode is left out without failing the test.
    std::vector<P::ServerMessage> Drain(int conn) {
        std::vector<P::ServerMessage> out;
        while (auto payload = _inbox[conn].NextFrame())
            if (auto m = P::DecodeServerMessage(*payload)) out.push_back(std::move(m).Value());
        return out;
    }
    // Drains the whole inbox and keeps only the messages of type T. The others are lost, so a
    // second call for another type finds only what arrived in between.
    template <class T> std::vector<T> All(int conn) {
        std::vector<T> out;
        for (auto& m : Drain(conn))
            if (auto* t = m.As<T>()) out.push_back(*t);
        return out;
    }
    // Takes a connection from the handshake through registration to a character in the world. The
    // order matters: the reply is built from the server's hello, and the character needs a city
    // from the list that registration returns. A failed assertion leaves this method only, and the
    // calling test goes on.
    void Enter(int conn, const std::string& name) {
        _game.Connected(conn);
        _game.Handle(conn, P::Handshake::MakeHello("test-machine"));
        auto hellos = All<P::ServerHello>(conn);
        ASSERT_EQ(hellos.size(), 1u);
        if (auto reply = P::Handshake::MakeReply(hellos[0], "test-machine")) _game.Handle(conn, *reply);
        _game.Handle(conn, P::RegisterRequest{name + "@example.com", "secreto123", false});
        auto lists = All<P::CharacterList>(conn);
        ASSERT_EQ(lists.size(), 1u);
        _game.Handle(conn, P::CreateCharacterRequest{name, 1, 2, 1, 3, 1, lists[0].Cities.at(0).Name, {}});
        ASSERT_EQ(All<P::EnterWorld>(conn).size(), 1u);
    }

private:
    // Static because the constructor calls it while the members are still being built.
    static GameOptions Options() {
        GameOptions g = Quiet();
        g.PasswordIterations = 1000;
        return g;
    }
    // Declared before the game, so the inbox exists before the game can write to it and is
    // destroyed after the game.
    std::map<int, P::FrameAssembler> _inbox;
    Game _game;
};

} // namespace

TEST(DevServerSocial, ADisconnectedMemberKeepsThePlaceForFiveMinutes) {
    DirectGame g;
    g.Enter(1, "Ana");
    g.Enter(2, "Bruno");
    g.Enter(3, "Ciro");
    g.Get().Handle(1, P::PartyRequest{2, "Bruno"});
    g.Get().Handle(1, P::PartyRequest{2, "Ciro"});
    g.Get().Handle(2, P::PartyRequest{3, "Ana"});
    g.Get().Handle(3, P::PartyRequest{3, "Ana"});
    // Sets the clock to 1000 before Ciro drops, so his five minutes are counted from there. The
    // drain then clears the states from forming the party.
    g.Get().Tick(1'000);
    g.Drain(1);

    g.Get().Disconnected(3);
    auto states = g.All<P::PartyState>(1);
    ASSERT_FALSE(states.empty());
    ASSERT_EQ(states.back().Members.size(), 3u);
    EXPECT_FALSE(states.back().Members[2].Connected);

    g.Get().Tick(1'000 + 4 * 60 * 1000);
    // At 241000, four minutes on, no state at all may arrive: Ciro's place is still kept and
    // nothing has changed.
    EXPECT_TRUE(g.All<P::PartyState>(1).empty());
    // 1000 plus 300000 is exactly five minutes, so the place must be given up on reaching the
    // limit, not only after passing it.
    g.Get().Tick(1'000 + 5 * 60 * 1000);
    states = g.All<P::PartyState>(1);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(Names(states.back()), (std::vector<std::string>{"Ana", "Bruno"}));
}
