#pragma once
// A sound card: stereo 32-bit float frames pulled by a callback on the device's own thread.
// Drivers register a factory (AudioServer::RegisterDevice) from their own source file.
#include "engine/core/Result.h"

namespace engine {

class AudioDevice {
public:
    using Callback = void (*)(void* user, float* stereo, int frames);
    virtual ~AudioDevice() = default;
    // Opens the default device, paused. The device may choose another rate (Rate()). Fails with the
    // reason when there is none.
    virtual Result<void> Open(int wantedRate, int bufferFrames, Callback callback, void* user) = 0;
    // Starts calling the callback.
    virtual void Start() = 0;
    // Returns once the callback has run its last.
    virtual void Close() = 0;
    virtual int Rate() const = 0;
};

} // namespace engine
