#pragma once
// The sound card through SDL2: 32-bit float stereo, filled by a callback on SDL's audio thread.
#include <cstdint>
#include <string>

#include "engine/servers/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default device, paused. The device may choose another rate (Rate()).
    Result<void> Open(int wantedRate, int bufferFrames, Callback callback, void* user) override;
    // Starts calling the callback on SDL's audio thread.
    void Start() override;
    void Close() override;
    bool IsOpen() const { return _device != 0; }
    int Rate() const override { return _rate; }

private:
    static void Trampoline(void* self, uint8_t* stream, int len);

    uint32_t _device = 0;
    int _rate = 0;
    Callback _callback = nullptr;
    void* _user = nullptr;
    bool _ownsSubsystem = false;
};

} // namespace engine
