#pragma once
// The water mask of a chunk: one RGB pixel block per cell, read by the water_body and water_shore shaders.
//   R = 255 on water ground (the body shows there),
//   G = 255 on open water (water without a second-layer graphic),
//   B = 255 where the shore shows water: open water, and the transparent parts of a coast graphic's sample.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Morvek::Core::Data {

class WaterMask {
public:
    static constexpr int SampleSize = 8;                          // coast samples are 8 x 8
    using CoastSample = std::array<bool, SampleSize * SampleSize>;  // row-major, true = transparent
    static constexpr int MaxCells = 1024;                          // per side
    static constexpr int MaxPixels = 4096;                         // image pixels per side (a chunk's is ~2100)

    // ground, open, tide: width x height cells, row-major. coast: per cell a sample or none (only read on
    // tide cells). Answers the RGB bytes of (width * px) x (height * px) pixels, rows top-down, or none when
    // no cell is water, the inputs do not fit together or the image would be larger than MaxPixels a side.
    static std::optional<std::vector<uint8_t>> Build(const std::vector<bool>& ground, const std::vector<bool>& open, int width,
                                                     int height, int px, const std::vector<bool>& tide,
                                                     const std::vector<const CoastSample*>& coast);
};

}
