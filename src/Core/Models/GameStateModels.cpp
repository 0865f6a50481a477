/*
 * Keeps the player's state flags and the running spell cooldowns as the last server message gave
 * them. Each Take replaces what was held; cooldowns are stored as end times, so the queries need
 * only the current time, read from the same clock that Take was given.
 */
#include "Core/Models/CooldownsModel.h"
#include "Core/Models/UserStateModel.h"

#include "Core/Protocol/Codes.h"

#include <algorithm>

namespace Morvek::Core {

using Flags = Protocol::UserStateFlags;

void UserStateModel::Take(const Protocol::UserState& msg) {
    // Read before the flags are overwritten; a later message with the flag still set ends the
    // rise.
    const bool wasStop = MacroStop();
    _flags = msg.Flags;
    _flags2 = msg.Flags2;
    _walkMode = msg.WalkMode;
    _macroStopRose = !wasStop && MacroStop();
}

bool UserStateModel::Hidden() const { return _flags & Flags::Hidden; }
bool UserStateModel::Blind() const { return _flags & Flags::Blind; }
bool UserStateModel::HomeOffered() const { return _flags & Flags::HomeOffered; }
bool UserStateModel::Confused() const { return _flags & Flags::Confused; }
bool UserStateModel::Dead() const { return _flags & Flags::Dead; }
bool UserStateModel::MacroStop() const { return _flags & Flags::MacroStop; }
bool UserStateModel::Sailing() const { return _flags2 & Flags::Sailing; }

void CooldownsModel::Take(const Protocol::Cooldowns& msg, uint64_t nowMs) {
    _entries.clear();
    for (const auto& c : msg.Entries) {
        if (c.RemainingMs == 0) continue;
        // A total shorter than what remains is a server slip: the fraction starts full instead of above 1.
        _entries.push_back({c.Spell, nowMs + c.RemainingMs, std::max(c.TotalMs, c.RemainingMs)});
    }
}

uint32_t CooldownsModel::TimeLeftMs(uint16_t spell, uint64_t nowMs) const {
    // The first entry for a spell decides; an expired one stays listed until the next Take but
    // reads 0.
    for (const auto& e : _entries)
        if (e.Spell == spell) return e.EndMs > nowMs ? static_cast<uint32_t>(e.EndMs - nowMs) : 0u;
    return 0;
}

float CooldownsModel::Fraction(uint16_t spell, uint64_t nowMs) const {
    for (const auto& e : _entries) {
        if (e.Spell != spell) continue;
        if (e.EndMs <= nowMs || e.TotalMs == 0) return 0.0f;
        // Taken at 10000 with 3000 of 5000 ms left, the end is 13000; at 11500 this gives 1500 /
        // 5000 = 0.3.
        return static_cast<float>(e.EndMs - nowMs) / static_cast<float>(e.TotalMs);
    }
    return 0.0f;
}

} // namespace Morvek::Core
