#pragma once
// Small models the game controller owns: the own user state, the resurrection safety flag, the traps in view
// and the spell cooldowns.
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <vector>

namespace Morvek::Core {

// Own state flags (#97).
class UserStateModel {
public:
    void Take(const Protocol::UserState& msg);
    uint8_t Flags() const { return _flags; }
    uint8_t Flags2() const { return _flags2; }
    uint8_t WalkMode() const { return _walkMode; }
    bool Hidden() const;
    bool Blind() const;
    bool HomeOffered() const;
    bool Confused() const;
    bool Dead() const;
    bool MacroStop() const;
    bool Sailing() const;
    // True on the update where the macro-stop flag turned on (the macros are told once per edge).
    bool MacroStopRose() const { return _macroStopRose; }
    // A dead character cannot act, but walks on as a ghost (without footsteps, to find a priest); confusion only
    // scrambles the heading (the controller's job). No flag stops walking: what the server refuses it corrects.
    bool CannotAct() const { return Dead(); }
    bool AllowsWalking() const { return true; }

private:
    uint8_t _flags = 0, _flags2 = 0, _walkMode = 0;
    bool _macroStopRose = false;
};

// Resurrection safety (#95).
class SafetyModel {
public:
    void Take(const Protocol::Safety& msg) { _on = msg.On; }
    bool On() const { return _on; }

private:
    bool _on = false;
};

// Every trap in view (#26): the list replaces the previous one.
class TrapsModel {
public:
    void Take(const Protocol::Traps& msg) { _traps = msg.Entries; }
    const std::vector<Protocol::TrapEntry>& Entries() const { return _traps; }

private:
    std::vector<Protocol::TrapEntry> _traps;
};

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
