// What a player asks the development server for themself: the spell book read and ordered, resting, pets
// tamed, called and released only by their owner, and the ghost's return home.
#include <gtest/gtest.h>

#include <map>

#include "Core/Protocol/Codes.h"
#include "Players.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;
namespace P = Morvek::Core::Protocol;

namespace {

constexpr uint8_t Tame = 11;
P::Facing Heading(uint8_t h) { return P::Facing{h}; }


// Ana on the staff, so she can summon a wolf (number 4 of the staff catalogue) right where she faces.
struct WithWolf {
    Players p;
    Joined ana;
    P::CharacterAppear wolf;
    explicit WithWolf(uint32_t reviveMs = 8000) : p(Options(reviveMs)) {
        ana = JoinAs(p, "Ana");
        p.Send(ana.Conn, P::SummonNpcRequest{4, 1});
        if (auto w = p.Npc(ana.Conn, "Lobo")) wolf = *w;
        p.Drop(ana.Conn);
    }
    static GameOptions Options(uint32_t reviveMs) {
        GameOptions o = Players::Empty();
        o.Staff["ana@example.com"] = 6;
        o.ReviveMs = reviveMs;
        return o;
    }
    // Strikes the wolf once and lets it fight back until `done` holds for what Ana got; the time reached.
    uint64_t FightUntil(uint64_t now, const std::function<bool(const std::deque<P::ServerMessage>&)>& done) {
        p.Send(ana.Conn, P::AttackRequest{});
        for (uint64_t end = now + 600000; now < end;) {
            p.game->Tick(now += 100);
            if (done(p.TakeAll(ana.Conn))) break;
        }
        return now;
    }
    // Tames the wolf, trying again while the attempt fails; the pet list that came with it.
    std::optional<P::Pets> TameWolf() {
        for (int i = 0; i < 50; ++i) {
            p.Send(ana.Conn, P::WorkRequest{Tame, wolf.Place, 0});
            auto got = p.TakeAll(ana.Conn);
            if (SaysLine(got, "Domaste a Lobo.")) {
                auto lists = All<P::Pets>(got);
                return lists.empty() ? P::Pets{} : lists.back();
            }
        }
        return std::nullopt;
    }
};

} // namespace

TEST(DevServerPlayer, TheSpellBookIsDescribedAndReorderedAndCastsFollowTheNewOrder) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    auto dummy = p.Npc(ana.Conn, "Muñeco de práctica");
    ASSERT_TRUE(dummy);
    p.Drop(ana.Conn);

    p.Send(ana.Conn, P::SpellInfoRequest{3});
    auto info = p.TakeAll(ana.Conn);
    EXPECT_TRUE(SaysLine(info, "Nombre: Bola de fuego"));
    EXPECT_TRUE(SaysLine(info, "Maná necesario: 20"));
    for (uint8_t empty : {0, 10, 35, 36}) {
        p.Send(ana.Conn, P::SpellInfoRequest{empty});
        EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "No hay ningún hechizo en ese lugar.")) << int(empty);
    }

    // The first slot moved down swaps with the second; the book's ends do not move.
    p.Send(ana.Conn, P::SpellMoveRequest{1, false});
    auto book = p.Wait<P::SpellList>(ana.Conn);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Slots.size(), 35u);
    EXPECT_EQ(book->Slots[0].Spell, 2);
    EXPECT_EQ(book->Slots[0].Name, "Curar heridas");
    EXPECT_EQ(book->Slots[1].Spell, 1);
    EXPECT_EQ(book->Count, 5);
    // Each spell carries its own picture of the pack (spell n at graphic 569 + n), and moves with it.
    EXPECT_EQ(book->Slots[0].Icon, 571u);
    EXPECT_EQ(book->Slots[1].Icon, 570u);
    for (auto edge : {P::SpellMoveRequest{1, true}, P::SpellMoveRequest{35, false}, P::SpellMoveRequest{0, false}}) {
        p.Send(ana.Conn, edge);
        EXPECT_FALSE(p.Wait<P::SpellList>(ana.Conn)) << int(edge.Slot);
    }
    p.Send(ana.Conn, P::SpellInfoRequest{2});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "Nombre: Dardo mágico"));

    // A cast names its slot: the dart is in the second slot now, no longer in the first.
    p.Send(ana.Conn, P::SpellRequest{1, 1, dummy->Place, 0});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "No conocés ese hechizo."));
    p.Send(ana.Conn, P::SpellRequest{2, 1, dummy->Place, 0});
    auto cast = p.Wait<P::CastResult>(ana.Conn);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->Code, 1);
}

TEST(DevServerPlayer, APetIsTamedCalledAndReleasedOnlyByItsOwnerAndRestingHealsUntilWhole) {
    WithWolf w;
    ASSERT_NE(w.wolf.Id, 0);
    Players& p = w.p;
    const Joined bruno = JoinAs(p, "Bruno");
    p.Drop(bruno.Conn);

    // Unhurt, there is nothing to rest for; the dummy and a tile without a creature cannot be tamed.
    p.Send(w.ana.Conn, P::RestRequest{});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "No estás cansado."));
    p.Send(w.ana.Conn, P::WorkRequest{Tame, P::PackedMapPos::Make(1, 50, 57), 0});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "No podés domar a Muñeco de práctica."));
    p.Send(w.ana.Conn, P::WorkRequest{Tame, P::PackedMapPos::Make(1, 51, 55), 0});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "Ahí no hay ninguna criatura."));

    // The wolf fights back until Ana is hurt; tamed, it stops and is hers.
    int32_t hurt = 0, maxHp = 0;
    uint64_t now = w.FightUntil(0, [&](const auto& got) {
        for (const auto& st : All<P::Stats>(got))
            if (st.Hp < st.MaxHp) hurt = st.Hp, maxHp = st.MaxHp;
        return hurt > 0;
    });
    ASSERT_GT(hurt, 0);
    auto pets = w.TameWolf();
    ASSERT_TRUE(pets);
    ASSERT_EQ(pets->Entries.size(), 1u);
    EXPECT_EQ(pets->Entries[0].Id, w.wolf.Id);
    EXPECT_EQ(pets->Entries[0].Name, "Lobo");
    EXPECT_GT(pets->Entries[0].HealthPercent, 0);

    // Someone else's pet: Bruno can neither tame, call nor release it.
    p.Send(bruno.Conn, P::WorkRequest{Tame, w.wolf.Place, 0});
    p.Send(bruno.Conn, P::PetCallRequest{w.wolf.Id});
    p.Send(bruno.Conn, P::PetReleaseRequest{w.wolf.Id});
    auto refused = p.TakeAll(bruno.Conn);
    EXPECT_TRUE(SaysLine(refused, "Lobo ya tiene dueño."));
    EXPECT_EQ(All<P::SystemLine>(refused).size(), 3u);
    EXPECT_TRUE(SaysLine(refused, "No es tu mascota."));
    EXPECT_TRUE(All<P::Pets>(refused).empty());

    // Resting heals a tenth a second until whole, and the pet no longer fights.
    p.Send(w.ana.Conn, P::RestRequest{});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "Te acomodás y comenzás a descansar."));
    std::vector<int> hp;
    bool whole = false;
    for (uint64_t end = now + 60000; now < end && !whole;) {
        p.game->Tick(now += 100);
        auto got = p.TakeAll(w.ana.Conn);
        for (const auto& st : All<P::Stats>(got)) hp.push_back(st.Hp);
        whole = SaysLine(got, "Terminaste de descansar.");
    }
    ASSERT_TRUE(whole);
    ASSERT_GE(hp.size(), 1u);
    EXPECT_TRUE(std::is_sorted(hp.begin(), hp.end()));
    EXPECT_EQ(hp.back(), maxHp);

    // Ana walks off; called, the wolf comes to a tile beside her, as everyone sees.
    p.Send(w.ana.Conn, P::StepRequest{Heading(P::Facing::Up), 1});
    p.Send(w.ana.Conn, P::StepRequest{Heading(P::Facing::Up), 2});
    p.Drop(w.ana.Conn);
    p.Drop(bruno.Conn);
    p.Send(w.ana.Conn, P::PetCallRequest{w.wolf.Id});
    auto came = p.TakeAll(w.ana.Conn);
    EXPECT_TRUE(SaysLine(came, "Lobo viene a tu lado."));
    auto appear = All<P::CharacterAppear>(came);
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0].Id, w.wolf.Id);
    EXPECT_EQ(appear[0].Place, P::PackedMapPos::Make(1, 50, 54));  // below her, two steps up from the start
    EXPECT_EQ(All<P::CharacterAppear>(p.TakeAll(bruno.Conn)).size(), 1u);

    // Released, it is no longer hers.
    p.Send(w.ana.Conn, P::PetReleaseRequest{w.wolf.Id});
    auto released = p.TakeAll(w.ana.Conn);
    EXPECT_TRUE(SaysLine(released, "Liberaste a Lobo."));
    auto none = All<P::Pets>(released);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].Entries.empty());
    p.Send(w.ana.Conn, P::PetCallRequest{w.wolf.Id});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "No es tu mascota."));
}

TEST(DevServerPlayer, APetGoesBackToTheWildWhenItsOwnerLeaves) {
    WithWolf w;
    ASSERT_TRUE(w.TameWolf());
    const Joined bruno = JoinAs(w.p, "Bruno");
    w.p.game->Disconnected(w.ana.Conn);
    w.p.game->Tick(100);
    w.p.Drop(bruno.Conn);
    // Bruno may tame it now.
    bool tamed = false;
    for (int i = 0; i < 50 && !tamed; ++i) {
        w.p.Send(bruno.Conn, P::WorkRequest{Tame, w.wolf.Place, 0});
        tamed = SaysLine(w.p.TakeAll(bruno.Conn), "Domaste a Lobo.");
    }
    EXPECT_TRUE(tamed);
}

TEST(DevServerPlayer, AGhostIsOfferedTheWayHomeWhichTakesItsTimeAndEndsOnAStepOrASecondRequest) {
    WithWolf w(600000);
    Players& p = w.p;
    p.Send(w.ana.Conn, P::GoHomeRequest{});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "Solo un fantasma puede viajar a su hogar."));

    // Killed by the wolf, the ghost wakes at the city's start with the way home offered.
    bool offered = false;
    uint64_t now = w.FightUntil(0, [&](const auto& got) {
        for (const auto& u : All<P::UserState>(got))
            if (u.Flags & P::UserStateFlags::Dead) offered = (u.Flags & P::UserStateFlags::HomeOffered) != 0;
        return SaysLine(got, "¡Has muerto! Tu fantasma vuelve a la ciudad.");
    });
    ASSERT_TRUE(offered);
    p.Send(w.ana.Conn, P::GoHomeRequest{});
    EXPECT_TRUE(SaysLine(p.TakeAll(w.ana.Conn), "Ya estás en tu hogar."));

    // Away from home: a second request cancels the trip, and so does a step.
    p.Send(w.ana.Conn, P::StepRequest{Heading(P::Facing::Up), 1});
    p.Send(w.ana.Conn, P::StepRequest{Heading(P::Facing::Up), 2});
    p.Drop(w.ana.Conn);
    struct Case {
        const char* what;
        bool step;
        const char* line;
    };
    for (const Case& c : {Case{"asked again", false, "Cancelaste el viaje a tu hogar."},
                          Case{"a step", true, "Te moviste: el viaje a tu hogar se canceló."}}) {
        p.Send(w.ana.Conn, P::GoHomeRequest{});
        auto going = p.Wait<P::GoingHome>(w.ana.Conn);
        ASSERT_TRUE(going) << c.what;
        EXPECT_EQ(going->Id, w.ana.Id);
        EXPECT_EQ(going->Countdown, 5);
        if (c.step) p.Send(w.ana.Conn, P::StepRequest{Heading(P::Facing::Up), 3});
        else p.Send(w.ana.Conn, P::GoHomeRequest{});
        auto got = p.TakeAll(w.ana.Conn);
        EXPECT_TRUE(SaysLine(got, c.line)) << c.what;
        auto stop = All<P::GoingHome>(got);
        ASSERT_EQ(stop.size(), 1u) << c.what;
        EXPECT_EQ(stop[0].Countdown, 0);
        p.game->Tick(now += 10000);
        EXPECT_TRUE(All<P::MapTransfer>(p.TakeAll(w.ana.Conn)).empty()) << c.what;
    }

    // Left alone, the trip ends at home after its countdown.
    p.Send(w.ana.Conn, P::GoHomeRequest{});
    p.game->Tick(now += 4000);
    EXPECT_TRUE(All<P::MapTransfer>(p.TakeAll(w.ana.Conn)).empty());
    p.game->Tick(now += 1500);
    auto home = p.TakeAll(w.ana.Conn);
    EXPECT_TRUE(SaysLine(home, "Llegaste a tu hogar."));
    auto transfer = All<P::MapTransfer>(home);
    ASSERT_EQ(transfer.size(), 1u);
    EXPECT_EQ(transfer[0].Place, P::PackedMapPos::Make(1, 50, 55));
}

TEST(DevServerPlayer, AGhostIsRefusedTheShopTheVaultGoldTradesGamblingAndDropping) {
    WithWolf w(600000);
    Players& p = w.p;
    // Killed by the wolf, the ghost stands at the city's start, beside the traders and the gambler.
    std::map<std::string, P::CharacterAppear> seen;
    w.FightUntil(0, [&](const auto& got) {
        for (const auto& a : All<P::CharacterAppear>(got)) seen[a.Name] = a;
        return SaysLine(got, "¡Has muerto! Tu fantasma vuelve a la ciudad.");
    });
    ASSERT_TRUE(seen.count("Tobías") && seen.count("Banquero") && seen.count("Timbero"));
    const Joined bruno = JoinAs(p, "Bruno");
    p.Drop(w.ana.Conn);

    const std::pair<P::ClientMessage, const char*> asked[] = {
        {P::InteractRequest{seen["Tobías"].Place}, "opening the shop"},
        {P::CommerceBuyRequest{3, 1}, "buying"},
        {P::CommerceSellRequest{2, 512, 1}, "selling"},
        {P::InteractRequest{seen["Banquero"].Place}, "opening the vault"},
        {P::VaultRequest{P::VaultAction::DepositGold, 0, 10}, "the vault"},
        {P::GoldTransferInfoRequest{seen["Banquero"].Id}, "the transfer form"},
        {P::GambleRequest{seen["Timbero"].Id, 10}, "gambling"},
        {P::TradeRequest{bruno.Id}, "inviting to a trade"},
        {P::DropItemRequest{2, 1}, "dropping an item"},
        {P::DropGoldRequest{10}, "dropping gold"},
    };
    for (const auto& [m, what] : asked) {
        p.game->Handle(w.ana.Conn, m);
        auto got = p.TakeAll(w.ana.Conn);
        EXPECT_TRUE(SaysLine(got, "¡¡Estás muerto!!")) << what;
        EXPECT_TRUE(All<P::Gold>(got).empty() && All<P::Inventory>(got).empty() && All<P::CommerceStart>(got).empty() &&
                    All<P::VaultOpen>(got).empty() && All<P::GoldTransferInfo>(got).empty())
            << what << ": nothing changed";
    }
    EXPECT_FALSE(p.Latest<P::TradeInvitation>(bruno.Conn));
    p.Send(w.ana.Conn, P::GoldTransferRequest{"Bruno", 10});
    auto result = p.Latest<P::GoldTransferResult>(w.ana.Conn);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Success);
    EXPECT_EQ(result->Text, "¡¡Estás muerto!!");
}
