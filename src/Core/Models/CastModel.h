#pragma once
// Casting and aiming: the armed action that the next world click fires (spell, shot, work skill, trap), the
// request factories with their timers, the attack timer, the item-use checks and the cast timing the sweep shows.
//
// Timers (ms): a spell or an auto-spell needs SpellIntervalMs since the last one made; a shot ShotIntervalMs; a
// work skill or hiding SkillIntervalMs; an attack AttackIntervalMs. A factory refused by its timer answers none and
// raises the too-early flag; one that makes a request clears it and drops the armed action (one click, one cast).
// Uses from a key need UseKeyIntervalMs between them (a held key must not empty the bag); clicks are not limited.
#include "Core/Models/SpellListModel.h"
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>

namespace Morvek::Core {

class CastModel {
public:
    static constexpr uint64_t SpellIntervalMs = 1000, ShotIntervalMs = 1000, SkillIntervalMs = 700;
    static constexpr uint64_t AttackIntervalMs = 1000, UseKeyIntervalMs = 200;
    static constexpr uint64_t PotionIntervalMs = 1200;  // the HUD's potion gate

    enum class Armed { None, Spell, Shot, Work, Trap };

    // The global wait after a spell, as the server answers it: a cast that went off keeps the wait running; one the
    // server refused as too early (code 2) ends it, since nothing was cast.
    class Timing {
    public:
        void Sent(uint64_t ms) { _sentMs = ms; _running = true; }
        void OnTooEarly() { _running = false; }   // cast result code 2
        void OnCastDone() {}                      // every other answer the macros read as a cast
        bool Running() const { return _running; }
        // 1 right after a spell, falling to 0 over the spell interval.
        float Fraction(uint64_t ms) const;

    private:
        uint64_t _sentMs = 0;
        bool _running = false;
    };

    // Arms the spell of a spell-book slot; refused (false, nothing changes) for an empty slot.
    bool ArmSpell(const SpellListModel& spells, int slot);
    void ArmTrap(int slot, uint16_t objectNumber);
    void ArmWork(uint8_t skill);
    void ArmShot();
    void Drop() { _armed = Armed::None; }
    // The auto-spell takes over the next click: any armed action is dropped.
    void StartAutoSpell() { Drop(); }

    Armed ArmedKind() const { return _armed; }
    bool HasArmed() const { return _armed != Armed::None; }
    int ArmedSlot() const { return _slot; }
    bool TooEarly() const { return _tooEarly; }

    std::optional<Protocol::TrapRequest> TrapRequest(Protocol::Pos p);
    std::optional<Protocol::WorkRequest> WorkRequest(Protocol::Pos p, uint64_t nowMs);
    std::optional<Protocol::ShotRequest> ShotRequest(Protocol::Pos p, uint64_t nowMs);
    std::optional<Protocol::SpellRequest> SpellRequest(Protocol::Pos p, uint64_t nowMs);
    std::optional<Protocol::HideRequest> HideRequest(Protocol::Pos own, uint64_t nowMs);
    // No armed action needed; refused for an empty slot, no target or while the spell timer runs.
    std::optional<Protocol::AutoSpellRequest> AutoSpellRequest(const SpellListModel& spells, int slot, int32_t target,
                                                               uint64_t nowMs);

    // True (and the timer restarts) when an attack may go now.
    bool AttackAllows(uint64_t nowMs);
    // An item use may be sent; accepted potion uses are remembered for the potion gate.
    bool UseCheck(uint64_t nowMs, bool fromKey, bool potion = false);
    // ms of the last accepted potion use (none yet: far in the past).
    std::optional<uint64_t> LastPotionMs() const { return _lastPotion; }
    // The HUD's gate: a potion less than PotionIntervalMs after the last one waits.
    bool PotionWaits(uint64_t nowMs) const {
        return _lastPotion && nowMs >= *_lastPotion && nowMs - *_lastPotion < PotionIntervalMs;
    }

    Timing& CastTiming() { return _timing; }
    const Timing& CastTiming() const { return _timing; }
    float CastWaitFraction(uint64_t ms) const { return _timing.Fraction(ms); }

private:
    // True when `interval` ms have passed since `last` (none = never); sets the too-early flag otherwise.
    bool Due(const std::optional<uint64_t>& last, uint64_t interval, uint64_t nowMs);
    Armed _armed = Armed::None;
    int _slot = 0;
    uint16_t _spell = 0, _object = 0;
    uint8_t _skill = 0;
    bool _tooEarly = false;
    std::optional<uint64_t> _lastSpell, _lastShot, _lastSkill, _lastAttack, _lastKeyUse, _lastPotion;
    Timing _timing;
};

} // namespace Morvek::Core
