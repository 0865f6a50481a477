#pragma once
// Ogg Vorbis sound. The compressed file stays in memory and each playback decodes it as it plays,
// so long music costs its file size plus a short buffer, not its decoded size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/servers/audio/AudioStream.h"

namespace engine {

class AudioStreamOggVorbis : public AudioStream {
public:
    // Applies to playbacks started afterwards.
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    int MixRate() const { return _rate; }
    int Channels() const { return _channels; }
    double GetLength() const override { return _length; }
    std::unique_ptr<AudioStreamPlayback> InstantiatePlayback(double fromSeconds) const override;

    // Checks the headers and that the file is complete (its last page ends the stream); fails with the
    // reason otherwise. AudioStreamLoader reads one from a path.
    static Result<Ref<AudioStreamOggVorbis>> LoadFromBuffer(std::vector<uint8_t> bytes);

private:
    std::shared_ptr<const std::vector<uint8_t>> _bytes;
    bool _loop = false;
    int _rate = 44100;
    int _channels = 1;
    double _length = 0;
    int64_t _frames = 0;
};

} // namespace engine
