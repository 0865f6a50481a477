#pragma once
// A party member record in one of the four states the discs draw: 0 near, 1 far, 2 dead, 3 disconnected.
#include <string>

#include "Core/Protocol/Messages.h"

namespace kittest {

inline Morvek::Core::Protocol::PartyMember Mate(const std::string& name, uint16_t head, int state, uint8_t health = 80,
                                                uint8_t mana = 50) {
    Morvek::Core::Protocol::PartyMember m;
    m.Name = name;
    m.Head = head;
    m.HealthPercent = health;
    m.ManaPercent = mana;
    m.ClassId = 1;
    m.Connected = state != 3;
    m.Dead = state == 2;
    m.VitalsKnown = state == 0;
    m.Level = 12;
    return m;
}

} // namespace kittest
