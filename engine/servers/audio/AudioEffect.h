#pragma once
// The base of bus effects. The mixer works on a plain copy of an effect's parameters (its State),
// taken on the main thread whenever they change, so the audio thread never reads the object.
#include "engine/core/Resource.h"

namespace engine {

struct AudioEffectState {
    enum class Kind : unsigned char { None, Panner };
    Kind kind = Kind::None;
    float a = 0; // panner: pan
};

class AudioEffect : public Resource {
public:
    virtual AudioEffectState State() const = 0;

protected:
    // Tells the audio server that a parameter changed.
    static void ParametersChanged();
};

} // namespace engine
