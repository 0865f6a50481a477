#pragma once
// The base of sound resources. A stream is shared data; each Play makes its own playback.
#include <memory>

#include "engine/core/Resource.h"
#include "engine/servers/audio/AudioStreamPlayback.h"

namespace engine {

class AudioStream : public Resource {
public:
    // Seconds of one pass through the stream, loops not counted; 0 when unknown.
    virtual double GetLength() const = 0;
    // Main thread. Starts at `fromSeconds` (clamped to the stream); null when the stream cannot play.
    virtual std::unique_ptr<AudioStreamPlayback> InstantiatePlayback(double fromSeconds) const = 0;
};

} // namespace engine
