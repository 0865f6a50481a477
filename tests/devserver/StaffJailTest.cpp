// Jail and staff ranks on the development server, through the game rules directly so the clock is the test's:
// a prisoner is put in the cell and kept there while the sentence runs in game time, and each rank is answered
// only for what it may use.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "GameHarness.h"

using namespace Morvek::DevServer;
using Testing::GameHarness;

namespace {

// Connection numbers the harness knows the two clients by; each Send, Drain and Received names one
// of them.
constexpr int Admin = 1, Ana = 2;

// Ranks reuses this fixture with other ranks, while TEST_F needs a constructor without arguments,
// hence the default rank of 7. The drains at the end throw away what entering the world sent, so a
// test sees only the messages its own requests cause.
struct Jail : ::testing::Test {
    explicit Jail(uint8_t rank = 7) : server(Options(rank)) {
        server.Enter(Admin, "admin@example.com", "Admin");
        server.Enter(Ana, "ana@example.com", "Ana");
        server.Drain(Admin);
        server.Drain(Ana);
    }
    // Static because it runs while the server member is still being built. Staff is keyed by the
    // account's e-mail, not by the character's name, so the key must match the one Admin enters
    // with.
    static GameOptions Options(uint8_t rank) {
        GameOptions g;
        g.Npcs = 0;
        g.Staff["admin@example.com"] = rank;
        return g;
    }
    // Reads through the Admin connection and empties its queue, so anything a test still wants
    // from that queue must be taken before. A missing sheet fails the test but returns an empty
    // one, so the remaining checks still run.
    P::CharacterSheet SheetOf(const std::string& name) {
        server.Send(Admin, P::CharacterSheetRequest{name});
        auto sheet = GameHarness::Last<P::CharacterSheet>(server.Drain(Admin));
        EXPECT_TRUE(sheet) << name;
        return sheet.value_or(P::CharacterSheet{});
    }
    // The argument is a moment on the game clock, not a step: 1000 followed by 2000 moves the game
    // on by one second.
    void At(uint64_t ms) { server.game->Tick(ms); }
    GameHarness server;
};

// Counts tiles as the larger of the two axis differences: (10,10) to (13,11) is 3. Another map
// gives 1000, which passes every "away from" check and fails every "still there" check below.
int Distance(const P::CharacterSheet& a, const P::CharacterSheet& b) {
    if (a.Map != b.Map) return 1000;
    return std::max(std::abs(int(a.X) - int(b.X)), std::abs(int(a.Y) - int(b.Y)));
}

} // namespace

// The sentence is one minute given at 1000 ms, so it ends at 61000. The later moments fall just
// after the start, halfway through and one second past the end.
TEST_F(Jail, TheOnlinePrisonerIsPutInTheCellKeptThereAndFreedWhenTheSentenceIsServed) {
    const P::CharacterSheet before = SheetOf("Ana");
    At(1000);
    server.Send(Admin, P::JailRequest{"Ana", 1, "insultos"});
    // Drain empties the queue, so the batch is kept and searched for three kinds of message.
    auto told = server.Drain(Ana);
    auto moved = GameHarness::Last<P::MapTransfer>(told);
    ASSERT_TRUE(moved) << "the prisoner goes at once";
    auto clock = GameHarness::Last<P::JailTime>(told);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->Seconds, 60u);
    auto line = GameHarness::Last<P::SystemLine>(told);
    ASSERT_TRUE(line);
    EXPECT_NE(line->Text.find("insultos"), std::string::npos) << line->Text;
    const P::CharacterSheet cell = SheetOf("Ana");
    EXPECT_GT(Distance(before, cell), 3) << "the cell is away from where she stood";

    // Walking out is refused, whatever the way; inside the cell she may move.
    uint16_t sequence = 1;
    // Three steps each way would trace a square back to the start if nothing stopped her, so the
    // distance alone would prove little. The correction below shows that a step was refused.
    for (uint8_t heading : {P::Facing::Up, P::Facing::Left, P::Facing::Down, P::Facing::Right})
        for (int i = 0; i < 3; ++i) server.Send(Ana, P::StepRequest{P::Facing{heading}, sequence++});
    EXPECT_FALSE(server.Received<P::PositionCorrection>(Ana).empty());
    EXPECT_LE(Distance(cell, SheetOf("Ana")), 1);

    // Brought out by staff, she is back in the cell at the next turn.
    server.Send(Admin, P::BringCharacterRequest{"Ana"});
    // No tick has run since she was brought out, so she is still outside; the next tick returns
    // her.
    EXPECT_GT(Distance(cell, SheetOf("Ana")), 3);
    At(2000);
    EXPECT_LE(Distance(cell, SheetOf("Ana")), 1);

    // Half the sentence is left, 61000 - 31000 = 30000 ms, and half a minute reads as 1.
    At(31000);
    EXPECT_EQ(SheetOf("Ana").JailTime, 1) << "minutes left, rounded up";
    // Clears earlier clock messages, so the JailTime found next belongs to the release.
    server.Drain(Ana);
    At(62000);
    auto freed = server.Drain(Ana);
    auto clear = GameHarness::Last<P::JailTime>(freed);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->Seconds, 0u);
    EXPECT_TRUE(GameHarness::Last<P::MapTransfer>(freed));
    const P::CharacterSheet after = SheetOf("Ana");
    EXPECT_EQ(after.JailTime, 0);
    EXPECT_GT(Distance(cell, after), 3);
    EXPECT_FALSE(after.Penalty);
    bool kept = false;
    for (const auto& section : after.Sections)
        for (const auto& entry : section.Entries) kept = kept || entry.Value.find("insultos") != std::string::npos;
    EXPECT_TRUE(kept) << "the sentence stays among her penalties";
}

TEST_F(Jail, AnOfflinePrisonersSentenceRunsOnlyOnceInTheWorld) {
    server.Send(Ana, P::QuitRequest{true});
    server.Drain(Ana);
    server.Send(Admin, P::JailRequest{"Ana", 2, "fuera de juego"});
    At(10 * 60 * 1000);
    EXPECT_EQ(SheetOf("Ana").JailTime, 2) << "nothing runs while she is away";

    server.Send(Ana, P::PlayRequest{0});
    At(10 * 60 * 1000 + 100);
    auto entered = server.Drain(Ana);
    auto clock = GameHarness::Last<P::JailTime>(entered);
    ASSERT_TRUE(clock) << "she is told the time as she comes in";
    EXPECT_EQ(clock->Seconds, 120u);
    // About 60 of the 120 seconds have been served since she came in, and the little under a
    // minute left reads as 1.
    At(11 * 60 * 1000 + 200);
    EXPECT_EQ(SheetOf("Ana").JailTime, 1);
}

namespace {

// Sections is compared whole with the server's answer, so its order matters too.
struct RankCase {
    uint8_t Rank;
    const char* Name;
    std::vector<std::string> Sections;
    bool Edit;
};

class Ranks : public Jail, public ::testing::WithParamInterface<RankCase> {
public:
    // GetParam is static in googletest, so it can be called before the bases are constructed.
    Ranks() : Jail(GetParam().Rank) {}
};

bool Has(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

} // namespace

TEST_P(Ranks, EachRankIsOfferedItsSectionsAndRefusedTheRest) {
    const RankCase& c = GetParam();
    server.Send(Admin, P::GmCommandRequest{1});
    auto rank = GameHarness::Last<P::GmRank>(server.Drain(Admin));
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->RankName, c.Name);
    EXPECT_EQ(rank->Sections, c.Sections);
    EXPECT_EQ(rank->CanEdit, c.Edit);

    // One request of each section and the edits: answered exactly when the rank allows it.
    struct Probe {
        std::string Section;
        P::ClientMessage Request;
    };
    const std::vector<Probe> probes = {
        {"npcs", P::NpcCatalogRequest{}},          {"bots", P::GmCommandRequest{4}},
        {"bosses", P::GmCommandRequest{13}},       {"mundo", P::GmCommandRequest{8}},
        {"items", P::ItemSearchRequest{"", 0, 0}}, {"personajes", P::CharacterSearchRequest{"", "", 0, 0, 0, 0, 0}},
        {"edit", P::SetGoldRequest{"Ana", 777}},
    };
    for (const Probe& probe : probes) {
        // Send is given the concrete message type, so the variant is unpacked first and its empty
        // alternative skipped.
        std::visit([&](const auto& m) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, std::monostate>) server.Send(Admin, m);
        }, probe.Request.Value());
        const auto answer = server.Drain(Admin);
        const bool allowed = probe.Section == "edit" ? c.Edit : Has(c.Sections, probe.Section);
        auto refusal = GameHarness::Last<P::SystemLine>(answer);
        EXPECT_EQ(!refusal, allowed) << probe.Section;
        // The check above would let a refusal pass unseen if data came with it; this one demands
        // that the refusal is the whole answer.
        EXPECT_EQ(answer.size() == 1 && refusal.has_value(), !allowed) << probe.Section << ": only the refusal";
    }
    EXPECT_EQ(SheetOf("Ana").Gold == 777, c.Edit) << "a refused edit changes nothing";
}

// Tests are named by rank number because googletest takes only ASCII letters, digits and
// underscores there, which "Semidiós" would break.
INSTANTIATE_TEST_SUITE_P(
    DevServer, Ranks,
    ::testing::Values(RankCase{4, "Consejero", {"personajes"}, false},
                      RankCase{5, "Semidiós", {"npcs", "items", "personajes"}, false},
                      RankCase{7, "Administrador", {"npcs", "bots", "bosses", "mundo", "items", "personajes"}, true}),
    [](const auto& info) { return std::to_string(info.param.Rank); });
