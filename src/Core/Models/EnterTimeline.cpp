/*
 * Turns elapsed time into the values that draw the enter-world light. Begin starts a run, Step
 * moves it through igniting, holding and opening, and Apply derives the outputs from the phase,
 * its clock and the held time. The three phases meet at equal values, so nothing jumps between
 * them.
 */
#include "Core/Models/EnterTimeline.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

void EnterTimeline::Begin() {
    *this = EnterTimeline();
    _active = true;
    Apply();
}

void EnterTimeline::Step(float delta, bool ready) {
    if (!_active) return;
    // The negated test also catches NaN; a bad delta still makes a step of no time, so `ready` is
    // seen.
    if (!(delta > 0) || !std::isfinite(delta)) delta = 0;
    _t += delta;
    if (_phase == Phase::Igniting && _t >= IgniteSeconds) {
        _phase = Phase::Holding;
        _t = 0;
    }
    if (_phase == Phase::Holding) {
        _held = _t;
        if (ready) {
            _phase = Phase::Opening;
            _t = 0;
        }
    }
    if (_phase == Phase::Opening && _t >= OpenSeconds) {
        *this = EnterTimeline(); // done: inactive
        return;
    }
    Apply();
}

void EnterTimeline::Apply() {
    // Held for 1 s, ember is 0.5: flash 0.65 and dim 0.3. _held stays as it is during the opening,
    // which fades from there.
    const float ember = std::clamp(_held / EmberSeconds, 0.0f, 1.0f);
    switch (_phase) {
    case Phase::Igniting: {
        const float k = std::clamp(_t / IgniteSeconds, 0.0f, 1.0f);
        _alpha = 1;
        _flash = k;
        _zoom = 1 + 0.15f * k;
        _blur = k;
        _dim = 0;
        _open = 0;
        break;
    }
    case Phase::Holding:
        _alpha = 1;
        _flash = 1 - 0.7f * ember; // cools towards embers on a slow load
        _zoom = 1.15f;
        _blur = 1;
        _dim = 0.6f * ember;
        _open = 0;
        break;
    case Phase::Opening: {
        const float k = std::clamp(_t / OpenSeconds, 0.0f, 1.0f);
        _open = k;
        _alpha = 1 - k;
        _zoom = 1.15f - 0.15f * k;
        _blur = 1 - k;
        _flash = (1 - 0.7f * ember) * (1 - k);
        _dim = 0.6f * ember * (1 - k);
        break;
    }
    }
}

} // namespace Morvek::Core
