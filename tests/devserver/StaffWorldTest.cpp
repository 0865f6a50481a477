// The staff panel's creatures, bots, bosses, world and items on the development server, through the game rules
// directly so the clock is the test's: every request is checked against the sender's rank.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "GameHarness.h"

using namespace Morvek::DevServer;

namespace {

constexpr int Admin = 1, Ana = 2;

GameOptions WithStaff() {
    GameOptions g;
    g.Npcs = 0;
    g.Staff["admin@example.com"] = 6;
    return g;
}

// Puts one staff member and one plain player in a world whose clock moves only when a test calls
// Tick. Tests act as Admin mostly through Ask, and read Ana's queue to see what other players are
// told.
class StaffWorld : public ::testing::Test {
protected:
    StaffWorld() : server(WithStaff()) {
        server.Enter(Admin, "admin@example.com", "Admin");
        server.Enter(Ana, "ana@example.com", "Ana");
        server.Drain(Admin);
        server.Drain(Ana);
    }
    template <class T> void Send(int conn, const T& message) { server.Send(conn, message); }
    // Lets a test keep requests of different kinds in one list. The harness is given the concrete
    // type, so the variant is unpacked here; an empty one sends nothing.
    void SendAny(int conn, const P::ClientMessage& request) {
        std::visit([&](const auto& m) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) server.Send(conn, m);
        }, request.Value());
    }
    // Sends as Admin, empties Admin's queue and keeps the newest message of type T; the rest of
    // the batch is lost. An empty result means that no T was waiting, which is how refusals are
    // checked below. Since the whole queue is searched, an older T left undrained would be
    // mistaken for an answer.
    template <class T> std::optional<T> Ask(const P::ClientMessage& request) {
        SendAny(Admin, request);
        return Testing::GameHarness::Last<T>(server.Drain(Admin));
    }
    // Command 4 is answered with the bots, 8 with the world status and 13 with the bosses. Each of
    // these three helpers asks again, so a test compares fresh snapshots, and each empties Admin's
    // queue on the way.
    std::optional<P::GmBots> BotsNow() {
        Send(Admin, P::GmCommandRequest{4});
        return Testing::GameHarness::Last<P::GmBots>(server.Drain(Admin));
    }
    std::optional<P::WorldStatus> WorldNow() {
        Send(Admin, P::GmCommandRequest{8});
        return Testing::GameHarness::Last<P::WorldStatus>(server.Drain(Admin));
    }
    std::optional<P::GmBosses> BossesNow() {
        Send(Admin, P::GmCommandRequest{13});
        return Testing::GameHarness::Last<P::GmBosses>(server.Drain(Admin));
    }
    // Returns the first bot in the given state, or null when there is none. The pointer leads into
    // the list passed in, so it is good only while that list lives.
    static const P::BotEntry* Find(const P::GmBots& bots, bool exists, bool inWorld) {
        for (const auto& b : bots.Bots)
            if (b.Exists == exists && b.InWorld == inWorld) return &b;
        return nullptr;
    }
    Testing::GameHarness server;
};

} // namespace

TEST_F(StaffWorld, APlayersForgedStaffRequestsAreRefusedAndChangeNothing) {
    // Requests that only read are listed beside those that change something, since both must be
    // refused to a player.
    const std::vector<P::ClientMessage> forged = {
        P::GmCommandRequest{1},         P::GmCommandRequest{4},         P::GmCommandRequest{7},
        P::GmCommandRequest{8},         P::GmCommandRequest{9},         P::GmCommandRequest{10},
        P::GmCommandRequest{11},        P::GmCommandRequest{12},        P::GmCommandRequest{13},
        P::NpcCatalogRequest{},         P::SummonNpcRequest{1, 5},      P::BotActionRequest{10, 1},
        P::BotBattlePlayRequest{true},  P::BossSpawnRequest{0},         P::RestrictServerRequest{true},
        P::BattleServerRequest{true},   P::ItemSearchRequest{"", 0, 0}, P::CreateItemRequest{506, 50},
        P::SpectateCharacterRequest{"Admin"}};
    for (const auto& request : forged) {
        SendAny(Ana, request);
        auto told = server.Drain(Ana);
        // An assert rather than an expect, because told[0] is read next and must exist.
        ASSERT_EQ(told.size(), 1u) << request.Name() << ": only the refusal";
        ASSERT_TRUE(told[0].Is<P::SystemLine>()) << request.Name();
        EXPECT_EQ(told[0].As<P::SystemLine>()->Text, "No tenés permiso para hacer eso.") << request.Name();
    }
    // Admin's queue was emptied in the fixture, so anything a forged request made appear would be
    // waiting here. This has to come before WorldNow, which drains the same queue.
    EXPECT_TRUE(server.Drain(Admin).empty()) << "no creature, bot or boss appeared";
    auto world = WorldNow();
    ASSERT_TRUE(world);
    EXPECT_FALSE(world->Raining);
    EXPECT_FALSE(world->Restricted);
    EXPECT_FALSE(world->Saving);
    auto bots = BotsNow();
    ASSERT_TRUE(bots);
    EXPECT_EQ(bots->InWorld, 0);
    EXPECT_FALSE(bots->BattlePlay);
    auto bosses = BossesNow();
    ASSERT_TRUE(bosses);
    for (const auto& b : bosses->Bosses) EXPECT_FALSE(b.InWorld) << b.Name;
}

TEST_F(StaffWorld, TheRankOffersEverySectionAndSummonedCreaturesAppearAroundTheStaffMember) {
    auto rank = Ask<P::GmRank>(P::GmCommandRequest{1});
    ASSERT_TRUE(rank);
    for (const char* key : {"npcs", "bots", "bosses", "mundo", "items", "personajes"})
        EXPECT_NE(std::find(rank->Sections.begin(), rank->Sections.end(), key), rank->Sections.end()) << key;
    auto catalog = Ask<P::GmNpcCatalog>(P::NpcCatalogRequest{});
    ASSERT_TRUE(catalog);
    ASSERT_FALSE(catalog->Npcs.empty());
    // Whatever stands first in the catalogue will do; the test relies only on its number and name.
    const P::NpcEntry wolf = catalog->Npcs[0];

    Send(Admin, P::SummonNpcRequest{wolf.Number, 3});
    std::vector<P::CharacterAppear> seen;
    // Each message is copied out because the drained list is gone once the loop ends.
    for (const auto& m : server.Drain(Admin))
        if (auto* a = m.As<P::CharacterAppear>()) seen.push_back(*a);
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& a : seen) {
        EXPECT_EQ(a.Name, wolf.Name);
        EXPECT_EQ(a.Kind, 2);
    }
    EXPECT_NE(seen[0].Place.Value, seen[1].Place.Value) << "each on a tile of its own";
    EXPECT_EQ(server.Received<P::CharacterAppear>(Ana).size(), 3u) << "others on the map see them too";

    // Each request has one wrong value beside a good one, a count of 0 or 101 or a creature of 0
    // or 60000, so a creature appearing points to the check that let it through.
    for (auto bad : {P::SummonNpcRequest{wolf.Number, 0}, P::SummonNpcRequest{wolf.Number, 101},
                     P::SummonNpcRequest{0, 1}, P::SummonNpcRequest{60000, 1}}) {
        Send(Admin, bad);
        EXPECT_TRUE(server.Received<P::CharacterAppear>(Admin).empty()) << bad.Creature << " × " << bad.Count;
    }
}

// Walks a bot through its states: not created, created and in the world, reset, then withdrawn but
// still existing. Each step starts from the state the one before it left, so the order matters.
TEST_F(StaffWorld, BotsAreCreatedSummonedWithdrawnAndResetAsTheirStateAllows) {
    auto bots = BotsNow();
    ASSERT_TRUE(bots);
    ASSERT_FALSE(bots->Bots.empty());
    // Fewer created than listed means Find below has a bot to return.
    EXPECT_LT(bots->Created, bots->Bots.size()) << "some bots wait to be created";
    const P::BotEntry* fresh = Find(*bots, false, false);
    ASSERT_NE(fresh, nullptr);
    const uint16_t number = fresh->Number;
    const std::string name = fresh->Name;

    Send(Admin, P::BotActionRequest{number, 2});  // summoning a bot that does not exist yet: stale, refused
    EXPECT_TRUE(server.Received<P::CharacterAppear>(Admin).empty());
    // Action 1 both creates the bot and puts it in the world, so the two counts rise together.
    auto created = Ask<P::GmBots>(P::BotActionRequest{number, 1});
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Created, bots->Created + 1);
    EXPECT_EQ(created->InWorld, 1);

    auto sheet = Ask<P::CharacterSheet>(P::CharacterSheetRequest{name});
    ASSERT_TRUE(sheet) << "a created bot has a sheet";
    EXPECT_TRUE(sheet->Online);
    // Gives the reset something to undo; without it, level 1 afterwards would say nothing about
    // this bot.
    Send(Admin, P::GiveExperienceRequest{name, 100000});
    Send(Admin, P::GmCommandRequest{12});
    // BotsNow takes the newest list in the queue, so an earlier one cannot be mistaken for the
    // state after the reset.
    auto reset = BotsNow();
    ASSERT_TRUE(reset);
    for (const auto& b : reset->Bots) EXPECT_EQ(b.Level, 1) << b.Name;
    EXPECT_EQ(reset->InWorld, 1) << "a bot in the world comes back newborn";

    // The bot created above is already in the world, so this has to be one that existed from the
    // start.
    auto summoned = Find(*reset, true, false);
    ASSERT_NE(summoned, nullptr);
    // Action 2 brings in a bot that already exists: one in the world becomes two, and the created
    // count stays as it was.
    auto two = Ask<P::GmBots>(P::BotActionRequest{summoned->Number, 2});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->InWorld, 2);
    auto none = Ask<P::GmBots>(P::GmCommandRequest{7});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->InWorld, 0);
    EXPECT_EQ(none->Created, created->Created) << "withdrawn bots still exist";

    auto battle = Ask<P::GmBots>(P::BotBattlePlayRequest{true});
    ASSERT_TRUE(battle);
    EXPECT_TRUE(battle->BattlePlay);
}

TEST_F(StaffWorld, ABossAppearsAtOnceIsWithdrawnAndComesBackInItsCycle) {
    auto bosses = BossesNow();
    ASSERT_TRUE(bosses);
    ASSERT_FALSE(bosses->Bosses.empty());
    EXPECT_GT(bosses->Bosses[0].RespawnMs, 0u);
    auto spawned = Ask<P::GmBosses>(P::BossSpawnRequest{0});
    ASSERT_TRUE(spawned);
    EXPECT_TRUE(spawned->Bosses[0].InWorld);
    EXPECT_FALSE(server.Received<P::SystemLine>(Ana).empty()) << "everyone is told";
    auto withdrawn = Ask<P::GmBosses>(P::BossWithdrawRequest{0});
    ASSERT_TRUE(withdrawn);
    EXPECT_FALSE(withdrawn->Bosses[0].InWorld);
    // With no time left to wait, the tick below would not test the cycle.
    ASSERT_GT(withdrawn->Bosses[0].RespawnMs, 0u);
    // RespawnMs is the wait still left; one second more carries the clock past it.
    server.game->Tick(withdrawn->Bosses[0].RespawnMs + 1000);
    auto back = BossesNow();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Bosses[0].InWorld);
    // An unknown boss number is still answered with the list, and that list has not grown.
    auto unknown = Ask<P::GmBosses>(P::BossSpawnRequest{999});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Bosses.size(), bosses->Bosses.size());
}

TEST_F(StaffWorld, SavingRainAndTheBattleServerShowInTheWorldStatus) {
    auto world = WorldNow();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->PlayersOnline, 2);
    // The save stays in progress until the clock moves, so this answer shows it running and the
    // tick below lets it finish.
    auto saving = Ask<P::WorldStatus>(P::GmCommandRequest{9});
    ASSERT_TRUE(saving);
    EXPECT_TRUE(saving->Saving);
    server.game->Tick(60 * 1000);
    auto saved = WorldNow();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->Saving);
    // The age is 0 after a tick to 60000 ms, so it counts from when the save finished, not from
    // when it was asked for.
    EXPECT_EQ(saved->LastSaveAgoSeconds, 0u);
    EXPECT_GT(saved->NextSaveInSeconds, 0u);

    // Command 10 is a switch: the first one starts the rain and the same command sent again stops
    // it.
    auto rain = Ask<P::WorldStatus>(P::GmCommandRequest{10});
    ASSERT_TRUE(rain);
    EXPECT_TRUE(rain->Raining);
    auto weather = server.Received<P::Weather>(Ana);
    ASSERT_EQ(weather.size(), 1u);
    EXPECT_GT(weather[0].Rain, 0);
    auto dry = Ask<P::WorldStatus>(P::GmCommandRequest{10});
    ASSERT_TRUE(dry);
    EXPECT_FALSE(dry->Raining);
    // Received removes what it returns; otherwise at(0) would still be the rainy message checked
    // above.
    EXPECT_EQ(server.Received<P::Weather>(Ana).at(0).Rain, 0);

    auto battle = Ask<P::WorldStatus>(P::BattleServerRequest{true});
    ASSERT_TRUE(battle);
    EXPECT_TRUE(battle->BattleServer);
}

TEST_F(StaffWorld, ARestrictedServerSendsPlayersAwayAndLetsOnlyTheStaffIn) {
    auto restricted = Ask<P::WorldStatus>(P::RestrictServerRequest{true});
    ASSERT_TRUE(restricted);
    EXPECT_TRUE(restricted->Restricted);
    // Two were online, so one left means that Ana was sent away and the staff member stayed.
    EXPECT_EQ(restricted->PlayersOnline, 1);
    EXPECT_FALSE(server.Received<P::KickNotice>(Ana).empty());

    auto list = Testing::GameHarness::Last<P::CharacterList>(server.SignIn(3, "bruno@example.com", true));
    ASSERT_TRUE(list && !list->Cities.empty());
    // The city comes from the server's own list, so an unknown city cannot be the cause of the
    // refusal. Signing in still works under the restriction; it is entering the world that is
    // refused.
    Send(3, P::CreateCharacterRequest{"Bruno", 1, 2, 1, 3, 1, list->Cities[0].Name, {}});
    auto refused = server.Drain(3);
    EXPECT_FALSE(Testing::GameHarness::Last<P::EnterWorld>(refused));
    auto notice = Testing::GameHarness::Last<P::ErrorNotice>(refused);
    ASSERT_TRUE(notice);
    // Checks the wording so that a refusal for some other reason does not pass as this one.
    EXPECT_NE(notice->Text.find("restringido"), std::string::npos) << notice->Text;

    auto open = Ask<P::WorldStatus>(P::RestrictServerRequest{false});
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->Restricted);
}

TEST_F(StaffWorld, ItemsAreFoundByPagesAndGivenIntoTheStaffMembersBag) {
    auto all = Ask<P::ItemSearchPage>(P::ItemSearchRequest{"", 0, 0});
    ASSERT_TRUE(all);
    // Total counts the matches on all pages, while Items holds only the page asked for.
    EXPECT_GT(all->Total, int32_t(all->Items.size())) << "more than one page";
    auto last = Ask<P::ItemSearchPage>(P::ItemSearchRequest{"", 0, 99});
    ASSERT_TRUE(last);
    // Pages count from zero, and a page past the end gives the last one: with 5 pages, asking for
    // 99 returns page 4.
    EXPECT_EQ(last->Page, last->Pages - 1);
    auto potions = Ask<P::ItemSearchPage>(P::ItemSearchRequest{"poción", 0, 0});
    ASSERT_TRUE(potions);
    ASSERT_EQ(potions->Total, 2);
    const uint16_t red = potions->Items[0].Number;

    auto bag = Ask<P::Inventory>(P::CreateItemRequest{red, 250});
    ASSERT_TRUE(bag);
    // The units may be spread over several slots, so they are added up; the bag may have held some
    // already, hence at least 250 and not exactly.
    int units = 0;
    for (const auto& slot : bag->Slots)
        if (slot.ItemId == red) units += slot.Amount;
    EXPECT_GE(units, 250);
    // Two bad counts with a good item, then a bad item with a good count. The earlier Ask emptied
    // the queue, so the bag it received cannot be taken for an answer here.
    for (auto bad : {P::CreateItemRequest{red, 0}, P::CreateItemRequest{red, 10001}, P::CreateItemRequest{1, 1}})
        EXPECT_FALSE(Ask<P::Inventory>(bad)) << bad.Item << " × " << bad.Count;
}

TEST_F(StaffWorld, SpectatingFollowsAnOnlineCharacterUntilStopped) {
    auto watching = Ask<P::SpectateState>(P::SpectateCharacterRequest{"Ana"});
    ASSERT_TRUE(watching);
    EXPECT_EQ(watching->Name, "Ana");
    EXPECT_NE(watching->Id, 0);
    auto stopped = Ask<P::SpectateState>(P::SpectateStopRequest{});
    ASSERT_TRUE(stopped);
    // An Id of 0 means that nobody is being watched.
    EXPECT_EQ(stopped->Id, 0);
    // A name that is not online brings no state at all, unlike stopping, which is answered with an
    // empty one.
    EXPECT_FALSE(Ask<P::SpectateState>(P::SpectateCharacterRequest{"Nadie"}));
    EXPECT_TRUE(Ask<P::SpectateState>(P::GmCommandRequest{11})) << "Ana is online to be watched";
}

// Goes through the whole catalogue, so a creature that can be summoned but not killed fails under
// its own name.
TEST_F(StaffWorld, EverySummonedCreatureCanBeFoughtAndStruckDownAndStaysGone) {
    auto catalog = Ask<P::GmNpcCatalog>(P::NpcCatalogRequest{});
    ASSERT_TRUE(catalog);
    for (const P::NpcEntry& npc : catalog->Npcs) {
        Send(Admin, P::SummonNpcRequest{npc.Number, 1});
        auto appeared = server.Received<P::CharacterAppear>(Admin);
        ASSERT_EQ(appeared.size(), 1u) << npc.Name;
        // The chat command carries no target, so looking at the creature's tile has to come first.
        Send(Admin, P::LookRequest{appeared[0].Place});
        Send(Admin, P::ChatRequest{"/mata"});
        bool gone = false;
        // Matches the Id, since the removal of some other character would not count.
        for (const auto& m : server.Drain(Admin))
            if (auto* r = m.As<P::CharacterRemove>()) gone = gone || r->Id == appeared[0].Id;
        EXPECT_TRUE(gone) << npc.Name << " could not be struck down";
    }
    server.game->Tick(20 * 60 * 1000);  // long past a respawn, before the bosses come back
    EXPECT_TRUE(server.Received<P::CharacterAppear>(Admin).empty()) << "a summoned creature does not come back";
}
