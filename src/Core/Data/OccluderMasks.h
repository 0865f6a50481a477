#pragma once
// Occluder masks (occluders.json): for tall object graphics, which parts of the image are solid, so that
// only a character really hidden behind a trunk or a wall makes it fade.
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvek::Core::Data {

// A grid of Columns x Rows cells laid over the whole image, row-major from the top-left; true = solid.
struct OccluderMask {
    int32_t Columns = 0, Rows = 0;
    std::vector<bool> Solid;
    bool At(int32_t column, int32_t row) const { return Solid[size_t(row) * size_t(Columns) + size_t(column)]; }
    bool operator==(const OccluderMask&) const = default;
};

class OccluderMasks {
public:
    static constexpr int32_t MaxCells = 64;  // per side
    static engine::Result<OccluderMasks> Parse(std::string_view json, const std::string& file = "occluders.json");
    std::string Write() const;

    std::unordered_map<int32_t, OccluderMask> Masks;  // graphic number -> mask
    const OccluderMask* Of(int32_t gfx) const;
    bool operator==(const OccluderMasks&) const = default;
};

}
