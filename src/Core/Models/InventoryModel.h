#pragma once
#include "Core/Data/WorkCatalog.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Morvek::Core {

class InventoryModel {
public:
    static constexpr int SlotCount = 20;

    // The whole list replaces the slots; entries past 20 are ignored, missing ones are empty.
    void Take(const Protocol::Inventory& msg);
    // Slot n (1..20); one shared empty record for any other number.
    const Protocol::ItemSlot& Slot(int n) const;
    static bool IsEmpty(const Protocol::ItemSlot& s) { return s.ItemId == 0 || s.Amount == 0; }
    bool IsEmpty(int n) const { return IsEmpty(Slot(n)); }
    int Selected() const { return _selected; }
    // 0 clears the selection; numbers outside 0..20 are ignored.
    void Select(int n);
    bool Locked() const { return _locked; }
    void ToggleLock();
    // None when locked, from/to out of range, equal, or from is empty.
    std::optional<Protocol::InventoryMoveRequest> MoveRequest(int from, int to) const;
    bool RangedWeaponEquipped() const;
    // Auto-hit is for melee: refused while a weapon that shoots is worn.
    bool AutoHitAllowed() const { return !RangedWeaponEquipped(); }
    // Object number (item id) of the first equipped item the work catalogue lists as a gathering tool; 0 = none.
    uint16_t EquippedToolObject(const Data::WorkCatalog& work) const;
    uint32_t Version() const { return _version; }

private:
    std::array<Protocol::ItemSlot, SlotCount> _slots{};
    int _selected = 0;
    bool _locked = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
