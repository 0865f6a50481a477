/*
 * Keeps the pan in range and tells the audio server only when the value really changes.
 */
#include "engine/servers/audio/AudioEffectPanner.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioEffectPanner::SetPan(float pan) {
    // std::clamp lets NaN through, so it becomes centre first.
    if (std::isnan(pan)) pan = 0;
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (pan == _pan) return;
    _pan = pan;
    ParametersChanged();
}

AudioEffectState AudioEffectPanner::State() const { return {AudioEffectState::Kind::Panner, _pan}; }

} // namespace engine
