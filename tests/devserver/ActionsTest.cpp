// The development server's other in-world actions as players see them: doors, things dropped and picked up,
// traps, gathering with tools, looking, typing and what is worn.
#include <gtest/gtest.h>

#include "Players.h"

using namespace Morvek::DevServer;
using namespace Morvek::DevServer::Testing;
namespace P = Morvek::Core::Protocol;

namespace {

P::Facing Heading(uint8_t h) { return P::Facing{h}; }
// The first part of the position is 1 throughout, so the tests name tiles by x and y alone.
P::Pos At(uint8_t x, uint8_t y) { return P::PackedMapPos::Make(1, x, y); }

// Walks `steps` tiles one way; whether every step was acknowledged.
bool Walk(Players& p, int conn, uint8_t heading, int steps, uint16_t& seq) {
    // The caller's counter is raised before each request and carries on into the next walk, so
    // step numbers do not repeat. A refused step does not end the loop. Each round empties the
    // connection's queue, so other messages that arrived meanwhile are lost to the caller.
    bool all = true;
    for (int i = 0; i < steps; ++i) {
        p.Send(conn, P::StepRequest{Heading(heading), ++seq});
        bool ack = false;
        for (const auto& m : p.TakeAll(conn)) ack = ack || m.Is<P::StepAck>();
        all = all && ack;
    }
    return all;
}

} // namespace

TEST(DevServerActions, ADoorBlocksWhileShutAndOpensAndShutsForEveryoneWithItsSound) {
    Players p;
    const int ana = p.Join("Ana");
    // The town house's door, shut, is announced as a blocked cell to whoever enters.
    bool announced = false;
    // Bit 0 of the cell value means blocked. This has to be read before the first walk, which
    // would consume the messages.
    for (const auto& c : All<P::CellChange>(p.TakeAll(ana))) announced = announced || (c.Place == At(50, 49) && (c.Value & 1));
    EXPECT_TRUE(announced);
    const int bruno = p.Join("Bruno");
    uint16_t seq = 0;
    // From (50, 55) five steps up lead to (50, 50), right below the door at (50, 49). The sixth
    // would enter the door's own tile.
    ASSERT_TRUE(Walk(p, ana, P::Facing::Up, 5, seq));
    EXPECT_FALSE(Walk(p, ana, P::Facing::Up, 1, seq)) << "a shut door blocks";
    p.Drop(bruno);

    struct Case {
        const char* what;
        bool open;
        uint16_t sound;
    };
    // The cases build on each other, since each request toggles the door the previous one left.
    // The odd number of them ends with it open, as the walk below needs. Ana acts and Bruno's
    // queue is read, which shows that the change reaches others.
    for (const Case& c : {Case{"opening", true, 17}, Case{"shutting", false, 18}, Case{"opening again", true, 17}}) {
        p.Send(ana, P::InteractRequest{At(50, 49)});
        auto seen = p.TakeAll(bruno);
        auto cells = All<P::CellChange>(seen);
        ASSERT_EQ(cells.size(), 1u) << c.what;
        EXPECT_EQ(cells[0].Value & 1, c.open ? 0 : 1) << c.what;
        auto sounds = All<P::Sound>(seen);
        ASSERT_EQ(sounds.size(), 1u) << c.what;
        EXPECT_EQ(sounds[0].Number, c.sound) << c.what;
    }
    // This step puts her on the door's tile, so the next request finds the doorway occupied and is
    // refused.
    EXPECT_TRUE(Walk(p, ana, P::Facing::Up, 1, seq)) << "an open door lets her through";
    p.Send(ana, P::InteractRequest{At(50, 49)});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "Hay alguien en la puerta."));
    // From far away nothing moves.
    p.Send(bruno, P::InteractRequest{At(50, 49)});
    EXPECT_TRUE(SaysLine(p.TakeAll(bruno), "Estás demasiado lejos."));
}

TEST(DevServerActions, WhatIsDroppedLiesForEveryoneAndComesBackWhenPickedUp) {
    Players p;
    const int ana = p.Join("Ana");
    const int bruno = p.Join("Bruno");
    auto gold = p.Latest<P::Gold>(ana);
    ASSERT_TRUE(gold);
    // The starting gold is remembered rather than assumed, so the later checks hold for any purse.
    const uint32_t purse = gold->OnHand;
    p.Drop(ana);
    p.Drop(bruno);
    // Slot 2 holds ten loaves of bread; slot 5 the worn short sword.
    struct Refusal {
        P::DropItemRequest drop;
        const char* line;
    };
    // In turn: slot 0, which does not exist because slots count from 1; eleven loaves out of ten;
    // an amount of zero; a sword that is still worn; and an empty slot. None of them may put
    // anything on the ground.
    for (const Refusal& r : {Refusal{{0, 1}, "No tenés eso."}, Refusal{{2, 11}, "No tenés eso."}, Refusal{{2, 0}, "No tenés eso."},
                             Refusal{{5, 1}, "Sacate ese objeto antes de tirarlo."}, Refusal{{19, 1}, "No tenés eso."}}) {
        p.Send(ana, r.drop);
        auto got = p.TakeAll(ana);
        EXPECT_TRUE(SaysLine(got, r.line)) << int(r.drop.Slot) << " x" << r.drop.Amount;
        EXPECT_TRUE(All<P::FloorObject>(got).empty());
    }
    // Dropped things land on the tile of the one who drops them, here (50, 55).
    p.Send(ana, P::DropItemRequest{2, 2});
    auto lying = p.Wait<P::FloorObject>(bruno);
    ASSERT_TRUE(lying);
    EXPECT_EQ(lying->Place, At(50, 55));
    EXPECT_EQ(lying->Amount, 2);
    EXPECT_EQ(lying->Flags & 1, 1) << "pickable";
    auto bag = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(bag);
    // Requests count slots from 1 while the array starts at 0, so slot 2 is Slots[1]. Ten loaves
    // less two leave 8.
    EXPECT_EQ(bag->Slots[1].Amount, 8);
    // Something else cannot go on the same tile; gold neither.
    p.Drop(ana);
    // The two loaves still lie under her, and that is what blocks both drops. They are picked up
    // only after this check.
    p.Send(ana, P::DropItemRequest{1, 1});
    p.Send(ana, P::DropGoldRequest{5});
    auto got = p.TakeAll(ana);
    EXPECT_TRUE(All<P::FloorObject>(got).empty());

    // The request names no tile or object: it takes what lies under her. The loaves rejoin their
    // old stack, 8 + 2 = 10, rather than filling a new slot.
    p.Send(ana, P::PickupRequest{});
    auto gone = p.Wait<P::FloorObjectRemove>(bruno);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->Place, At(50, 55));
    bag = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->Slots[1].Amount, 10);
    EXPECT_EQ(bag->Slots[1].Name, "Pan");

    // Gold piles up where it falls and goes back into the purse.
    p.Drop(ana);
    // One coin more than she owns is the smallest amount that must be refused.
    p.Send(ana, P::DropGoldRequest{purse + 1});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "No tenés esa cantidad de oro."));
    // Two single coins are dropped, so a smaller purse skips this part.
    if (purse >= 2) {
        p.Send(ana, P::DropGoldRequest{1});
        p.Send(ana, P::DropGoldRequest{1});
        // The newest message carries the total of the pile, 1 + 1 = 2, not the last coin alone.
        // Picking it up brings the purse back to its first value.
        auto pile = p.Latest<P::FloorObject>(bruno);
        ASSERT_TRUE(pile);
        EXPECT_EQ(pile->Amount, 2);
        p.Send(ana, P::PickupRequest{});
        auto back = p.Latest<P::Gold>(ana);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->OnHand, purse);
    }
}

TEST(DevServerActions, GatheringTakesTheRightToolEquippedAndGainsUntilStopped) {
    Players p;
    const int ana = p.Join("Ana");
    const int bruno = p.Join("Bruno");
    uint16_t seq = 0;
    // The oak stands at (47, 55): two steps west she is next to it.
    ASSERT_TRUE(Walk(p, ana, P::Facing::Left, 2, seq));
    struct Case {
        const char* what;
        P::ClientMessage request;
        const char* line;
    };
    // Each request breaks one rule. (48, 54) is within reach but empty, and (47, 60) is five rows
    // away. Object 504 is the sword in slot 5. Object 10 is a real tool, but it lies in slot 8, so
    // naming slot 9 must fail.
    const Case refused[] = {
        {"no tool worn", P::GatherRequest{At(47, 55)}, "Necesitás tener equipado un hacha de leñador."},
        {"nothing there", P::GatherRequest{At(48, 54)}, "Ahí no hay nada para juntar."},
        {"too far", P::GatherRequest{At(47, 60)}, "Estás demasiado lejos."},
        {"not a tool", P::GatherToolRequest{504, 5}, "Eso no es una herramienta."},
        {"a tool from another slot", P::GatherToolRequest{10, 9}, "Eso no es una herramienta."},
        {"the work skill at the tree, no tool worn", P::WorkRequest{1, At(47, 55), 0}, "Necesitás tener equipado un hacha de leñador."},
    };
    for (const Case& c : refused) {
        p.Drop(ana);
        // The table already holds finished client messages, so they go straight to the game.
        p.game->Handle(ana, c.request);
        auto got = p.TakeAll(ana);
        EXPECT_TRUE(SaysLine(got, c.line)) << c.what;
        EXPECT_TRUE(All<P::Working>(got).empty()) << c.what;
    }
    // The pickaxe does not fell trees.
    p.Send(ana, P::GatherToolRequest{11, 9});
    p.Send(ana, P::GatherRequest{At(47, 55)});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "Necesitás tener equipado un hacha de leñador."));

    // Taking up the axe from slot 8 has to put the pickaxe away, which shows in Slots[7] and
    // Slots[8].
    p.Send(ana, P::GatherToolRequest{10, 8});
    auto bag = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(bag->Slots[7].Equipped);
    EXPECT_FALSE(bag->Slots[8].Equipped) << "one tool at a time";
    p.Send(ana, P::GatherRequest{At(47, 55)});
    auto working = p.Latest<P::Working>(ana);
    ASSERT_TRUE(working);
    EXPECT_EQ(working->Activity, 1);
    p.Drop(bruno);
    int gathered = 0;
    // The test supplies the clock, so seven ticks pass without waiting. Gains are read from
    // Bruno's queue, which proves that bystanders see them.
    for (uint64_t now = 1000; now <= 7000; now += 1000) {
        p.game->Tick(now);
        for (const auto& g : All<P::Gain>(p.TakeAll(bruno))) {
            EXPECT_EQ(g.Graphic, 522);
            gathered += g.Amount;
        }
    }
    // The yield is not fixed here, only that there is some. The checks after it compare the sum of
    // the gains with what Ana was told and with her bag.
    EXPECT_GT(gathered, 0);
    working = p.Latest<P::Working>(ana);
    ASSERT_TRUE(working);
    EXPECT_EQ(working->Amount, gathered);
    bag = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->Slots[3].Name, "Madera");
    // Slot 4 starts with 40 pieces of wood, so a gain of 6, for example, would have to show 46.
    EXPECT_EQ(bag->Slots[3].Amount, 40 + gathered);
    p.Drop(ana);
    p.Send(ana, P::StopGatheringRequest{});
    working = p.Latest<P::Working>(ana);
    ASSERT_TRUE(working);
    EXPECT_EQ(working->Activity, 0);
    // This is 13000 past the last tick, far longer than the stretch that yielded wood before, so
    // gathering that had not stopped would show up.
    p.game->Tick(20000);
    EXPECT_TRUE(All<P::Gain>(p.TakeAll(bruno)).empty());
}

TEST(DevServerActions, ATrapIsSetBesideTheSetterAndShownOnlyToThem) {
    Players p;
    const int ana = p.Join("Ana");
    const int bruno = p.Join("Bruno");
    p.Drop(ana);
    p.Drop(bruno);
    // Slot 7 holds three traps (object 533).
    for (const auto& refused : {P::TrapRequest{7, 533, At(50, 58)}, P::TrapRequest{2, 512, At(51, 55)}, P::TrapRequest{7, 533, At(1, 1)}}) {
        p.Send(ana, refused);
        EXPECT_TRUE(All<P::Traps>(p.TakeAll(ana)).empty());
    }
    // One tile to her right. The refusals must not have used up any trap, so the bag goes from 3
    // to 2.
    p.Send(ana, P::TrapRequest{7, 533, At(51, 55)});
    auto traps = p.Latest<P::Traps>(ana);
    ASSERT_TRUE(traps);
    ASSERT_EQ(traps->Entries.size(), 1u);
    EXPECT_EQ(traps->Entries[0].X, 51);
    EXPECT_EQ(traps->Entries[0].Y, 55);
    auto bag = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->Slots[6].Amount, 2);
    // The tile is within reach and she has traps left, so only the one already there can cause
    // this refusal.
    p.Send(ana, P::TrapRequest{7, 533, At(51, 55)});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "No podés poner la trampa ahí.")) << "one trap a tile";
    // Bruno's queue has not been read since it was cleared, so this covers the placed trap as well
    // as the refused ones.
    EXPECT_TRUE(All<P::Traps>(p.TakeAll(bruno)).empty());
}

TEST(DevServerActions, ACreatureThatWalksIntoATrapIsHeldAndHurtAndTheSetterIsTold) {
    GameOptions o = Players::Empty();
    // Summoning is a staff action, so Ana's account gets a staff level before the game is built
    // from these options.
    o.Staff["ana@example.com"] = 6;
    Players p(o);
    const int ana = p.Join("Ana");
    // A goblin (number 2 of the staff catalogue) below her; she steps away, sets a trap on its way and steps on.
    p.Send(ana, P::SummonNpcRequest{2, 1});
    auto goblin = p.Npc(ana, "Goblin");
    ASSERT_TRUE(goblin);
    ASSERT_EQ(goblin->Place, At(50, 56));
    uint16_t seq = 0;
    // She moves to (50, 54), sets the trap on (50, 55), which she has just left, and goes on to
    // (50, 53). The trap then lies between her and the goblin at (50, 56), and its first step
    // towards her lands on it.
    ASSERT_TRUE(Walk(p, ana, P::Facing::Up, 1, seq));
    p.Send(ana, P::TrapRequest{7, 533, At(50, 55)});
    ASSERT_TRUE(Walk(p, ana, P::Facing::Up, 1, seq));
    p.Drop(ana);
    // Reading the queue empties it, so the messages of all five ticks are gathered here. The catch
    // may fall in any of them.
    std::deque<P::ServerMessage> got;
    for (uint64_t now = 600; now <= 3000; now += 600) {
        p.game->Tick(now);
        auto more = p.TakeAll(ana);
        got.insert(got.end(), more.begin(), more.end());
    }
    auto held = All<P::Held>(got);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].Id, goblin->Id);
    bool hurt = false;
    for (const auto& d : All<P::Damage>(got)) hurt = hurt || (d.Id == goblin->Id && d.Amount > 0);
    EXPECT_TRUE(hurt);
    EXPECT_TRUE(SaysLine(got, "Tu trampa atrapó a Goblin."));
    auto traps = All<P::Traps>(got);
    ASSERT_FALSE(traps.empty());
    EXPECT_TRUE(traps.back().Entries.empty()) << "a sprung trap is gone";
    // Held, it stays on the trap's tile.
    int moves = 0;
    // The move onto the trap's tile is allowed; a move of the goblin to any other tile counts as
    // an escape.
    for (const auto& m : All<P::CharacterMove>(got)) moves += m.Id == goblin->Id && m.Place != At(50, 55);
    EXPECT_EQ(moves, 0);
}

TEST(DevServerActions, LookingNamesWhatIsThereTypingIsSeenAndWhatIsWornChangesTheLook) {
    Players p;
    const int ana = p.Join("Ana");
    const int bruno = p.Join("Bruno");
    auto dummy = p.Npc(ana, "Muñeco de práctica");
    ASSERT_TRUE(dummy);
    p.Drop(ana);
    struct Case {
        P::Pos at;
        const char* line;
    };
    // A character's figure rises into the tile above its own, so that tile names it too.
    for (const Case& c : {Case{dummy->Place, "Ves a Muñeco de práctica."}, Case{At(50, 56), "Ves a Muñeco de práctica."},
                          Case{At(50, 49), "Ves una puerta cerrada."}}) {
        // The last case expects a closed door because each test has its own game, and nobody has
        // opened it in this one.
        p.Send(ana, P::LookRequest{c.at});
        EXPECT_TRUE(SaysLine(p.TakeAll(ana), c.line)) << c.line;
    }
    p.Drop(bruno);
    // The notice must reach Bruno but not come back to Ana.
    p.Send(ana, P::TypingRequest{true});
    auto typing = p.Wait<P::Typing>(bruno);
    ASSERT_TRUE(typing);
    EXPECT_TRUE(typing->On);
    EXPECT_TRUE(All<P::Typing>(p.TakeAll(ana)).empty()) << "the typist's own client drives its balloon";

    // The bow (slot 6) replaces the sword in her hands, for everyone.
    p.Send(ana, P::EquipItemRequest{6, 503});
    auto look = p.Latest<P::LookChange>(bruno);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->Weapon, 4);
    auto bag = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(bag->Slots[5].Equipped);
    EXPECT_FALSE(bag->Slots[4].Equipped);
    p.Send(ana, P::EquipItemRequest{2, 512});
    EXPECT_TRUE(SaysLine(p.TakeAll(ana), "No podés equipar eso."));
    // With it she shoots: the arrow flies to the dummy.
    p.Drop(bruno);
    // The request aims at a tile, and the server turns that into the character standing there, so
    // the projectile carries the dummy's id.
    p.Send(ana, P::ShotRequest{dummy->Place, 0});
    auto arrow = p.Wait<P::Projectile>(bruno);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->To, dummy->Id);
}

TEST(DevServerActions, UsingAPotionOrFoodSpendsOneAndMovingSwapsTwoSlots) {
    Players p;
    const int ana = p.Join("Ana");
    p.Drop(ana);
    // Slot 1 holds twenty red potions, slot 2 ten loaves, slot 3 iron ingots.
    struct Refusal {
        P::UseItemRequest use;
        const char* line;
    };
    // A request names both the slot and the object expected in it, and the two must agree: slot 1
    // holds object 506, so asking for 512 there fails. Slot 0 does not exist and slot 19 is empty.
    // The ingots in slot 3 are hers but have no use, which gives a different line.
    for (const Refusal& r : {Refusal{{0, 506}, "No tenés eso."}, Refusal{{1, 512}, "No tenés eso."},
                             Refusal{{19, 506}, "No tenés eso."}, Refusal{{3, 525}, "No podés usar eso."}}) {
        p.Send(ana, r.use);
        auto got = p.TakeAll(ana);
        EXPECT_TRUE(SaysLine(got, r.line)) << int(r.use.Slot) << " #" << r.use.ItemId;
        EXPECT_TRUE(All<P::Inventory>(got).empty()) << int(r.use.Slot);
    }
    // Nobody has hurt her, so the potion heals nothing, yet it is still spent: 20 becomes 19. One
    // bag and one stats message are the whole update.
    p.Send(ana, P::UseItemRequest{1, 506});
    auto got = p.TakeAll(ana);
    auto bags = All<P::Inventory>(got);
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0].Slots[0].Amount, 19);
    auto stats = All<P::Stats>(got);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].Hp, stats[0].MaxHp) << "a full bar stays full";
    p.Send(ana, P::UseItemRequest{2, 512});
    got = p.TakeAll(ana);
    EXPECT_TRUE(SaysLine(got, "Comiste Pan."));
    ASSERT_FALSE(All<P::Inventory>(got).empty());
    EXPECT_EQ(All<P::Inventory>(got).back().Slots[1].Amount, 9);

    // Slot 12 was empty, so the swap leaves slot 1 with an amount of 0 and moves the whole stack
    // of 19.
    p.Send(ana, P::InventoryMoveRequest{1, 12});
    auto moved = p.Latest<P::Inventory>(ana);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Slots[11].Name, "Poción roja");
    EXPECT_EQ(moved->Slots[11].Amount, 19);
    EXPECT_EQ(moved->Slots[0].Amount, 0);
    p.Drop(ana);
    // Slot 0 is below the range, 21 is above it, and 12 to 12 changes nothing. Slot 12 now holds
    // the potions, so the last two are not refused for want of something to move.
    for (auto bad : {P::InventoryMoveRequest{0, 2}, P::InventoryMoveRequest{12, 21}, P::InventoryMoveRequest{12, 12}}) {
        p.Send(ana, bad);
        EXPECT_TRUE(All<P::Inventory>(p.TakeAll(ana)).empty()) << int(bad.From) << " -> " << int(bad.To);
    }
}
