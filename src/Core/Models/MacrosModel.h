#pragma once
// The player's macros: auto-hit, and auto-spell on one spell-book slot aimed at one creature.
#include <cstdint>

namespace Morvek::Core {

class MacrosModel {
public:
    // CastResult codes as the macros read them.
    static constexpr uint8_t CastDone = 1, CastTooEarly = 2, CastNoMana = 3;
    // Answers of InterpretCastResult.
    static constexpr int AnswerCastDone = 0, AnswerNothing = 1, AnswerOutOfMana = 2;

    bool AutoHit() const { return _autoHit; }
    bool AutoSpell() const { return _autoSpell; }
    int AutoSpellSlot() const { return _autoSpell ? _slot : 0; }
    int32_t Target() const { return _target; }
    bool Aiming() const { return _aiming; }
    uint32_t Version() const { return _version; }

    void ToggleAutoHit();
    // Off when on (accepted); on for a spell-book slot 1..35 (then aiming for a target); refused for no slot.
    bool ToggleAutoSpell(int slot);
    // While aiming: the auto-spell targets that creature. False when not aiming or no id.
    bool AimAt(int32_t id);
    // Aiming stops; an auto-spell that never got a target stops with it.
    void StopAiming();
    void StopAutoSpell();
    void StopAll();
    // The server's stop flag turned on (user state flag 0x40): every macro stops.
    void OnStopFlag() { StopAll(); }
    // A cast result other than "too early": 0 the cast went off, 2 the auto-spell stopped for lack of mana,
    // 1 nothing to do.
    int InterpretCastResult(uint8_t code);

private:
    void Changed() { ++_version; }
    bool _autoHit = false, _autoSpell = false, _aiming = false;
    int _slot = 0;
    int32_t _target = 0;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
