/*
 * Declares a fixed table of 35 spell slots, numbered from 1, that a SpellList message updates and
 * views read alongside a count and a version.
 */
#pragma once
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>

namespace Morvek::Core {

class SpellListModel {
public:
    static constexpr int SlotCount = 35;
    void Take(const Protocol::SpellList& msg);
    // Slot n (1..35); an empty record for any other number.
    const Protocol::SpellSlot& Slot(int n) const;
    // Free only when both fields are zero.
    static bool IsOccupied(const Protocol::SpellSlot& s) { return s.Spell != 0 || s.Body != 0; }
    int Count() const { return _count; }
    uint32_t Version() const { return _version; }

private:
    std::array<Protocol::SpellSlot, SlotCount> _slots{};
    int _count = 0;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
