// The resource loader's formats for sounds (.wav -> AudioStreamWav, .ogg -> AudioStreamOggVorbis), also for
// threaded loads with the type hint "AudioStream". Decoding runs on the loader's worker; a stream needs no
// main-thread step before it plays.
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/audio/AudioStreamLoader.h"

namespace engine {

namespace {
Ref<Resource> DecodeSound(const std::string& path) { return AudioStreamLoader::Load(path); }

const bool gSoundFormatsRegistered = [] {
    ResourceLoader::RegisterFormat("wav", DecodeSound);
    ResourceLoader::RegisterFormat("ogg", DecodeSound);
    return true;
}();
} // namespace

} // namespace engine
