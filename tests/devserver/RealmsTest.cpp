// The development server's realms and gambler, driven in memory: enlisting, rewards and abandoning only beside the
// realm's leader and within the character's own realm, and a gamble that never takes more than the purse holds.
#include <gtest/gtest.h>

#include "devserver/Players.h"

using namespace Morvek::DevServer;
using Morvek::DevServer::Testing::Players;
namespace P = Morvek::Core::Protocol;

namespace {

// Of these FactionRequest codes, Status is the one these tests expect to be answered away from the
// King too; the loops over the other three check that each is refused for the same reason.
constexpr uint8_t Status = 1, Enlist = 2, Reward = 3, Abandon = 4;

class RealmServer : public ::testing::Test {
protected:
    // Timbero's appearance is kept before Drop clears what joining brought, so every test starts
    // with nothing pending and still has the gambler's Id.
    RealmServer() {
        ana = w.Join("Ana"); // born in Corvessa, at the first town's start
        gambler = *w.Npc(ana, "Timbero");
        w.Drop(ana);
    }
    // When no status arrives the result is a default FactionStatus, so a missing answer shows as
    // wrong field values instead of an access to an empty optional.
    P::FactionStatus Ask(uint8_t code) {
        w.Send(ana, P::FactionRequest{code});
        auto status = w.Latest<P::FactionStatus>(ana);
        w.Drop(ana);
        return status.value_or(P::FactionStatus{});
    }
    // A FactionStatus or Gold outranks any text, so a request that is turned down in words but
    // still changes something returns "(answered)" and fails the comparison. Both kinds must be
    // looked up before Drop.
    std::string Refusal(const P::ClientMessage& request) {
        w.game->Handle(ana, request);
        auto line = w.Latest<P::SystemLine>(ana);
        const bool answered = w.Latest<P::FactionStatus>(ana) || w.Latest<P::Gold>(ana);
        w.Drop(ana);
        return answered ? "(answered)" : line ? line->Text : "(nothing)";
    }
    Players w;
    int ana = 0;
    P::CharacterAppear gambler;
};

TEST_F(RealmServer, EnlistsBesideTheKingAndAbandoningLeavesTheCharacterNeutral) {
    auto s = Ask(Status);
    EXPECT_TRUE(s.HasRealm);
    EXPECT_EQ(s.Realm, 1);
    EXPECT_FALSE(s.Enlisted);
    EXPECT_EQ(s.ColourKey, 1);

    s = Ask(Enlist);
    EXPECT_TRUE(s.Enlisted);
    EXPECT_EQ(s.RankName, "Soldado");
    EXPECT_EQ(s.NextStep, "Matá 10 enemigos más para tu próxima recompensa.");
    EXPECT_EQ(Refusal(P::FactionRequest{Enlist}), "Ya estás enlistado.");
    EXPECT_EQ(Refusal(P::FactionRequest{Reward}), "Todavía no mataste suficientes enemigos.");

    s = Ask(Abandon);
    EXPECT_FALSE(s.HasRealm);
    EXPECT_FALSE(s.Enlisted);
    EXPECT_EQ(s.ColourKey, 0);
    // Ana has not moved, so the King is still in reach and the lack of a realm is what gets her
    // refused.
    for (uint8_t code : {Enlist, Reward, Abandon}) EXPECT_EQ(Refusal(P::FactionRequest{code}), "No pertenecés a ningún reino.");
    EXPECT_FALSE(Ask(Status).HasRealm);
}

TEST_F(RealmServer, FarFromTheKingOnlyTheStatusIsAnswered) {
    // Seven steps east of the start, out of the King's reach.
    for (uint16_t i = 1; i <= 7; ++i) w.Send(ana, P::StepRequest{P::Facing{P::Facing::Right}, i});
    // A correction would mean that a step was refused and Ana stands nearer than seven tiles,
    // which would make the distance checks below meaningless.
    ASSERT_FALSE(w.Latest<P::PositionCorrection>(ana));
    w.Drop(ana);
    for (uint8_t code : {Enlist, Reward, Abandon}) EXPECT_EQ(Refusal(P::FactionRequest{code}), "Tenés que estar junto al Rey.");
    EXPECT_TRUE(Ask(Status).HasRealm);
    EXPECT_EQ(Refusal(P::GambleRequest{gambler.Id, 10}), "No hay ningún timbero cerca.");
}

TEST_F(RealmServer, GambleWinsOrLosesTheStakeAndRefusesWhatThePurseCannotCover) {
    EXPECT_EQ(gambler.NpcFlags, 0x20);
    uint32_t gold = 100; // a new character's
    bool won = false, lost = false;
    // The outcome is random, so the loop plays until it has seen both a win and a loss. Three
    // losses in a row take the purse from 100 to 70, 40 and 10, too little for another stake, so
    // one kind of outcome has to be enough.
    for (int i = 0; i < 40 && !(won && lost); ++i) {
        w.Send(ana, P::GambleRequest{gambler.Id, 30});
        auto now = w.Latest<P::Gold>(ana);
        ASSERT_TRUE(now);
        // The break below keeps gold at 30 or more here, so the unsigned subtraction cannot wrap.
        ASSERT_TRUE(now->OnHand == gold + 30 || now->OnHand == gold - 30) << now->OnHand;
        (now->OnHand > gold ? won : lost) = true;
        gold = now->OnHand;
        w.Drop(ana);
        if (gold < 30) break;
    }
    EXPECT_TRUE(won || lost);

    // Each row breaks one rule only. Forty wins would bring the purse to 1300, so gold + 1 stays
    // under the 5000 limit, and the purse never falls below 10, so the stake of 1 is covered.
    const struct { int32_t Npc; uint32_t Amount; const char* Says; } refused[] = {
        {gambler.Id, 0, "El timbero juega de 1 a 5.000 monedas."},
        {gambler.Id, 5001, "El timbero juega de 1 a 5.000 monedas."},
        {gambler.Id, gold + 1, "No tenés tanto oro."},
        {gambler.Id + 1000, 1, "No hay ningún timbero cerca."},
    };
    for (const auto& r : refused) EXPECT_EQ(Refusal(P::GambleRequest{r.Npc, r.Amount}), r.Says) << r.Amount;
}

} // namespace
