// The resource loader's formats for sounds (.wav -> AudioStreamWav, .ogg -> AudioStreamOggVorbis), also for
// threaded loads with the type hint "AudioStream". Decoding runs on the loader's worker; a stream needs no
// main-thread step before it plays.
#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/audio/AudioStreamLoader.h"

namespace engine {

namespace {
// The loader hands back only the resource, so the reason a sound did not load goes to the error log here.
Ref<Resource> DecodeSound(const std::string& path) {
    auto stream = AudioStreamLoader::Load(path);
    if (!stream) {
        GD::PushError("[audio] " + stream.ErrorText());
        return nullptr;
    }
    return std::move(stream).Value();
}

const bool gSoundFormatsRegistered = [] {
    ResourceLoader::RegisterFormat("wav", DecodeSound);
    ResourceLoader::RegisterFormat("ogg", DecodeSound);
    return true;
}();
} // namespace

} // namespace engine
