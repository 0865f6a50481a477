#pragma once
// Loads a sound file by its extension: ".wav" gives an AudioStreamWav, ".ogg" an AudioStreamOggVorbis.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/servers/audio/AudioStream.h"

namespace engine {

class AudioStreamLoader {
public:
    // `path` is an OS path or under res:// or user://. Fails on a missing, cut short or corrupt
    // file, with the reason naming the path.
    static Result<Ref<AudioStream>> Load(const std::string& path);
    // `extension` like "wav" or ".ogg", in any case.
    static Result<Ref<AudioStream>> LoadFromBuffer(std::vector<uint8_t> bytes, const std::string& extension);
    static bool Handles(const std::string& pathOrExtension);
};

} // namespace engine
