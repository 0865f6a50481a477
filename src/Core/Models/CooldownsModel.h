#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <vector>

namespace Morvek::Core {

// Spell cooldowns (#25): each entry runs from the time the message was taken.
class CooldownsModel {
public:
    void Take(const Protocol::Cooldowns& msg, uint64_t nowMs);
    // Milliseconds left on a spell at nowMs (0 when none is running).
    uint32_t TimeLeftMs(uint16_t spell, uint64_t nowMs) const;
    // Fraction of the cooldown still to run, 1 -> 0 (0 when none).
    float Fraction(uint16_t spell, uint64_t nowMs) const;

private:
    struct Entry {
        uint16_t Spell;
        uint64_t EndMs;
        uint32_t TotalMs;
    };
    std::vector<Entry> _entries;
};

} // namespace Morvek::Core
