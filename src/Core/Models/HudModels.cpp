/*
 * Holds the message handling and lookups of the purse, inventory, spell and pet models. Each Take
 * overwrites what the model held from the previous message and raises its version, even when the
 * content is the same, so a reader can compare versions to notice an update. Inventory selection
 * and lock survive a Take.
 */
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PetsModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Models/SpellListModel.h"

namespace Morvek::Core {

namespace {
// Slot returns references, so the empty records need to outlive the call.
const Protocol::ItemSlot EmptyItem{};
const Protocol::SpellSlot EmptySpell{};
} // namespace

void PurseModel::Take(const Protocol::Gold& msg) {
    _gold = msg.OnHand;
    ++_version;
}

void InventoryModel::Take(const Protocol::Inventory& msg) {
    // Runs over the model's slots, not the message's, so a short list also clears leftovers at the
    // end.
    for (int i = 0; i < SlotCount; ++i)
        _slots[static_cast<size_t>(i)] = i < static_cast<int>(msg.Slots.size()) ? msg.Slots[static_cast<size_t>(i)]
                                                                                : Protocol::ItemSlot{};
    ++_version;
}

const Protocol::ItemSlot& InventoryModel::Slot(int n) const {
    if (n < 1 || n > SlotCount) return EmptyItem;
    return _slots[static_cast<size_t>(n - 1)];
}

void InventoryModel::Select(int n) {
    // Reselecting the current slot leaves the version alone.
    if (n < 0 || n > SlotCount || n == _selected) return;
    _selected = n;
    ++_version;
}

void InventoryModel::ToggleLock() {
    _locked = !_locked;
    ++_version;
}

std::optional<Protocol::InventoryMoveRequest> InventoryModel::MoveRequest(int from, int to) const {
    // Checks the range before IsEmpty; the target may be occupied. Nothing moves here, the slots
    // change only with the next Take.
    if (_locked || from < 1 || from > SlotCount || to < 1 || to > SlotCount || from == to || IsEmpty(from))
        return std::nullopt;
    return Protocol::InventoryMoveRequest{static_cast<uint8_t>(from), static_cast<uint8_t>(to)};
}

bool InventoryModel::RangedWeaponEquipped() const {
    for (const auto& s : _slots)
        if (!IsEmpty(s) && s.Equipped && s.Ranged) return true;
    return false;
}

uint16_t InventoryModel::EquippedToolObject(const Data::WorkCatalog& work) const {
    // Slot order decides when several tools are equipped.
    for (const auto& s : _slots)
        if (!IsEmpty(s) && s.Equipped && work.GatherKind(s.ItemId) != 0) return s.ItemId;
    return 0;
}

void SpellListModel::Take(const Protocol::SpellList& msg) {
    for (int i = 0; i < SlotCount; ++i)
        _slots[static_cast<size_t>(i)] = i < static_cast<int>(msg.Slots.size()) ? msg.Slots[static_cast<size_t>(i)]
                                                                                : Protocol::SpellSlot{};
    // Capped so the count never exceeds the slots that Slot can return.
    _count = msg.Count > SlotCount ? SlotCount : msg.Count;
    ++_version;
}

const Protocol::SpellSlot& SpellListModel::Slot(int n) const {
    if (n < 1 || n > SlotCount) return EmptySpell;
    return _slots[static_cast<size_t>(n - 1)];
}

void PetsModel::Take(const Protocol::Pets& msg) {
    _pets = msg.Entries;
    ++_version;
}

// The result points into the stored list, so don't keep it across a Take.
const Protocol::PetEntry* PetsModel::ByNpcId(int32_t id) const {
    for (const auto& p : _pets)
        if (p.Id == id) return &p;
    return nullptr;
}

} // namespace Morvek::Core
