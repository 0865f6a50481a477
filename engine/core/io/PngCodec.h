#pragma once
// PNG through libpng, over plain pixel rows: no image resource, no display, so tools encode and decode
// with the engine's own settings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Result.h"

namespace engine::PngCodec {

// Rows top first, `Channels` bytes a pixel: 1 grey, 3 RGB, 4 RGBA.
struct Pixels {
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    std::vector<uint8_t> Data;
};

// Grey and RGB files keep their channels; anything with alpha gives RGBA. Fails with the reason when
// the bytes are not a readable PNG or a side is over `maxSide` pixels (checked before the pixels are
// allocated).
Result<Pixels> Decode(const uint8_t* bytes, size_t size, int maxSide);
// Empty when the size or channel count is invalid or libpng fails.
std::vector<uint8_t> Encode(int width, int height, int channels, const uint8_t* data);

} // namespace engine::PngCodec
