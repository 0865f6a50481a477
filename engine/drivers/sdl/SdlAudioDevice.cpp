/*
 * Opens SDL's default output device and forwards its requests for samples to one engine callback,
 * having registered itself with AudioServer at static initialisation. Open leaves the device
 * paused, so no callback runs until Start, and Close is safe to repeat because it clears what it
 * releases.
 */
#include "engine/drivers/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <memory>

#include "engine/servers/audio/AudioServer.h"

namespace engine {

namespace {
const bool gRegistered = [] {
    AudioServer::RegisterDevice([] { return std::make_unique<SdlAudioDevice>(); });
    return true;
}();
} // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

// SDL counts bytes, the engine callback counts stereo frames: at 8 bytes a frame, a len of 4096
// asks for 512 frames.
void SdlAudioDevice::Trampoline(void* self, uint8_t* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    d->_callback(d->_user, reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

Result<void> SdlAudioDevice::Open(int wantedRate, int bufferFrames, Callback callback, void* user) {
    Close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
        _ownsSubsystem = true;
    }
    _callback = callback;
    _user = user;
    SDL_AudioSpec want{};
    want.freq = wantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = uint16_t(bufferFrames);
    want.callback = &SdlAudioDevice::Trampoline;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts format and channels itself, which
    // keeps the float stereo cast in Trampoline valid.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        // Copied first, since quitting the subsystem may overwrite SDL's error text.
        std::string why = SDL_GetError();
        if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsSubsystem = false;
        return Fail(why);
    }
    _device = id;
    _rate = have.freq;
    return Ok();
}

void SdlAudioDevice::Start() {
    if (_device) SDL_PauseAudioDevice(_device, 0);
}

void SdlAudioDevice::Close() {
    if (_device) {
        SDL_CloseAudioDevice(_device); // waits for a running callback
        _device = 0;
    }
    if (_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsSubsystem = false;
    }
}

} // namespace engine
