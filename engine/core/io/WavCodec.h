#pragma once
// RIFF WAVE reading (PCM, 8 or 16 bits, mono or stereo) over plain bytes: no audio server, no display.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::WavCodec {

struct Sound {
    int Bits = 16;    // 8 or 16
    int Channels = 1; // 1 or 2
    int Rate = 44100;
    // Whole frames, interleaved: 8-bit samples made signed, 16-bit little-endian as in the file.
    std::vector<uint8_t> Samples;
};

// False with a reason in `error` when the bytes are not such a file or are cut short.
bool Decode(const uint8_t* bytes, size_t size, Sound& out, std::string* error);

} // namespace engine::WavCodec
