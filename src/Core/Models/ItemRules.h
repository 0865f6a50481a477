#pragma once
// What the shop, vault and trade windows may do with an item slot record: one rule each, shared by the models.
#include "Core/Protocol/Messages.h"

#include <cstdint>

namespace Morvek::Core {

struct ItemRules {
    // A merchant pays a third of an item's worth per unit, less for a worn item (by the share of uses left).
    static constexpr int SellDivisor = 3;

    static bool IsEmpty(const Protocol::ItemSlot& s) { return s.ItemId == 0 || s.Amount == 0; }
    // The item has lost part of its uses (its wear bar is below full).
    static bool IsWorn(const Protocol::ItemSlot& s) { return s.Wear.has_value() && s.Wear->Percent < 100; }
    // What a merchant pays for n units (0 for n <= 0, an empty slot or a worthless item).
    static int64_t SellValue(const Protocol::ItemSlot& s, int64_t n);
    // May be sold at all: not empty and not worn on the body.
    static bool CanSell(const Protocol::ItemSlot& s) { return !IsEmpty(s) && !s.Equipped; }
    // May be put into a player trade.
    static bool CanTrade(const Protocol::ItemSlot& s) { return !IsEmpty(s) && !s.Equipped; }
    // May be stored in a vault.
    static bool CanStore(const Protocol::ItemSlot& s) { return !IsEmpty(s) && !s.Equipped; }
};

} // namespace Morvek::Core
