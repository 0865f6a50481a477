/*
 * Checks the social models: party, guild, faction, friends and trainer. Each is filled by protocol
 * messages and then asked for lists, display texts and requests, with Version compared around a
 * change to see that it is signalled. Several tests keep one model across steps, so later
 * expectations rest on earlier messages. Texts are compared literally, and odd input such as
 * unknown kinds, excessive percentages or empty names must still give a usable result.
 */
#include "Core/Models/FactionModel.h"
#include "Core/Models/FriendsModel.h"
#include "Core/Models/GuildModel.h"
#include "Core/Models/PartyModel.h"
#include "Core/Models/TrainerModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

namespace {

// The fixed level and percentages are the figures that the summary and tooltip texts further down
// expect, so changing one here means changing those strings.
P::PartyMember Mate(std::string name, bool connected = true, bool dead = false, bool vitals = true) {
    P::PartyMember m;
    m.Name = std::move(name);
    m.Connected = connected;
    m.Dead = dead;
    m.VitalsKnown = vitals;
    m.Level = 12;
    m.ExperiencePercent = 45;
    m.HealthPercent = 80;
    m.ManaPercent = 40;
    return m;
}

// The entry stores the connected flag before the kind, the reverse of this helper's arguments.
P::FriendEntry Friend(std::string name, uint8_t kind, bool connected = false, uint8_t level = 0) {
    return P::FriendEntry{std::move(name), connected, kind, level};
}

} // namespace

TEST(PartyModel, LeaderAndMembersIgnoreCase) {
    PartyModel m;
    EXPECT_FALSE(m.IsLeader("Ana")); // no party, no leader
    uint32_t v = m.Version();
    // The leader's name, the member's name and the queried name differ only in case, and must
    // still count as the same player.
    m.Take(P::PartyState{"ANA", {Mate("ana"), Mate("Beto")}, {"Caro"}, 1500});
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_TRUE(m.IsLeader("Ana"));
    EXPECT_FALSE(m.IsLeader("Beto"));
    EXPECT_FALSE(m.IsLeader(""));
    auto others = m.MembersOtherThan("ANA");
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].Name, "Beto");
    EXPECT_EQ(m.JoinRequests(), std::vector<std::string>{"Caro"});

    v = m.Version();
    m.RecordInvite(P::PartyInvitation{"Dani"});
    EXPECT_EQ(m.Inviter(), "Dani");
    EXPECT_NE(m.Version(), v);
    m.InvitationAnswered();
    EXPECT_TRUE(m.Inviter().empty());

    // A state without leader and members means the party is over.
    m.Take(P::PartyState{"", {}, {}, 0});
    EXPECT_FALSE(m.InParty());
    EXPECT_EQ(PartyModel::Request(10).Name, "");
    EXPECT_EQ(PartyModel::Request(2, "  Beto ").Name, "Beto");
}

TEST(PartyModel, MemberStateSummaryAndTooltip) {
    // The states have a rank: disconnected beats dead, and dead beats far. The last case is both
    // dead and offline and must read as disconnected.
    struct Case {
        P::PartyMember m;
        int state;
    } cases[] = {
        {Mate("a"), PartyModel::StateNear},
        {Mate("a", true, false, false), PartyModel::StateFar},
        {Mate("a", true, true), PartyModel::StateDead},
        {Mate("a", false, true), PartyModel::StateDisconnected},
    };
    for (const auto& c : cases) EXPECT_EQ(PartyModel::State(c.m), c.state);

    P::PartyMember m = Mate("Beto");
    EXPECT_EQ(PartyModel::Summary(m), "Nivel 12 · 45% de exp.");
    m.Map = 3;
    m.X = 50;
    m.Y = 7;
    std::string tip = PartyModel::Tooltip(m, true, "Mago");
    // Only fragments are searched for, so the tooltip's line layout can change without touching
    // the test.
    EXPECT_NE(tip.find("líder"), std::string::npos);
    EXPECT_NE(tip.find("Mago"), std::string::npos);
    EXPECT_NE(tip.find("Vida 80% · Maná 40%"), std::string::npos);
    EXPECT_NE(tip.find("Mapa 3 (50, 7)"), std::string::npos);
    // A percentage of 250 is shown as 100, and level 0 as a question mark.
    m.ExperiencePercent = 250; // bad input stays in range
    m.Level = 0;
    EXPECT_EQ(PartyModel::Summary(m), "Nivel ? · 100% de exp.");
}

TEST(GuildModel, OwnClanFollowsTheClanName) {
    GuildModel m;
    EXPECT_FALSE(m.InClan());
    // Until the own clan's details arrive, the connected count is the message's figure, 4.
    // Afterwards it is counted from the member list, where Ana and Caro make 2.
    m.Take(P::GuildList{{P::ClanListing{"Lobos", 12, 1, 0, 0}}, 4});
    EXPECT_EQ(m.ConnectedCount(), 4);
    P::ClanInfo own;
    own.Name = "Lobos";
    own.Members = {{"Ana", true}, {"Beto", false}, {"Caro", true}};
    m.SetOwnClanName("Lobos");
    uint32_t v = m.Version();
    m.Take(P::GuildDetails{std::nullopt, own});
    EXPECT_NE(m.Version(), v);
    ASSERT_TRUE(m.Own());
    EXPECT_EQ(m.ConnectedCount(), 2);
    P::ClanInfo other;
    other.Name = "Osos";
    m.Take(P::GuildDetails{other, std::nullopt}); // only the details: the own clan is kept
    ASSERT_TRUE(m.Details());
    EXPECT_EQ(m.Details()->Name, "Osos");
    ASSERT_TRUE(m.Own());

    v = m.Version();
    m.SetOwnClanName("Lobos"); // no change
    EXPECT_EQ(m.Version(), v);
    // Clearing the name drops the stored clan data too, so Own cannot outlive the membership.
    m.SetOwnClanName("");
    EXPECT_NE(m.Version(), v);
    EXPECT_FALSE(m.InClan());
    EXPECT_FALSE(m.Own());
}

TEST(GuildModel, TextsChecksAndRequests) {
    // Unlike a transfer's recipient, a clan name with outer blanks is refused, not trimmed. Double
    // blanks, punctuation, two letters and 25 letters fail as well, while digits and single inner
    // blanks pass.
    struct Name {
        const char* text;
        bool ok;
    } names[] = {{"Lobos del Norte", true}, {"Clan 7", true}, {"Ñandúes", true}, {"", false},
                 {"   ", false},            {" Lobos", false}, {"Lobos ", false}, {"Lo", false},
                 {"Lobos  Grises", false},  {"Lobos!", false}, {"abcdefghijklmnopqrstuvwxy", false}};
    for (const auto& n : names) EXPECT_EQ(!GuildModel::NameCheck(n.text), n.ok) << n.text;

    // Minutes are rounded up, so 61 seconds read as 2 min. 7500 seconds are 125 minutes, or 2 h 5
    // min, and at 7200 the zero minutes are left out.
    EXPECT_EQ(GuildModel::ElectionText(30), "queda menos de un minuto");
    EXPECT_EQ(GuildModel::ElectionText(61), "quedan 2 min");
    EXPECT_EQ(GuildModel::ElectionText(7500), "quedan 2 h 5 min");
    EXPECT_EQ(GuildModel::ElectionText(7200), "quedan 2 h");
    EXPECT_EQ(GuildModel::ProposalText(0), "");
    EXPECT_FALSE(GuildModel::ProposalText(2).empty());
    EXPECT_EQ(GuildModel::RelationText(1), "En guerra");

    std::string longText;
    // 250 characters take 500 bytes in UTF-8, so a limit counted in bytes would give a different
    // size from one counted in characters.
    for (int i = 0; i < 250; ++i) longText += "ñ";
    auto r = GuildModel::Request(13, "Osos", longText);
    EXPECT_EQ(r.Text.size(), 400u); // 200 two-byte characters, never a split character
    EXPECT_EQ(r.Number, 0);
    EXPECT_EQ(GuildModel::Request(2, "Osos").Text, "");
}

TEST(FactionModel, StatusTexts) {
    FactionModel m;
    EXPECT_FALSE(m.Status());
    uint32_t v = m.Version();
    P::FactionStatus s{"Caballero", "Matá 10 enemigos", 1234, 2, 3, 1, true, 1, true};
    m.Take(s);
    EXPECT_NE(m.Version(), v);
    ASSERT_TRUE(m.Status());
    // Being enlisted decides the heading first, then having a realm, and Neutral is what remains.
    // The flags are switched off in that order to reach each text.
    EXPECT_EQ(FactionModel::Heading(s), "Ejército de Corvessa");
    EXPECT_NE(FactionModel::AbandonWarning(s).find("Caballero"), std::string::npos);
    s.Enlisted = false;
    EXPECT_EQ(FactionModel::Heading(s), "Ciudadano de Corvessa");
    s.HasRealm = false;
    EXPECT_EQ(FactionModel::Heading(s), "Neutral");
    EXPECT_EQ(FactionModel::RealmName(2), "reino de Duskhal");
    EXPECT_EQ(FactionModel::RealmName(99), "reino desconocido");
    EXPECT_EQ(FactionModel::ColourFor(200), FactionModel::ColourFor(201)); // any unknown key has a colour
    EXPECT_EQ(FactionModel::Request(FactionModel::Abandon).Code, 4);
}

TEST(FriendsModel, ListsOrderAndLookup) {
    FriendsModel m;
    uint32_t v = m.Version();
    // The kind sorts the entries: 0 is a friend, 1 a received request, and Caro's 2 and Dani's 7
    // fall among the sent ones. The 99 is deliberately wrong, since only beto and Abel are
    // connected friends.
    m.Take(P::FriendsData{{Friend("zoe", 0, false), Friend("Ana", 1), Friend("beto", 0, true, 30), Friend("Caro", 2),
                           Friend("Abel", 0, true), Friend("Dani", 7)},
                          99});
    EXPECT_NE(m.Version(), v);
    auto friends = m.Friends();
    ASSERT_EQ(friends.size(), 3u);
    // They arrived as zoe, beto, Abel, so the model must sort them itself.
    EXPECT_EQ(friends[0].Name, "Abel");
    EXPECT_EQ(friends[1].Name, "beto");
    EXPECT_EQ(friends[2].Name, "zoe");
    EXPECT_EQ(m.ReceivedRequests().size(), 1u);
    EXPECT_EQ(m.SentRequests().size(), 2u); // any other kind counts as sent
    EXPECT_EQ(m.ConnectedCount(), 2);       // counted, not the message's figure
    ASSERT_TRUE(m.Find("ZOE"));
    // The search ignores case but returns the name as it was stored.
    EXPECT_EQ(m.Find("ZOE")->Name, "zoe");
    EXPECT_FALSE(m.Find("Nadie"));
    EXPECT_EQ(FriendsModel::StatusLine(friends[1]), "En línea · nivel 30");
    EXPECT_EQ(FriendsModel::StatusLine(friends[2]), "Desconectado");
    EXPECT_EQ(FriendsModel::StatusLine(m.ReceivedRequests()[0]), "Quiere ser tu amigo");
}

TEST(FriendsModel, MessageLogKeepsItsEnd) {
    FriendsModel m;
    // With an empty sender, the log shows the player's own name, passed as the second argument.
    m.Record(P::FriendMessage{"Ana", "", "hola"}, "Yo");
    ASSERT_EQ(m.Log().size(), 1u);
    EXPECT_EQ(m.Log()[0].Shown, "Yo");
    // Together with the first message that makes 151 entries. The log drops the oldest beyond
    // LogLimit, so the newest, "149", must still be last.
    for (int i = 0; i < 150; ++i) m.Record(P::FriendMessage{"Ana", "Ana", std::to_string(i)}, "Yo");
    EXPECT_EQ(m.Log().size(), FriendsModel::LogLimit);
    EXPECT_EQ(m.Log().back().Text, "149");
    EXPECT_EQ(FriendsModel::DisplayText(P::FriendMessage{"Ana", "Ana", "hola"}, "Yo"), "Ana: hola");
    // The sender "yo" matches the own name "Yo" despite its case, so the text is written from the
    // player's side.
    EXPECT_EQ(FriendsModel::DisplayText(P::FriendMessage{"Ana", "yo", "chau"}, "Yo"), "Vos a Ana: chau");
}

TEST(TrainerModel, CopyTitleAndRequests) {
    TrainerModel m;
    EXPECT_EQ(m.Title(), "Entrenador");
    uint32_t v = m.Version();
    m.Copy(P::TrainerList{"Gorka", {{"Lobo", 3}, {"Oso", 9}}});
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Title(), "Gorka");
    // Only creatures on the current list can be requested: 9 is listed and 4 is not.
    ASSERT_TRUE(m.Request(9));
    EXPECT_EQ(m.Request(9)->Creature, 9);
    EXPECT_FALSE(m.Request(4));
    // A new list replaces the old one completely, so creature 9 is no longer available, and an
    // empty name brings back the default title.
    m.Copy(P::TrainerList{"", {}});
    EXPECT_EQ(m.Title(), "Entrenador");
    EXPECT_FALSE(m.Request(9));
}
