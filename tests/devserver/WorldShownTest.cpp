// The world as a player of the development server sees it: creatures in their own figures, townsfolk whose signs
// stand apart, the console lines of buying, selling, using, striking and casting, the number of a blow over the one
// struck, and the mana the creation screen announced.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Core/Protocol/Codes.h"
#include "Players.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;
namespace P = Morvek::Core::Protocol;

namespace {

constexpr const char* DummyName = "Muñeco de práctica";
// A bit of NpcFlags. Masked out with ~Hostile, it leaves 0 for a creature that has no other bit,
// which then does not count as townsfolk.
constexpr uint8_t Hostile = 0x40;

GameOptions Populated() {
    GameOptions o = Players::Empty();
    o.Npcs = 6;  // the wandering creatures, the quest givers and the priests too
    return o;
}

// A pack that fails to load marks the test as failed and yields the built-in world, so the caller
// goes on without reading a missing result.
World SmallPack() {
    auto world = World::LoadPack(std::string(MORVEK_BINARY_DIR) + "/pack-small/data");
    EXPECT_TRUE(world) << world.ErrorText();
    return world ? std::move(*world) : World::Builtin();
}

// Every character the connection has seen appear, by name (the last appearance of each).
std::map<std::string, P::CharacterAppear> Seen(Players& p, int conn) {
    // TakeAll empties the queue, so a second call sees only later arrivals. Names are the keys:
    // three wolves make one entry, and counts over this map are counts of names.
    std::map<std::string, P::CharacterAppear> out;
    for (const auto& a : All<P::CharacterAppear>(p.TakeAll(conn))) out[a.Name] = a;
    return out;
}

bool Says(const std::deque<P::ServerMessage>& got, const std::string& start) {
    // A match at position 0 tests the beginning only, for lines that go on with an amount the test
    // does not know.
    for (const auto& line : All<P::SystemLine>(got))
        if (line.Text.rfind(start, 0) == 0) return true;
    return false;
}

} // namespace

TEST(DevServerWorldShown, CreaturesWearTheirOwnFiguresWithoutAHeadAndPeopleWearOne) {
    Players p(Populated());
    const int ana = p.Join("Ana");
    const auto seen = Seen(p, ana);
    // The pack's bodies: 20 skeleton, 21 goblin, 23 wolf, 24 giant spider, 25 giant rat (the boar's nearest),
    // 26 bat, 28 training dummy; a whole creature's body carries its own head.
    const std::map<std::string, uint16_t> bodies = {{"Esqueleto", 20}, {"Goblin", 21}, {"Lobo", 23}, {"Araña", 24},
                                                    {"Jabalí", 25},    {"Murciélago", 26}, {DummyName, 28}};
    // Counted so that the test cannot pass when the loop met nobody.
    int creatures = 0, people = 0;
    for (const auto& [name, a] : seen) {
        if (a.Kind != 2) continue;
        if (auto b = bodies.find(name); b != bodies.end()) {
            EXPECT_EQ(a.Body, b->second) << name;
            EXPECT_EQ(a.Head, 0) << name << " is a whole creature";
            ++creatures;
        } else {
            // Bodies from 20 up are whole creatures, so a person's number has to be lower and
            // needs a separate head.
            EXPECT_LT(a.Body, 20) << name;
            EXPECT_NE(a.Head, 0) << name << " is a person and wears a head";
            ++people;
        }
    }
    EXPECT_GE(creatures, 2);
    EXPECT_GE(people, 8) << "the traders, the realms' leaders, the gambler, the quest giver and the priest";

    // A trainer's creature comes in its own figure too.
    p.Send(ana, P::InteractRequest{seen.at("Maese Orlo").Place});
    p.Send(ana, P::TrainerRequest{1});
    auto pet = p.Npc(ana, "Lobo gris");
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->Body, 23);
    EXPECT_EQ(pet->Head, 0);
}

TEST(DevServerWorldShown, TownsfolkKeepATileBetweenThemWhereASignFloats) {
    const bool pack[] = {false, true};
    for (bool usePack : pack) {
        Players p(Populated(), usePack ? SmallPack() : World::Builtin());
        const int ana = p.Join("Ana");
        std::vector<P::CharacterAppear> town;
        for (const auto& [name, a] : Seen(p, ana))
            if (a.Kind == 2 && ((a.NpcFlags & ~Hostile) || name == "Rey de Corvessa" || name == "Demonio de Duskhal"))
                town.push_back(a);
        EXPECT_GE(town.size(), 7u) << (usePack ? "pack" : "built-in");
        for (size_t i = 0; i < town.size(); ++i)
            for (size_t j = i + 1; j < town.size(); ++j) {
                const auto &a = town[i], &b = town[j];
                // Characters on different maps cannot crowd each other, and a pair in which
                // neither has a flag besides Hostile, such as two let in by name alone, is passed
                // over.
                if (a.Place.Map() != b.Place.Map() || !((a.NpcFlags | b.NpcFlags) & ~Hostile)) continue;
                // The larger of the two offsets counts, so a diagonal step is one tile: (2, 1)
                // gives 2 and passes, (1, 1) gives 1 and fails.
                const int apart = std::max(std::abs(a.Place.X() - b.Place.X()), std::abs(a.Place.Y() - b.Place.Y()));
                EXPECT_GE(apart, 2) << a.Name << " and " << b.Name << (usePack ? " (pack)" : " (built-in)");
            }
    }
}

TEST(DevServerWorldShown, BuyingSellingUsingStrikingAndCastingAreToldInTheConsole) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    auto seen = Seen(p, ana.Conn);

    p.Send(ana.Conn, P::InteractRequest{seen.at("Tobías").Place});
    p.Send(ana.Conn, P::CommerceBuyRequest{3, 2});  // two loaves at 4
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "Compraste 2 × Pan por 8 monedas."));
    p.Send(ana.Conn, P::CommerceSellRequest{2, 512, 1});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "Vendiste 1 × Pan por 1 moneda.")); // one coin, said in the singular
    p.Send(ana.Conn, P::UseItemRequest{1, 506});
    EXPECT_TRUE(Says(p.TakeAll(ana.Conn), "Tomaste Poción roja y recuperaste "));
    p.Send(ana.Conn, P::UseItemRequest{2, 512});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "Comiste Pan."));

    // A blow that lands names the dummy, and its number rises over the dummy.
    const P::CharacterAppear dummy = seen.at(DummyName);
    // AttackRequest names no target, so Ana has to face the dummy first.
    p.Send(ana.Conn, P::StepRequest{P::Facing{P::Facing::Down}, 1});
    uint64_t now = 1000;
    bool landed = false;
    // A swing can miss, so up to 50 are tried. The test owns the clock and moves it on by 700
    // before each one. The queue is emptied every time, so a number and a console line found
    // together belong to the same blow.
    for (int i = 0; i < 50 && !landed; ++i) {
        p.game->Tick(now += 700);
        p.Send(ana.Conn, P::AttackRequest{});
        auto got = p.TakeAll(ana.Conn);
        for (const auto& d : All<P::Damage>(got)) {
            landed = true;
            EXPECT_EQ(d.Id, dummy.Id) << "the number rises over the one struck";
            const std::string n = std::to_string(d.Amount);
            // A blow has three wordings: plain, stab and critical. Whichever came up must give the
            // same amount as the Damage message.
            EXPECT_TRUE(SaysLine(got, "Le pegaste a " + dummy.Name + " por " + n + ".") ||
                        SaysLine(got, "¡Apuñalaste a " + dummy.Name + " por " + n + "!") ||
                        SaysLine(got, "¡Golpe crítico! Le pegaste a " + dummy.Name + " por " + n + "."));
        }
    }
    EXPECT_TRUE(landed);

    p.game->Tick(now += 2000);
    p.Send(ana.Conn, P::SpellRequest{1, 1, dummy.Place, 0});
    auto cast = p.TakeAll(ana.Conn);
    EXPECT_TRUE(SaysLine(cast, "Lanzaste Dardo mágico sobre Muñeco de práctica."));
    auto hurt = All<P::Damage>(cast);
    // One cast must bring exactly one number; its amount is then looked for in the console line,
    // so the test does not depend on how hard the spell hit.
    ASSERT_EQ(hurt.size(), 1u);
    EXPECT_EQ(hurt[0].Id, dummy.Id);
    EXPECT_TRUE(SaysLine(cast, "Tu hechizo le quitó " + std::to_string(hurt[0].Amount) + " puntos de vida a Muñeco de práctica."));
}

TEST(DevServerWorldShown, ACreatureBlowRisesOverThePlayerStruckAndIsToldToThem) {
    GameOptions o = Players::Empty();
    // The rank has to be in the options before the game is built from them, as the summoning below
    // is a staff request.
    o.Staff["ana@example.com"] = 6;
    Players p(o);
    const Joined ana = JoinAs(p, "Ana");
    p.Send(ana.Conn, P::SummonNpcRequest{2, 1});  // a goblin beside her, hostile
    auto goblin = p.Npc(ana.Conn, "Goblin");
    ASSERT_TRUE(goblin);
    p.Drop(ana.Conn);
    bool struck = false;
    // The creature strikes in its own time, so the clock advances by 100 a round until a blow
    // lands or 1190 rounds have passed.
    for (uint64_t now = 1000; now < 120000 && !struck; now += 100) {
        p.game->Tick(now);
        auto got = p.TakeAll(ana.Conn);
        for (const auto& d : All<P::Damage>(got)) {
            struck = true;
            EXPECT_EQ(d.Id, ana.Id);
            EXPECT_TRUE(SaysLine(got, "Goblin te pegó por " + std::to_string(d.Amount) + "."));
        }
    }
    EXPECT_TRUE(struck);
}

TEST(DevServerWorldShown, ANewCharacterHasTheManaItsClassAnnounced) {
    // The pack's classes: Mago 100, Clérigo 60, Guerrero none, Paladín 40.
    const std::pair<uint8_t, uint16_t> classes[] = {{1, 100}, {2, 60}, {3, 0}, {6, 40}};
    Players p(Players::Empty(), SmallPack());
    int n = 0;
    for (auto [classId, mana] : classes) {
        const int conn = 100 + n;
        // conn is taken before n moves on: the first round uses connection 100 and the name Magaa,
        // the next 101 and Magab, so accounts and characters do not clash. char() is needed
        // because 'a' + n is an int.
        const std::string name = std::string("Maga") + char('a' + n++);
        p.game->Connected(conn);
        p.Send(conn, P::Handshake::MakeHello("test"));
        auto hello = p.Wait<P::ServerHello>(conn);
        ASSERT_TRUE(hello);
        p.Send(conn, *P::Handshake::MakeReply(*hello, "test"));
        p.Send(conn, P::RegisterRequest{name + "@example.com", "secreto123", false});
        auto list = p.Wait<P::CharacterList>(conn);
        ASSERT_TRUE(list && !list->Cities.empty());
        // The city is taken from the server's own list, which the check above has shown not to be
        // empty.
        p.Send(conn, P::CreateCharacterRequest{name, 1, 1, classId, 1, 1, list->Cities[0].Name, {}});
        ASSERT_TRUE(p.Wait<P::EnterWorld>(conn)) << name;
        auto stats = p.Latest<P::Stats>(conn);
        ASSERT_TRUE(stats);
        // A new character starts with full mana, so the current value must equal the maximum; for
        // class 3 both are 0.
        EXPECT_EQ(stats->MaxMana, mana) << "class " << int(classId);
        EXPECT_EQ(stats->Mana, mana) << "class " << int(classId);
    }
}
