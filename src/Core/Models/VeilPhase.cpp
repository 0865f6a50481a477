/*
 * Begin() resets two clocks, Update() moves them through hold and fade, and Apply() derives both
 * opacities from them.
 */
#include "Core/Models/VeilPhase.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

void VeilPhase::Begin(bool frameCaptured) {
    _active = true;
    _frame = frameCaptured;
    _fading = false;
    _t = _fadeT = 0;
    Apply();
}

void VeilPhase::Update(double dt, bool areaReady) {
    if (!_active) return;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    _t += dt;
    // The update that starts the fade adds nothing to _fadeT, so even after a long frame the fade
    // begins at full opacity.
    if (!_fading && _t >= MinHoldSeconds && (areaReady || _t >= HoldLimitSeconds)) _fading = true;
    else if (_fading) _fadeT += dt;
    if (_fading && _fadeT >= FadeOutSeconds) {
        _active = false;
        _veil = _dim = 0;
        return;
    }
    Apply();
}

void VeilPhase::Apply() {
    const float dimIn = _frame ? DimTarget * static_cast<float>(std::min(1.0, _t / DimInSeconds)) : 1.0f;
    _dim = dimIn;
    _veil = _fading ? static_cast<float>(1.0 - std::min(1.0, _fadeT / FadeOutSeconds)) : 1.0f;
}

} // namespace Morvek::Core
