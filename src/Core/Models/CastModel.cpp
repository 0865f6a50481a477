/*
 * Turns an armed action and a clicked position into a request, at most one per arming. The Arm
 * methods store just the kind and its data; the matching request method then checks the kind, asks
 * Due about the timer if there is one, stamps the time and drops the arming. Spells and
 * auto-spells share one timestamp, as do work and hiding, so either of a pair delays the other.
 * The attack and key-use timers leave the too-early flag alone.
 */
#include "Core/Models/CastModel.h"
#include "Core/Models/InventoryModel.h"

#include <algorithm>

namespace Morvek::Core {

namespace {
// Keeps the low 32 bits, so the time sent wraps to 0 about every 49.7 days; the interval checks
// use the full 64-bit value.
uint32_t ClientMs(uint64_t ms) { return static_cast<uint32_t>(ms); }
} // namespace

// While running, a time before the send reads as a full wait. With a send at 5000, a call at 5250
// gives 1 - 250/1000 = 0.75, and from 6000 on it gives 0 although _running stays true.
float CastModel::Timing::Fraction(uint64_t ms) const {
    if (!_running || ms < _sentMs) return _running ? 1.0f : 0.0f;
    const uint64_t gone = ms - _sentMs;
    if (gone >= SpellIntervalMs) return 0;
    return static_cast<float>(1.0 - static_cast<double>(gone) / SpellIntervalMs);
}

bool CastModel::ArmSpell(const SpellListModel& spells, int slot) {
    const auto& s = spells.Slot(slot);
    if (s.Spell == 0) return false;
    _armed = Armed::Spell;
    _slot = slot;
    _spell = s.Spell;
    return true;
}

void CastModel::ArmTrap(int slot, uint16_t objectNumber) {
    _armed = Armed::Trap;
    _slot = slot;
    _object = objectNumber;
}

void CastModel::ArmWork(uint8_t skill) {
    _armed = Armed::Work;
    _skill = skill;
}

void CastModel::ArmShot() { _armed = Armed::Shot; }

// Only tests the timer; the caller must stamp the new time itself. With last = 1000 and an
// interval of 700, 1699 is refused and 1700 passes.
bool CastModel::Due(const std::optional<uint64_t>& last, uint64_t interval, uint64_t nowMs) {
    // A clock that went backwards counts as due rather than locking the player out.
    _tooEarly = last && nowMs >= *last && nowMs - *last < interval;
    return !_tooEarly;
}

std::optional<Protocol::TrapRequest> CastModel::TrapRequest(Protocol::Pos p) {
    _tooEarly = false;
    if (_armed != Armed::Trap || _slot < 1 || _slot > InventoryModel::SlotCount) return std::nullopt;
    Protocol::TrapRequest r{static_cast<uint8_t>(_slot), _object, p};
    Drop();
    return r;
}

std::optional<Protocol::WorkRequest> CastModel::WorkRequest(Protocol::Pos p, uint64_t nowMs) {
    _tooEarly = false;
    // The kind is tested first, so a click with something else armed does not raise the too-early
    // flag. A refusal by the timer keeps the work armed for a later click.
    if (_armed != Armed::Work || !Due(_lastSkill, SkillIntervalMs, nowMs)) return std::nullopt;
    _lastSkill = nowMs;
    Drop();
    return Protocol::WorkRequest{_skill, p, ClientMs(nowMs)};
}

std::optional<Protocol::ShotRequest> CastModel::ShotRequest(Protocol::Pos p, uint64_t nowMs) {
    _tooEarly = false;
    if (_armed != Armed::Shot || !Due(_lastShot, ShotIntervalMs, nowMs)) return std::nullopt;
    _lastShot = nowMs;
    Drop();
    return Protocol::ShotRequest{p, ClientMs(nowMs)};
}

std::optional<Protocol::SpellRequest> CastModel::SpellRequest(Protocol::Pos p, uint64_t nowMs) {
    _tooEarly = false;
    if (_armed != Armed::Spell || !Due(_lastSpell, SpellIntervalMs, nowMs)) return std::nullopt;
    _lastSpell = nowMs;
    _timing.Sent(nowMs);
    Protocol::SpellRequest r{static_cast<uint8_t>(_slot), _spell, p, ClientMs(nowMs)};
    Drop();
    return r;
}

std::optional<Protocol::HideRequest> CastModel::HideRequest(Protocol::Pos own, uint64_t nowMs) {
    _tooEarly = false;
    if (!Due(_lastSkill, SkillIntervalMs, nowMs)) return std::nullopt;
    _lastSkill = nowMs;
    return Protocol::HideRequest{own, ClientMs(nowMs)};
}

std::optional<Protocol::AutoSpellRequest> CastModel::AutoSpellRequest(const SpellListModel& spells, int slot,
                                                                      int32_t target, uint64_t nowMs) {
    _tooEarly = false;
    const auto& s = spells.Slot(slot);
    if (s.Spell == 0 || target == 0) return std::nullopt;
    if (!Due(_lastSpell, SpellIntervalMs, nowMs)) return std::nullopt;
    _lastSpell = nowMs;
    _timing.Sent(nowMs);
    return Protocol::AutoSpellRequest{static_cast<uint8_t>(slot), s.Spell, target, ClientMs(nowMs)};
}

bool CastModel::AttackAllows(uint64_t nowMs) {
    const bool tooEarly = _lastAttack && nowMs >= *_lastAttack && nowMs - *_lastAttack < AttackIntervalMs;
    if (tooEarly) return false;
    _lastAttack = nowMs;
    return true;
}

bool CastModel::UseCheck(uint64_t nowMs, bool fromKey, bool potion) {
    if (fromKey) {
        // A refused use leaves _lastKeyUse as it was, so a held key still gets through once per
        // interval instead of postponing itself for ever.
        if (_lastKeyUse && nowMs >= *_lastKeyUse && nowMs - *_lastKeyUse < UseKeyIntervalMs) return false;
        _lastKeyUse = nowMs;
    }
    if (potion) _lastPotion = nowMs;
    return true;
}

} // namespace Morvek::Core
