// The development server's fights as two players see them: blows, misses, deaths and returns, creatures that
// answer back, ghosts, spells, meditation, hiding, the arena and the staff's rank checked on the server.
#include <gtest/gtest.h>

#include "Core/Protocol/Codes.h"
#include "Players.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;
namespace P = Morvek::Core::Protocol;

namespace {

// The tests look the dummy up by this name. The kill line expected further down spells the name
// out again, so both have to change together.
constexpr const char* DummyName = "Muñeco de práctica";
P::Facing Heading(uint8_t h) { return P::Facing{h}; }

GameOptions WithStaff(const std::string& email) {
    GameOptions o = Players::Empty();
    o.Staff[email] = 6;
    return o;
}

} // namespace

// Checks the same look from both sides: Ana's own LookChange first, then what Bruno is shown of
// her when he joins after her.
TEST(DevServerCombat, EnteringSendsTheWornLookAndOthersSeeIt) {
    Players p;
    const int ana = p.Join("Ana");
    auto look = p.Wait<P::LookChange>(ana);
    ASSERT_TRUE(look);
    // The own view starts bare and takes helmet, weapon and shield from this message: the short sword is worn.
    EXPECT_EQ(look->Weapon, 1);
    EXPECT_EQ(look->Shield, 0);
    EXPECT_FALSE(look->Ghost);
    const int bruno = p.Join("Bruno");
    auto seen = p.Player(bruno, "Ana");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Weapon, 1);
    EXPECT_FALSE(seen->Ghost);
}

// Each round moves the clock, strikes once and sorts everything the server answered, until the
// dummy's CharacterRemove arrives or 200 blows are spent. What is left on the floor and the
// dummy's return are checked afterwards on the same clock.
TEST(DevServerCombat, StrikingTheDummyUntilItFallsGivesExperienceAndItComesBack) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    auto dummy = p.Npc(ana.Conn, DummyName);
    ASSERT_TRUE(dummy);
    auto before = p.Latest<P::Stats>(ana.Conn);
    ASSERT_TRUE(before);
    // One step down and the dummy stands ahead.
    p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Down), 1});
    // Clears what the step brought, so that the first round of the loop counts only the answers to
    // its own blow.
    p.Drop(ana.Conn);
    // Game time is whatever is handed to Tick, so the test moves it by hand and never really
    // waits. It must only grow.
    uint64_t now = 1000;
    int blows = 0, answered = 0;
    bool fell = false, experience = false, coins = false;
    std::vector<int> bars;
    std::optional<P::Stats> after;
    while (!fell && blows < 200) {
        // The 700 ms before each blow are enough for the server to accept it. The count of answers
        // below relies on this, because a refused blow would bring neither damage nor a miss.
        p.game->Tick(now += 700);
        p.Send(ana.Conn, P::AttackRequest{});
        ++blows;
        auto got = p.TakeAll(ana.Conn);
        for (const auto& d : All<P::Damage>(got)) {
            EXPECT_EQ(d.Id, dummy->Id) << "the dummy never strikes back";
            EXPECT_GT(d.Amount, 0);
            EXPECT_LE(d.Kind, 2);
            ++answered;
        }
        // A miss comes as words floating over the target instead of a Damage message, so both
        // kinds add to the same counter.
        for (const auto& w : All<P::FloatingWords>(got)) {
            EXPECT_EQ(w.Id, dummy->Id);
            EXPECT_EQ(w.Text, "¡Falló!");
            ++answered;
        }
        // Keeps the health values in order of arrival; their order is what gets checked after the
        // fall.
        for (const auto& hp : All<P::CharacterHp>(got)) bars.push_back(hp.Hp);
        for (const auto& r : All<P::CharacterRemove>(got)) fell = fell || r.Id == dummy->Id;
        // The coins must lie on the dummy's own tile and number three, the same amount the pickup
        // line names later.
        for (const auto& f : All<P::FloorObject>(got)) coins = coins || (f.Place == dummy->Place && f.Amount == 3);
        experience = experience || SaysLine(got, "Mataste a Muñeco de práctica. Ganaste 5 puntos de experiencia.");
        for (const auto& st : All<P::Stats>(got)) after = st;
    }
    // Everything below needs the dummy gone, so the test stops here if 200 blows were not enough.
    ASSERT_TRUE(fell);
    EXPECT_EQ(answered, blows) << "every blow is a hit or a miss";
    ASSERT_FALSE(bars.empty());
    // Read backwards the values must ascend, which means the health never rose during the fight:
    // 100, 60, 60, 0 passes, while 60, 80, 0 does not.
    EXPECT_TRUE(std::is_sorted(bars.rbegin(), bars.rend()));
    EXPECT_EQ(bars.back(), 0);
    EXPECT_TRUE(experience);
    ASSERT_TRUE(after);
    // `after` holds the last Stats of the loop, so the gain includes the kill. It has to match the
    // 5 points the console line announces.
    EXPECT_EQ(after->Experience, before->Experience + 5);

    // A blow at the empty tile only swings.
    p.game->Tick(now += 700);
    // The pause before this blow is the same as in the loop, so the missing damage is due to the
    // empty tile and not to a different pace.
    p.Send(ana.Conn, P::AttackRequest{});
    EXPECT_TRUE(All<P::Damage>(p.TakeAll(ana.Conn)).empty());

    // It left a few coins where it fell; stepping there and picking them up adds them to the purse.
    EXPECT_TRUE(coins);
    // The request carries the next step number, 2 after the 1 used to approach. The pickup names
    // no place and takes what lies under her, so the step has to come first.
    p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Down), 2});
    p.Send(ana.Conn, P::PickupRequest{});
    auto picked = p.TakeAll(ana.Conn);
    EXPECT_TRUE(SaysLine(picked, "Levantaste 3 monedas de oro."));
    p.game->Tick(now += 700);
    // She leaves the dummy's tile again, since it is expected back on exactly that place.
    p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Up), 3});
    p.Drop(ana.Conn);
    // Later it stands where it stood, whole again.
    p.game->Tick(now += 10001);
    auto back = p.Npc(ana.Conn, DummyName);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Place, dummy->Place);
    EXPECT_EQ(back->Hp, 100);
}

// Runs one life cycle on a single clock: summon, one blow, the wolf's fight until the Dead flag
// shows, the refusals given to a ghost, and the revival. Ana needs staff rank only for the
// summoning; Bruno stands by to show what others are told.
TEST(DevServerCombat, ACreatureStruckSpeaksFightsBackKillsAndTheGhostLivesAgain) {
    Players p(WithStaff("ana@example.com"));
    const Joined ana = JoinAs(p, "Ana");
    const int bruno = p.Join("Bruno");
    // The staff summons a wolf (number 4 of the staff catalogue) beside her, right where she faces.
    p.Send(ana.Conn, P::SummonNpcRequest{4, 1});
    auto wolf = p.Npc(ana.Conn, "Lobo");
    ASSERT_TRUE(wolf);
    // This is the tile just below her start at (50, 55), the one she faces, so the blow that
    // follows meets the wolf without a step or a turn.
    EXPECT_EQ(wolf->Place, P::PackedMapPos::Make(1, 50, 56));
    p.Drop(ana.Conn);
    p.Drop(bruno);
    // This is her only blow. Everything that happens in the loop comes from the ticks, so the wolf
    // has to carry on the fight by itself.
    p.Send(ana.Conn, P::AttackRequest{});

    bool spoke = false, died = false;
    std::vector<int> hp;
    uint64_t now = 0;
    std::deque<P::ServerMessage> seen;
    // The limit is ten minutes of game time, at most 6000 ticks of 100 ms, so a wolf that stops
    // fighting ends the loop and fails the check for death.
    while (!died && now < 600000) {
        p.game->Tick(now += 100);
        auto got = p.TakeAll(ana.Conn);
        for (const auto& s : All<P::Speech>(got)) spoke = spoke || (s.Id == wolf->Id && s.Text == "¡Auuu!");
        for (const auto& st : All<P::Stats>(got)) hp.push_back(st.Hp);
        for (const auto& u : All<P::UserState>(got)) died = died || (u.Flags & P::UserStateFlags::Dead);
        // Keeps every message in order, because the checks after the loop look at the last
        // LookChange and not at the first one.
        seen.insert(seen.end(), got.begin(), got.end());
    }
    ASSERT_TRUE(died);
    EXPECT_TRUE(spoke);
    EXPECT_FALSE(All<P::Damage>(seen).empty());
    // Her health may only fall or stay level until it reaches 0, so healing during the fight would
    // break this check.
    EXPECT_TRUE(std::is_sorted(hp.rbegin(), hp.rend()));
    EXPECT_EQ(hp.back(), 0);
    // She is a ghost to everyone, carried to the city's start.
    auto ghost = All<P::LookChange>(seen);
    ASSERT_FALSE(ghost.empty());
    EXPECT_TRUE(ghost.back().Ghost);
    // The short sword she wore on entering is not shown on the ghost. It has to be back in the
    // look after the revival.
    EXPECT_EQ(ghost.back().Weapon, 0);
    EXPECT_FALSE(All<P::MapTransfer>(seen).empty());
    auto told = p.Latest<P::LookChange>(bruno);
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->Ghost);

    // A ghost cannot fight, cast or hide.
    p.Send(ana.Conn, P::AttackRequest{});
    p.Send(ana.Conn, P::SpellRequest{1, 1, P::PackedMapPos::Make(1, 50, 56), 0});
    auto refused = p.TakeAll(ana.Conn);
    // Two lines for two requests shows that each one was answered; the text check alone would pass
    // with a single refusal.
    EXPECT_EQ(All<P::SystemLine>(refused).size(), 2u);
    EXPECT_TRUE(SaysLine(refused, "¡¡Estás muerto!!"));

    // Counted from the tick in which she died, this is one millisecond past eight seconds.
    p.game->Tick(now += 8001);
    auto revived = p.TakeAll(ana.Conn);
    auto look = All<P::LookChange>(revived);
    ASSERT_FALSE(look.empty());
    EXPECT_FALSE(look.back().Ghost);
    // The weapon shows again without any request from her, so dying did not take it off.
    EXPECT_EQ(look.back().Weapon, 1);
    auto actions = All<P::CharacterAction>(revived);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back().Action, 5);
    auto state = All<P::UserState>(revived);
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state.back().Flags & P::UserStateFlags::Dead, 0);
}

// Sends the same kinds of request from an account without rank and from one with rank 6. The only
// difference is the entry in the staff options, not anything the client says about itself.
TEST(DevServerCombat, StaffRequestsAreCheckedAgainstTheAccountsRank) {
    Players p(WithStaff("jefa@example.com"));
    const Joined ana = JoinAs(p, "Ana");
    const Joined jefa = JoinAs(p, "Jefa");
    // Her own status is her rank, so her client offers the staff tools.
    auto self = p.Player(jefa.Conn, "Jefa");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->Status, 6);
    // A player's client can forge any of these; the server refuses each one and says so.
    const std::vector<std::pair<P::ClientMessage, bool>> forged = {
        {P::WarpRequest{P::PackedMapPos::Make(1, 60, 60)}, true},
        {P::SummonNpcRequest{1, 1}, true},
        {P::GotoCharacterRequest{"Jefa"}, true},
        {P::CreateItemRequest{504, 10}, true},
        {P::ChatRequest{"  /MATA "}, true},
    };
    // Each entry pairs a request with whether the refusal line is expected, which is true for all
    // of them. The chat entry has blanks around it and capital letters, and must still be taken
    // for a staff command.
    for (const auto& [request, told] : forged) {
        // Emptied before each request, so a refusal left from the previous one cannot count for
        // this one.
        p.Drop(ana.Conn);
        p.game->Handle(ana.Conn, request);
        auto got = p.TakeAll(ana.Conn);
        EXPECT_EQ(SaysLine(got, "No tenés permiso para hacer eso."), told) << request.Name();
        // Being told no is not enough: the request must also have had no effect, neither moving
        // her nor bringing a creature into view.
        EXPECT_TRUE(All<P::MapTransfer>(got).empty()) << request.Name();
        EXPECT_TRUE(All<P::CharacterAppear>(got).empty()) << request.Name();
    }
    // The same warp from the staff account moves her, and the player sees her go.
    p.Drop(ana.Conn);
    p.Send(jefa.Conn, P::WarpRequest{P::PackedMapPos::Make(1, 60, 60)});
    auto moved = p.Wait<P::MapTransfer>(jefa.Conn);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Place, P::PackedMapPos::Make(1, 60, 60));
    // The warp stays on map 1, yet Ana is told to remove Jefa, because (60, 60) takes her out of
    // Ana's view.
    auto gone = p.Wait<P::CharacterRemove>(ana.Conn);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->Id, jefa.Id);
}

// The rows run in order against one server and share its clock, the cooldown and the mana. Adding,
// dropping or moving a row changes what the later ones meet: the last refusal needs the mana spent
// by the five casts that go off before it.
TEST(DevServerCombat, SpellsCostManaShowTheirEffectAndSoundAndAreRefusedWhenTheyCannotGoOff) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    auto book = p.Latest<P::SpellList>(ana.Conn);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Slots.size(), 35u);
    EXPECT_EQ(book->Slots[0].Spell, 1);
    // The healing row relies on this flag: it aims at a tile that is out of reach for another
    // spell and still goes off.
    EXPECT_TRUE(book->Slots[1].SelfTarget);
    auto dummy = p.Npc(ana.Conn, DummyName);
    ASSERT_TRUE(dummy);
    // Ana stands at (50, 55), so the first tile is 20 columns and 15 rows away, while the second
    // is two columns to her right, within reach but with nobody on it.
    const P::Pos far = P::PackedMapPos::Make(1, 70, 70), empty = P::PackedMapPos::Make(1, 52, 55);

    struct Case {
        const char* what;
        bool atOnce;          // cast right after the one before
        P::SpellRequest cast;
        int result;           // CastResult code, -1 = none
        const char* line;     // a console line, or ""
        bool hurtsDummy;
    };
    // A request names the slot first and then the spell, and slots count from 1: slot 1 is
    // Slots[0], which holds spell 1. That makes {1, 3, ...} a mismatch, refused without a
    // CastResult.
    const Case cases[] = {
        {"a dart at the dummy", false, {1, 1, dummy->Place, 0}, 1, "", true},
        {"another spell at once", true, {3, 3, dummy->Place, 0}, 2, "", false},
        {"a spell the slot does not hold", false, {1, 3, dummy->Place, 0}, -1, "No conocés ese hechizo.", false},
        {"too far away", false, {4, 4, far, 0}, -1, "Está demasiado lejos.", false},
        {"healing a whole self", false, {2, 2, far, 0}, 1, "", false},
        {"a fire ball", false, {3, 3, dummy->Place, 0}, 1, "", true},
        {"a fire ball at an empty tile", false, {3, 3, empty, 0}, 1, "El hechizo no alcanzó a nadie.", false},
        {"another one there", false, {3, 3, empty, 0}, 1, "", false},
        {"fire with too little mana left", false, {3, 3, dummy->Place, 0}, 3, "No tenés suficiente maná.", false},
    };
    uint64_t now = 0;
    int mana = p.Latest<P::Stats>(ana.Conn)->Mana;
    for (const Case& c : cases) {
        // A second of game time lets the cooldown pass. The row marked atOnce skips it and
        // therefore gets code 2 instead of going off.
        if (!c.atOnce) p.game->Tick(now += 1000);
        p.Drop(ana.Conn);
        p.Send(ana.Conn, c.cast);
        auto got = p.TakeAll(ana.Conn);
        auto results = All<P::CastResult>(got);
        std::vector<int> codes;
        for (const auto& r : results) codes.push_back(r.Code);
        // Comparing whole lists also catches a second CastResult. For -1 the list must be empty,
        // as these refusals come only as a console line.
        EXPECT_EQ(codes, c.result < 0 ? std::vector<int>{} : std::vector<int>{c.result}) << c.what;
        // An empty line means that the row does not check the console, not that nothing may be
        // printed there.
        if (*c.line) {
            EXPECT_TRUE(SaysLine(got, c.line)) << c.what;
        }
        bool hurt = false;
        for (const auto& d : All<P::Damage>(got)) hurt = hurt || (d.Id == dummy->Id && d.Amount > 0);
        EXPECT_EQ(hurt, c.hurtsDummy) << c.what;
        if (c.result == 1) {
            // Its effect on the target, its sound, the cooldown and the mana it cost.
            EXPECT_EQ(All<P::CharacterEffect>(got).size() + All<P::TileEffect>(got).size(), 1u) << c.what;
            EXPECT_EQ(All<P::Sound>(got).size(), 1u) << c.what;
            EXPECT_EQ(All<P::Cooldowns>(got).size(), 1u) << c.what;
            auto st = All<P::Stats>(got);
            ASSERT_FALSE(st.empty()) << c.what;
            EXPECT_LT(st.back().Mana, mana) << c.what;
            // Carried to the next row, so each successful cast has to cost mana against the one
            // before it, even a healing that had nothing to heal.
            mana = st.back().Mana;
        }
    }
}

// The request names a creature by id instead of a tile, so the server has to find where it stands.
// Code 1 means the cast went off and code 0 tells the client to stop repeating it.
TEST(DevServerCombat, AnAutomaticSpellGoesToItsCreatureWhereverItStandsAndStopsWhenItIsGone) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    auto dummy = p.Npc(ana.Conn, DummyName);
    ASSERT_TRUE(dummy);
    p.Drop(ana.Conn);
    p.Send(ana.Conn, P::AutoSpellRequest{1, 1, dummy->Id, 0});
    auto got = p.TakeAll(ana.Conn);
    auto results = All<P::CastResult>(got);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Code, 1);
    bool hurt = false;
    for (const auto& d : All<P::Damage>(got)) hurt = hurt || d.Id == dummy->Id;
    EXPECT_TRUE(hurt);
    // An id that names no creature (her own, one never seen) ends the automatic spell.
    for (int32_t gone : {ana.Id, 999999}) {
        // The clock goes to 2000 for her own id and to 4000 for the unknown one, so a running
        // cooldown cannot be what stops the cast.
        p.game->Tick(uint64_t(gone == ana.Id ? 2000 : 4000));
        p.Send(ana.Conn, P::AutoSpellRequest{1, 1, gone, 0});
        got = p.TakeAll(ana.Conn);
        results = All<P::CastResult>(got);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Code, 0);
        EXPECT_TRUE(All<P::Damage>(got).empty());
    }
}

TEST(DevServerCombat, MeditationFillsManaUntilFullAndWalkingEndsIt) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    auto dummy = p.Npc(ana.Conn, DummyName);
    ASSERT_TRUE(dummy);
    // At full mana there is nothing to meditate for.
    p.Send(ana.Conn, P::MeditateRequest{});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "Tu maná está completo."));
    // Spends some mana, as meditation is refused while it is full. The Drop that follows discards
    // the spell's own effect, so the next CharacterEffect is the one of the meditation.
    p.Send(ana.Conn, P::SpellRequest{3, 3, dummy->Place, 0});
    p.Drop(ana.Conn);
    p.Send(ana.Conn, P::MeditateRequest{});
    auto effect = p.Wait<P::CharacterEffect>(ana.Conn);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->Id, ana.Id);
    EXPECT_NE(effect->Effect, 0);
    EXPECT_GE(effect->Loops, 65535) << "it lasts until replaced";
    std::vector<int> mana;
    bool ended = false;
    // At most 29 ticks of one second. The loop ends when effect 0 arrives, which takes the lasting
    // one away.
    for (uint64_t now = 1000; now < 30000 && !ended; now += 1000) {
        p.game->Tick(now);
        auto got = p.TakeAll(ana.Conn);
        for (const auto& st : All<P::Stats>(got)) mana.push_back(st.Mana);
        for (const auto& e : All<P::CharacterEffect>(got)) ended = ended || e.Effect == 0;
    }
    ASSERT_TRUE(ended);
    // At least two reports are needed to show that the mana climbs in portions and is not filled
    // at once.
    ASSERT_GE(mana.size(), 2u);
    EXPECT_TRUE(std::is_sorted(mana.begin(), mana.end()));
    EXPECT_EQ(mana.back(), 80);

    // Meditating again after a spell, a step ends it.
    p.game->Tick(40000);
    // Mana must be below full again before meditating. Dropping the messages afterwards leaves the
    // step as the only source of the next CharacterEffect.
    p.Send(ana.Conn, P::SpellRequest{1, 1, dummy->Place, 0});
    p.Send(ana.Conn, P::MeditateRequest{});
    p.Drop(ana.Conn);
    p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Up), 1});
    auto stop = p.Wait<P::CharacterEffect>(ana.Conn);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->Effect, 0);
}

TEST(DevServerCombat, HidingShowsOthersAHiddenFigureUntilTheHiderMoves) {
    Players p;
    const Joined ana = JoinAs(p, "Ana");
    const int bruno = p.Join("Bruno");
    p.Drop(bruno);
    // Only where she stands.
    p.Send(ana.Conn, P::HideRequest{P::PackedMapPos::Make(1, 52, 55), 0});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "Tenés que esconderte donde estás."));
    bool hidden = false;
    // An attempt may fail, so she tries up to 50 times. The last UserState of each batch decides
    // whether she is hidden.
    for (int tries = 0; tries < 50 && !hidden; ++tries) {
        p.Send(ana.Conn, P::HideRequest{P::PackedMapPos::Make(1, 50, 55), 0});
        for (const auto& u : All<P::UserState>(p.TakeAll(ana.Conn))) hidden = u.Flags & P::UserStateFlags::Hidden;
    }
    ASSERT_TRUE(hidden);
    // Bruno already knew Ana, so a further CharacterAppear with the same id serves as an update of
    // how she looks to him.
    auto seen = p.Latest<P::CharacterAppear>(bruno);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Id, ana.Id);
    EXPECT_TRUE(seen->Hidden);
    p.Drop(bruno);
    p.Send(ana.Conn, P::StepRequest{Heading(P::Facing::Up), 1});
    auto state = p.Latest<P::UserState>(ana.Conn);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Flags & P::UserStateFlags::Hidden, 0);
    seen = p.Latest<P::CharacterAppear>(bruno);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->Hidden);
}

// Both accounts get staff rank because the test takes them to the arena with a warp, which players
// without rank are refused.
TEST(DevServerCombat, PlayersFightEachOtherOnlyInTheArenaWhereTheLoserStandsUpAgain) {
    GameOptions o = WithStaff("ana@example.com");
    o.Staff["bruno@example.com"] = 6;
    Players p(o);
    const Joined ana = JoinAs(p, "Ana");
    const Joined bruno = JoinAs(p, "Bruno");
    // In town a blow at another player is refused.
    p.Send(bruno.Conn, P::StepRequest{Heading(P::Facing::Right), 1});
    // The step and the turn put Bruno on the tile Ana faces; otherwise her blow would meet nobody
    // and not be refused.
    p.Send(ana.Conn, P::TurnRequest{Heading(P::Facing::Right)});
    p.Drop(ana.Conn);
    p.Send(ana.Conn, P::AttackRequest{});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana.Conn), "No podés atacar a otro jugador acá."));

    // The two places are side by side with Bruno on the right. Ana sends no further turn, so the
    // fight counts on her still facing that way.
    p.Send(ana.Conn, P::WarpRequest{P::PackedMapPos::Make(3, 10, 10)});
    p.Send(bruno.Conn, P::WarpRequest{P::PackedMapPos::Make(3, 11, 10)});
    std::vector<uint8_t> states;
    uint64_t now = 0;
    auto arena = [&] {
        for (const auto& a : All<P::ArenaState>(p.TakeAll(ana.Conn))) states.push_back(a.State);
        // Bruno's messages are thrown away during the countdown, so what is read from him at the
        // end belongs to the fight.
        p.Drop(bruno.Conn);
    };
    // Ten ticks of 500 ms give the countdown five seconds to reach the fight.
    for (int i = 0; i < 10; ++i) {
        p.game->Tick(now += 500);
        arena();
    }
    // Arrival, the countdown, the fight.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 2);
    EXPECT_EQ(states[2], 3);
    bool over = false;
    std::optional<P::BattleRating> rating;
    // Only Ana strikes, so the winner is known beforehand. State 4 ends the loop, and 300 blows
    // are the limit.
    for (int blows = 0; blows < 300 && !over; ++blows) {
        p.game->Tick(now += 700);
        p.Send(ana.Conn, P::AttackRequest{});
        // TakeAll empties the queue, so state and rating are picked out of the same batch,
        // whichever comes first.
        for (const auto& m : p.TakeAll(ana.Conn)) {
            if (auto* a = m.As<P::ArenaState>()) over = over || a->State == 4;
            if (auto* r = m.As<P::BattleRating>()) rating = *r;
        }
    }
    ASSERT_TRUE(over);
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->Wins, 1);
    EXPECT_GT(rating->Change, 0);
    // Nobody dies in the arena.
    auto loser = p.TakeAll(bruno.Conn);
    for (const auto& u : All<P::UserState>(loser)) EXPECT_EQ(u.Flags & P::UserStateFlags::Dead, 0);
    auto theirs = All<P::BattleRating>(loser);
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(theirs.back().Losses, 1);
    auto stats = All<P::Stats>(loser);
    ASSERT_FALSE(stats.empty());
    // The last Stats count: the loser has to be back at full health after the fight, whatever the
    // blows took.
    EXPECT_EQ(stats.back().Hp, stats.back().MaxHp);
}
