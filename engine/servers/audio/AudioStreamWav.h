#pragma once
// Uncompressed PCM sound (8 or 16 bits, mono or stereo) with optional loop points, read from RIFF
// WAVE files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/servers/audio/AudioStream.h"

namespace engine {

class AudioStreamWav : public AudioStream {
public:
    enum class Format { Format8Bits = 0, Format16Bits = 1 };
    enum class LoopModeEnum { Disabled = 0, Forward = 1, PingPong = 2, Backward = 3 };

    // Raw samples in Format, interleaved when stereo: 8-bit samples are signed, 16-bit little-endian.
    const std::vector<uint8_t>& Data() const { return *_data; }
    void SetData(std::vector<uint8_t> data);
    Format GetFormat() const { return _format; }
    void SetFormat(Format format);
    bool Stereo() const { return _stereo; }
    void SetStereo(bool stereo);
    int MixRate() const { return _mixRate; }
    void SetMixRate(int hz); // at least 1

    // Loop points in frames. Loop settings apply to playbacks started afterwards.
    LoopModeEnum LoopMode() const { return _loopMode; }
    void SetLoopMode(LoopModeEnum mode) { _loopMode = mode; }
    int LoopBegin() const { return _loopBegin; }
    void SetLoopBegin(int frame) { _loopBegin = frame; }
    int LoopEnd() const { return _loopEnd; }
    void SetLoopEnd(int frame) { _loopEnd = frame; }

    int64_t FrameCount() const;
    double GetLength() const override;
    std::unique_ptr<AudioStreamPlayback> InstantiatePlayback(double fromSeconds) const override;

    // Reads a RIFF WAVE file (PCM 8/16-bit, 1 or 2 channels). Fails with the reason when the bytes
    // are not such a file or are cut short. AudioStreamLoader reads one from a path.
    static Result<Ref<AudioStreamWav>> LoadFromBuffer(const uint8_t* bytes, size_t size);

private:
    // Shared with running playbacks: SetData swaps in new bytes, so the mixer never loses its data.
    std::shared_ptr<const std::vector<uint8_t>> _data = std::make_shared<const std::vector<uint8_t>>();
    Format _format = Format::Format16Bits;
    bool _stereo = false;
    int _mixRate = 44100;
    LoopModeEnum _loopMode = LoopModeEnum::Disabled;
    int _loopBegin = 0;
    int _loopEnd = 0;
};

} // namespace engine
