#pragma once
#include "engine/servers/audio/AudioEffect.h"

namespace engine {

// Moves a bus's sound between the left and right channel. Pan -1 is full left, 1 full right; what
// leaves one side is added to the other, so nothing is lost.
class AudioEffectPanner : public AudioEffect {
public:
    float Pan() const { return _pan; }
    // Clamped to -1..1.
    void SetPan(float pan);

    AudioEffectState State() const override;

private:
    float _pan = 0;
};

} // namespace engine
