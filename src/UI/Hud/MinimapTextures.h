#pragma once
// The per-map minimap pictures (res://assets/minimap/map_<design>.png), shared by the minimap and the battle-hall
// window. Each map is looked up once per run, misses included; maps of one design share a picture.
#include <cstdint>
#include <functional>
#include <string>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::UI {

class MinimapTextures {
public:
    using DesignFn = std::function<uint32_t(uint16_t map)>;

    // The picture of a map, or null when its design has none.
    static Ref<Texture2D> Get(uint16_t map);
    // "res://assets/minimap/map_0037.png" for design 37 (four digits at least).
    static std::string PathOf(uint32_t design);

    // The design a map uses; set by the game data loader. Unset: a map uses its own number.
    static const DesignFn& DesignOf();
    static void SetDesignOf(DesignFn fn);

    static size_t CachedForTests();
    static void ResetForTests();
};

} // namespace Morvek::UI
