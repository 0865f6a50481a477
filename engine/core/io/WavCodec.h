#pragma once
// RIFF WAVE reading (PCM, 8 or 16 bits, mono or stereo) over plain bytes: no audio server, no display.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine::WavCodec {

struct Sound {
    int Bits = 16;    // 8 or 16
    int Channels = 1; // 1 or 2
    int Rate = 44100;
    // Whole frames, interleaved: 8-bit samples made signed, 16-bit little-endian as in the file.
    std::vector<uint8_t> Samples;
};

// Fails with the reason when the bytes are not such a file or are cut short.
Result<Sound> Decode(const uint8_t* bytes, size_t size);

} // namespace engine::WavCodec
