/*
 * Switches the auto-hit and auto-spell macros and tracks the spell's target. Auto-spell starts in
 * aiming mode with target 0, and AimAt then supplies the creature. Changes raise a version number
 * that callers can compare to notice them.
 */
#include "Core/Models/MacrosModel.h"

namespace Morvek::Core {

void MacrosModel::ToggleAutoHit() {
    _autoHit = !_autoHit;
    Changed();
}

bool MacrosModel::ToggleAutoSpell(int slot) {
    // When already on, the slot is ignored, so even an invalid one switches it off.
    if (_autoSpell) {
        StopAutoSpell();
        return true;
    }
    if (slot < 1 || slot > 35) return false;
    _autoSpell = true;
    _slot = slot;
    _target = 0;
    _aiming = true;
    Changed();
    return true;
}

bool MacrosModel::AimAt(int32_t id) {
    if (!_aiming || id == 0) return false;
    _target = id;
    _aiming = false;
    Changed();
    return true;
}

void MacrosModel::StopAiming() {
    if (!_aiming) return;
    _aiming = false;
    if (_target == 0) {
        _autoSpell = false;
        _slot = 0;
    }
    Changed();
}

void MacrosModel::StopAutoSpell() {
    if (!_autoSpell && !_aiming) return;
    _autoSpell = _aiming = false;
    _slot = 0;
    _target = 0;
    Changed();
}

void MacrosModel::StopAll() {
    if (!_autoHit && !_autoSpell && !_aiming) return;
    _autoHit = false;
    StopAutoSpell();
    // The version can rise by two here, so compare it for difference, not for a step of one.
    Changed();
}

int MacrosModel::InterpretCastResult(uint8_t code) {
    if (code == CastDone) return AnswerCastDone;
    if (code == CastNoMana && _autoSpell) {
        StopAutoSpell();
        return AnswerOutOfMana;
    }
    return AnswerNothing;
}

} // namespace Morvek::Core
