// Sound files from outside: the WAV and Ogg Vorbis readers, then playing whatever they accept.
// The first byte picks the reader and whether the rest is a whole file or byte patches of a valid one
// (pairs of offset and value), so the fuzzer reaches deep into well-formed files quickly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/AudioTestUtil.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamWav.h"

using namespace engine;

namespace {
const std::vector<uint8_t>& WavTemplate() {
    static const auto bytes = audiotest::Wav16(audiotest::Sine16(200, 8000, 440, 0.5), 2, 8000);
    return bytes;
}
const std::vector<uint8_t>& OggTemplate() {
    static const auto bytes = audiotest::OggBytes(2000, 8000, 1, 440, 0.5);
    return bytes;
}

void Play(const AudioStream& stream) {
    for (double from : {0.0, 0.1}) {
        auto pb = stream.InstantiatePlayback(from);
        if (!pb) continue;
        pb->SetSynchronous(true);
        float buf[256 * 2];
        for (int i = 0; i < 64; ++i) {
            if (pb->Read(buf, 256) < 256) break;
            (void)pb->Position();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int mode = data[0] & 3;
    std::vector<uint8_t> bytes;
    if (mode < 2) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = mode == 2 ? WavTemplate() : OggTemplate();
        for (size_t i = 1; i + 2 < size; i += 3) {
            size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % (bytes.size() + 1);
            if (at == bytes.size()) bytes.resize(bytes.size() / 2); // also cut the file
            else bytes[at] = data[i + 2];
        }
    }
    if (mode == 0 || mode == 2) {
        if (auto loaded = AudioStreamWav::LoadFromBuffer(bytes.data(), bytes.size())) {
            auto& wav = *loaded;
            wav->SetLoopMode(AudioStreamWav::LoopModeEnum(bytes.empty() ? 0 : bytes.back() & 3));
            wav->SetLoopBegin(int(bytes.size() % 97) - 10);
            wav->SetLoopEnd(int(bytes.size() % 193) - 10);
            Play(*wav);
        }
    } else {
        if (auto loaded = AudioStreamOggVorbis::LoadFromBuffer(bytes)) {
            auto& ogg = *loaded;
            ogg->SetLoop(!bytes.empty() && (bytes.back() & 1));
            Play(*ogg);
        }
    }
    return 0;
}
