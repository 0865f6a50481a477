// Rules the development server enforces as a real server would: the walking pace it announced, and the staff's
// go to and bring across maps and the answers to staff requests it refuses.
#include <gtest/gtest.h>

#include "Core/Protocol/Codes.h"
#include "Players.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;
namespace P = Morvek::Core::Protocol;

namespace {

P::Facing Heading(uint8_t h) { return P::Facing{h}; }

// The answers to the steps just sent: acknowledged and corrected.
std::pair<int, int> Answers(const std::deque<P::ServerMessage>& got) {
    return {int(All<P::StepAck>(got).size()), int(All<P::PositionCorrection>(got).size())};
}

GameOptions Paced() {
    GameOptions o = Players::Empty();
    o.WalkIntervalMs = 220;
    return o;
}

} // namespace

TEST(DevServerRules, StepsFasterThanTheAnnouncedWalkAreCorrected) {
    Players p(Paced());
    const Joined ana = JoinAs(p, "Ana");
    uint64_t now = 10000;
    p.game->Tick(now);
    p.Drop(ana.Conn);
    // Thirty steps written at once: a few pass on what standing saved up, the rest go back.
    uint16_t seq = 0;
    for (int i = 0; i < 30; ++i) p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Right), ++seq});
    auto [acked, corrected] = Answers(p.TakeAll(ana.Conn));
    EXPECT_LE(acked, 3);
    EXPECT_EQ(acked + corrected, 30);
    auto where = [&] {
        p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Up), ++seq});  // refused too: it tells where she is
        auto fix = p.Latest<P::PositionCorrection>(ana.Conn);
        p.Drop(ana.Conn);
        return fix ? int(fix->Place.X()) : 0;
    };
    EXPECT_LE(where(), 50 + 3);

    // Walking at the pace, early and late by network jitter (two steps even in one burst), is never corrected.
    const int gaps[] = {220, 160, 280, 200, 240, 440, 0, 220, 180, 260, 150, 290, 220, 220, 100, 340, 220, 230, 210};
    for (int round = 0; round < 3; ++round)
        for (int gap : gaps) {
            p.game->Tick(now += uint64_t(gap) + 1000 * (gap == gaps[0] && round == 0));
            p.Send(ana.Conn, P::StepRequest{Heading(round % 2 ? P::Facing::Left : P::Facing::Right), ++seq});
            auto [ok, fixed] = Answers(p.TakeAll(ana.Conn));
            EXPECT_EQ(ok, 1) << "round " << round << ", gap " << gap;
            EXPECT_EQ(fixed, 0) << "round " << round << ", gap " << gap;
        }
}

// Pushing against someone in the way moves nobody, so it spends none of the walk: the next real steps are not
// corrected for the pushes before them.
TEST(DevServerRules, StepsThatMoveNobodySpendNoWalkingTime) {
    Players p(Paced());
    const Joined ana = JoinAs(p, "Ana");
    const Joined bea = JoinAs(p, "Bea");
    uint64_t now = 10000;
    p.game->Tick(now);
    p.Send(bea.Conn, P::StepRequest{Heading(P::Facing::Right), 1});  // Bea stands right of Ana
    ASSERT_EQ(Answers(p.TakeAll(bea.Conn)).first, 1);
    p.Drop(ana.Conn);
    uint16_t seq = 0;
    for (int i = 0; i < 40; ++i) {  // a frame's worth apart, for over a second
        p.game->Tick(now += 33);
        p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Right), ++seq});
        EXPECT_EQ(Answers(p.TakeAll(ana.Conn)), std::make_pair(0, 1)) << i;
    }
    for (int i = 0; i < 3; ++i) {  // then up, bunched as a late frame sends them
        p.game->Tick(now += 100);
        p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Up), ++seq});
        EXPECT_EQ(Answers(p.TakeAll(ana.Conn)), std::make_pair(1, 0)) << i;
    }
}

// Vera is staff, Ana a player; both in the world at the first city's start.
class StaffAndPlayer : public ::testing::Test {
protected:
    static GameOptions Options() {
        GameOptions o = Players::Empty();
        o.Staff["vera@example.com"] = 6;
        return o;
    }
    Players p{Options()};
    const Joined vera = JoinAs(p, "Vera");
    const Joined ana = JoinAs(p, "Ana");
};

TEST_F(StaffAndPlayer, GoToAndBringAcrossMapsMoveTheClientWithAMapTransfer) {
    const P::Pos start = P::PackedMapPos::Make(1, 50, 55);
    auto near = [](P::Pos a, P::Pos b) {
        return a.Map() == b.Map() && std::max(std::abs(a.X() - b.X()), std::abs(a.Y() - b.Y())) == 1;
    };

    p.Send(vera.Conn, P::WarpRequest{P::PackedMapPos::Make(2, 30, 30)});
    ASSERT_EQ(p.Latest<P::MapTransfer>(vera.Conn)->Place.Map(), 2);
    p.Drop(vera.Conn);
    p.Send(vera.Conn, P::GotoCharacterRequest{"Ana"});
    auto went = p.Latest<P::MapTransfer>(vera.Conn);
    ASSERT_TRUE(went) << "going to a character on another map is a map transfer";
    EXPECT_TRUE(near(went->Place, start)) << "beside Ana, not on her";
    EXPECT_TRUE(p.Player(vera.Conn, "Ana")) << "Vera's client is shown Ana's map";
    p.Drop(ana.Conn);

    p.Send(vera.Conn, P::WarpRequest{P::PackedMapPos::Make(2, 30, 30)});
    p.Drop(vera.Conn);
    p.Send(vera.Conn, P::BringCharacterRequest{"Ana"});
    auto brought = p.Latest<P::MapTransfer>(ana.Conn);
    ASSERT_TRUE(brought) << "the one brought across maps gets the map transfer";
    EXPECT_TRUE(near(brought->Place, P::PackedMapPos::Make(2, 30, 30)));
    auto seen = p.Player(vera.Conn, "Ana");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Place, brought->Place);

    p.Drop(vera.Conn);
    p.Send(vera.Conn, P::GotoCharacterRequest{"Nadie"});
    EXPECT_TRUE(SaysLine(p.TakeAll(vera.Conn), "Nadie no está en línea."));
}

TEST_F(StaffAndPlayer, RefusedStaffRequestsAreAnsweredWithTheReason) {
    p.Drop(ana.Conn);

    // Every staff request from a player is refused, and said so.
    const P::ClientMessage forged[] = {
        P::GmCommandRequest{1},           P::NpcCatalogRequest{},          P::SummonNpcRequest{1, 1},
        P::BotActionRequest{1, 2},        P::BotBattlePlayRequest{true},  P::BossSpawnRequest{0},
        P::BossWithdrawRequest{0},        P::RestrictServerRequest{true}, P::BattleServerRequest{true},
        P::ItemSearchRequest{"", 0, 0},   P::CreateItemRequest{506, 1},   P::CharacterSearchRequest{"", "", 0, 0, 0, 0, 0},
        P::CharacterSheetRequest{"Ana"},  P::GotoCharacterRequest{"Vera"}, P::BringCharacterRequest{"Vera"},
        P::GiveExperienceRequest{"Ana", 10}, P::SetGoldRequest{"Ana", 1000}, P::SaveSkillsRequest{"Ana", {}},
        P::JailRequest{"Vera", 5, "x"},   P::SpectateCharacterRequest{"Vera"}, P::WarpRequest{P::PackedMapPos::Make(1, 40, 40)},
    };
    for (const auto& m : forged) {
        p.game->Handle(ana.Conn, m);
        auto got = p.TakeAll(ana.Conn);
        EXPECT_TRUE(SaysLine(got, "No tenés permiso para hacer eso.")) << m.Name();
        EXPECT_EQ(got.size(), 1u) << m.Name() << ": nothing else";
    }

    // The gold a staff member sets runs from 0 to 200.000.000; beyond it the reason comes back and nothing changes.
    p.Drop(vera.Conn);
    p.Send(vera.Conn, P::SetGoldRequest{"Ana", 200000001});
    auto refused = p.TakeAll(vera.Conn);
    EXPECT_TRUE(SaysLine(refused, "El oro va de 0 a 200.000.000 monedas."));
    EXPECT_TRUE(All<P::CharacterSheet>(refused).empty());
    p.Send(vera.Conn, P::SetGoldRequest{"Ana", -1});
    EXPECT_TRUE(SaysLine(p.TakeAll(vera.Conn), "El oro va de 0 a 200.000.000 monedas."));
    for (int64_t gold : {int64_t(200000000), int64_t(0)}) {
        p.Send(vera.Conn, P::SetGoldRequest{"Ana", gold});
        auto sheet = p.Latest<P::CharacterSheet>(vera.Conn);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Gold, uint32_t(gold));
        EXPECT_EQ(p.Latest<P::Gold>(ana.Conn)->OnHand, uint32_t(gold));
        p.Drop(vera.Conn);
    }
    // The other edits and the jail say why they were refused too.
    const std::pair<P::ClientMessage, std::string> cases[] = {
        {P::GiveExperienceRequest{"Ana", 0}, "La experiencia va de 1 a 2.000.000.000 puntos."},
        {P::SaveSkillsRequest{"Ana", {1, 2}}, "Cada una de las 20 habilidades va de 0 a 100."},
        {P::JailRequest{"Ana", 61, "demasiado"}, "La condena va de 1 a 60 minutos."},
        {P::JailRequest{"Ana", 5, "  "}, "La condena necesita un motivo."},
        {P::CharacterSheetRequest{"Nadie"}, "No hay ningún personaje llamado Nadie."},
    };
    for (const auto& [m, why] : cases) {
        p.game->Handle(vera.Conn, m);
        EXPECT_TRUE(SaysLine(p.TakeAll(vera.Conn), why)) << m.Name();
    }
}
