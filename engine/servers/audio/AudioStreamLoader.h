#pragma once
// Loads a sound file by its extension: ".wav" gives an AudioStreamWav, ".ogg" an AudioStreamOggVorbis.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/servers/audio/AudioStream.h"

namespace engine {

class AudioStreamLoader {
public:
    // `path` is an OS path or under res:// or user://. Null on a missing, cut short or corrupt
    // file, with the reason in `error`; without `error` the reason goes to the error log.
    static Ref<AudioStream> Load(const std::string& path, std::string* error = nullptr);
    // `extension` like "wav" or ".ogg", in any case.
    static Ref<AudioStream> LoadFromBuffer(std::vector<uint8_t> bytes, const std::string& extension, std::string* error = nullptr);
    static bool Handles(const std::string& pathOrExtension);
};

} // namespace engine
