/*
 * Walks the chunks of a RIFF WAVE file, checks the format chunk and returns the samples of the
 * first data chunk after it. Other chunks are skipped, and the format must come before the data
 * because it gives the frame size.
 */
#include "engine/core/io/WavCodec.h"

#include <cstring>

namespace engine::WavCodec {

namespace {
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
} // namespace

Result<Sound> Decode(const uint8_t* b, size_t size) {
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF WAVE file");
    bool haveFmt = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* id = b + pos;
        // Kept in 64 bits so that adding a length near 4 GB to an offset cannot wrap past the
        // bounds checks.
        uint64_t len = U32(b + pos + 4);
        size_t body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (len < 16 || body + len > size) return Fail("truncated WAV: format chunk cut short");
            uint16_t tag = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            uint16_t align = U16(b + body + 12);
            bits = U16(b + body + 14);
            if (tag == 0xFFFE && len >= 26) tag = U16(b + body + 24); // extensible: the sub-format's tag
            if (tag != 1) return Fail("unsupported WAV encoding " + std::to_string(tag) + " (only PCM)");
            if (channels < 1 || channels > 2) return Fail("unsupported WAV channel count " + std::to_string(channels));
            if (bits != 8 && bits != 16) return Fail("unsupported WAV sample size " + std::to_string(bits) + " bits");
            if (rate < 1 || rate > 384000) return Fail("invalid WAV sample rate " + std::to_string(rate));
            // One frame holds a sample per channel: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
            if (align != channels * bits / 8) return Fail("invalid WAV block alignment");
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // Without a format the frame size would be 0 and the division below would fail.
            if (!haveFmt) return Fail("corrupt WAV: data before format");
            if (body + len > size)
                return Fail("truncated WAV: data chunk needs " + std::to_string(len) + " bytes, " +
                            std::to_string(size - body) + " present");
            size_t frameBytes = size_t(channels * bits / 8);
            // Drops a trailing partial frame: 10 bytes of 4-byte frames keep 8.
            size_t usable = size_t(len) / frameBytes * frameBytes;
            std::vector<uint8_t> data(usable);
            if (bits == 8) {
                // Silence at 128 becomes 0, 0 becomes -128 and 255 becomes 127.
                for (size_t i = 0; i < usable; ++i) data[i] = uint8_t(int(b[body + i]) - 128); // unsigned to signed
            } else if (usable > 0) {
                std::memcpy(data.data(), b + body, usable);
            }
            return Sound{bits, channels, int(rate), std::move(data)};
        }
        // Chunks start on even offsets, so a 5-byte body is followed by one padding byte.
        pos = body + len + (len & 1);
        if (body + len > size) break;
    }
    return Fail(haveFmt ? "truncated WAV: no data chunk" : "corrupt WAV: no format chunk");
}

} // namespace engine::WavCodec
