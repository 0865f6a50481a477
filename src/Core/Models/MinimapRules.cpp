#include "Core/Models/MinimapRules.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace {
// Clamped into [lo, hi], or the middle when the range is empty.
float Inside(float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2; }

int32_t Tile(float v, float f) {
    const float t = std::floor(v / f) + 1;
    if (!(t >= 1)) return 1;  // also NaN
    return t >= MinimapRules::MapTiles ? MinimapRules::MapTiles : int32_t(t);
}
} // namespace

MinimapMark MinimapRules::Place(uint16_t map, const Protocol::PartyMember& member, float width, float pad,
                                std::optional<engine::Vector2> toward) {
    if (!std::isfinite(width) || width <= 0 || member.Map == 0) return {};
    const float p = std::isfinite(pad) && pad > 0 ? pad : 0;
    const float f = width / MapTiles;
    if (member.Map == map) {
        if (member.X == 0 || member.Y == 0) return {};
        return {true, Inside((member.X - 0.5f) * f, p, width - p), Inside((member.Y - 0.5f) * f, p, width - p), false};
    }
    if (!toward || !std::isfinite(toward->X) || !std::isfinite(toward->Y)) return {};
    const float reach = std::max(std::abs(toward->X), std::abs(toward->Y));
    if (reach == 0) return {};
    // Scaled so the larger component reaches the border of the square inset by pad.
    const float half = width / 2, inset = std::max(0.0f, half - p);
    return {true, half + toward->X / reach * inset, half + toward->Y / reach * inset, true};
}

engine::Vector2i MinimapRules::ToTile(float x, float y, engine::Vector2 canvasSize) {
    if (!std::isfinite(canvasSize.X) || canvasSize.X <= 0) return {1, 1};
    const float f = canvasSize.X / MapTiles;
    return {Tile(x, f), Tile(y, f)};
}

std::optional<engine::Vector2> MinimapRules::MateToward(const Data::WorldMapAtlas* atlas, uint16_t ownMap, int32_t ownX,
                                                        int32_t ownY, const Protocol::PartyMember& member) {
    if (!atlas || ownMap == 0 || member.Map == 0) return std::nullopt;
    // Map tiles run 1..100; anything else is read as the nearest edge tile.
    auto tile = [](int32_t t) { return std::clamp(t, 1, Data::WorldMapAtlas::MapCells); };
    auto d = atlas->Toward(ownMap, tile(ownX), tile(ownY), member.Map, tile(member.X), tile(member.Y));
    if (!d) return std::nullopt;
    return engine::Vector2{float(d->X), float(d->Y)};
}

} // namespace Morvek::Core
