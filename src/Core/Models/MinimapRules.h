#pragma once
// Geometry of the minimap: a 100 x 100-tile map drawn at f = width / 100 pixels per tile on both axes (tile t spans
// (t - 1) f .. t f), the party members' discs on it and the direction toward members on other maps.
//  - A member on the shown map: its disc sits on its tile's centre, kept `pad` pixels inside the picture.
//  - A member on another map with a known direction: its disc sits on the picture's border (inset by `pad`) where
//    the direction from the centre leaves it, and carries an arrow. Without a direction it is not drawn.
//  - A member whose position is unknown (map 0, or a tile 0 on the shown map) is not drawn.
#include "Core/Data/WorldMapAtlas.h"
#include "Core/Protocol/Messages.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>

namespace Morvek::Core {

struct MinimapMark {
    bool Draw = false;
    float X = 0, Y = 0;  // disc centre on the canvas
    bool Arrow = false;
    bool operator==(const MinimapMark&) const = default;
};

struct MinimapRules {
    static constexpr int32_t MapTiles = 100;

    static MinimapMark Place(uint16_t map, const Protocol::PartyMember& member, float width, float pad,
                             std::optional<engine::Vector2> toward);
    // The tile (1..100 on both axes) under a canvas pixel, on the picture's scale; points off the picture give the
    // nearest edge tile.
    static engine::Vector2i ToTile(float x, float y, engine::Vector2 canvasSize);
    // The direction from the own place toward a member on the world-map sheet that holds both maps (the atlas's
    // offset, member minus own, in sheet pixels); none without an atlas, a known member map or a shared sheet.
    static std::optional<engine::Vector2> MateToward(const Data::WorldMapAtlas* atlas, uint16_t ownMap, int32_t ownX,
                                                     int32_t ownY, const Protocol::PartyMember& member);
};

} // namespace Morvek::Core
