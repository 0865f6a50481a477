/*
 * Checks the models behind the inventory, purse, spell list and pets, each filled by Take with a
 * whole message. A version number tells readers that something changed, and the inventory also
 * changes it for selection and locking. Slots are numbered from 1 while message lists start at 0,
 * so entry 0 of a message is slot 1.
 */
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PetsModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/SpellListModel.h"

#include <gtest/gtest.h>

using namespace Morvek::Core;

namespace {

Protocol::ItemSlot Item(uint16_t id, uint16_t amount, bool equipped = false, bool ranged = false) {
    Protocol::ItemSlot s;
    s.ItemId = id;
    s.Amount = amount;
    s.Equipped = equipped;
    s.Ranged = ranged;
    return s;
}

} // namespace

TEST(InventoryModel, SlotsSelectionLockAndMoves) {
    InventoryModel inv;
    uint32_t v = inv.Version();
    Protocol::Inventory msg;
    // An item id and amount of 0 make slot 2 empty. Slot 3 is both equipped and ranged, which is
    // what RangedWeaponEquipped looks for.
    msg.Slots = {Item(10, 5), Item(0, 0), Item(22, 1, true, true)};
    msg.Slots.resize(25, Item(3, 1)); // extra entries beyond 20 are ignored
    inv.Take(msg);
    EXPECT_NE(inv.Version(), v);
    EXPECT_EQ(inv.Slot(1).ItemId, 10);
    EXPECT_TRUE(inv.IsEmpty(2));
    EXPECT_TRUE(inv.IsEmpty(0));
    EXPECT_TRUE(inv.IsEmpty(21));
    // Numbers outside the slots are answered with this record, so callers need no range check
    // before reading.
    EXPECT_EQ(&inv.Slot(0), &inv.Slot(-5)); // one shared empty record
    EXPECT_TRUE(inv.RangedWeaponEquipped());

    v = inv.Version();
    inv.Select(4);
    EXPECT_EQ(inv.Selected(), 4);
    EXPECT_NE(inv.Version(), v);
    v = inv.Version();
    inv.Select(4); // no change, no new version
    // Slot 21 does not exist, so the selection stays at 4 and the version does not move.
    inv.Select(21);
    EXPECT_EQ(inv.Version(), v);
    EXPECT_EQ(inv.Selected(), 4);

    // A move needs a filled source, a different target within range and no lock; the target may be
    // empty. Asking only builds a request and leaves the slots alone, so the same question
    // succeeds twice.
    ASSERT_TRUE(inv.MoveRequest(1, 2));
    EXPECT_EQ(inv.MoveRequest(1, 2)->To, 2);
    EXPECT_FALSE(inv.MoveRequest(2, 1)); // from an empty slot
    EXPECT_FALSE(inv.MoveRequest(1, 1));
    EXPECT_FALSE(inv.MoveRequest(1, 21));
    inv.ToggleLock();
    EXPECT_FALSE(inv.MoveRequest(1, 2));
    EXPECT_NE(inv.Version(), v);

    // The lock is still on here, yet the new contents are accepted: it stops move requests, not
    // updates.
    inv.Take(Protocol::Inventory{}); // a short list empties the rest
    EXPECT_TRUE(inv.IsEmpty(1));
    EXPECT_FALSE(inv.RangedWeaponEquipped());
}

TEST(HudModels, PurseSpellsPetsChangeVersionOnEveryTake) {
    PurseModel purse;
    const uint32_t p0 = purse.Version();
    purse.Take(Protocol::Gold{12345});
    EXPECT_EQ(purse.Gold(), 12345u);
    EXPECT_NE(purse.Version(), p0);

    SpellListModel spells;
    Protocol::SpellList list;
    // The announced count exceeds what the model holds, so it is cut to 35.
    list.Count = 99;
    list.Slots.resize(2);
    // A nonzero Body is what marks slot 2 as occupied, while slot 1 keeps the default and counts
    // as free.
    list.Slots[1].Body = 7;
    const uint32_t s0 = spells.Version();
    spells.Take(list);
    EXPECT_NE(spells.Version(), s0);
    EXPECT_EQ(spells.Count(), 35);
    EXPECT_FALSE(SpellListModel::IsOccupied(spells.Slot(1)));
    EXPECT_TRUE(SpellListModel::IsOccupied(spells.Slot(2)));
    EXPECT_FALSE(SpellListModel::IsOccupied(spells.Slot(36)));

    PetsModel pets;
    Protocol::Pets pm;
    pm.Entries.resize(1);
    pm.Entries[0].Id = 900;
    const uint32_t q0 = pets.Version();
    pets.Take(pm);
    EXPECT_NE(pets.Version(), q0);
    ASSERT_NE(pets.ByNpcId(900), nullptr);
    EXPECT_EQ(pets.ByNpcId(1), nullptr);
}
