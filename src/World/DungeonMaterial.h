#pragma once
// The dungeon look: graphics with a terrain-art type (1..4) draw through a terrain shader that combines
// the graphic's page with a set of floor, wall, cap and accent textures (types 1, 2) or with hand-painted
// art (types 3, 4). The sets load in the background; materials are handed out per page and origin.
// A set with a file that cannot be loaded still completes: its graphics then draw plainly. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Core/Data/WorldLayout.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Resource.h"

namespace engine {
class Shader;
class ShaderMaterial;
class Texture2D;
} // namespace engine

namespace Morvek::World {

class DungeonMaterial {
public:
    static constexpr const char* SurfaceShader = "res://assets/shaders/dungeon_surface.gdshader";
    static constexpr const char* HandpaintedShader = "res://assets/shaders/handpainted_dungeon.gdshader";
    static constexpr int32_t ArtPageOffset = 1000;  // a hand-painted graphic's art page is its page minus this
    static constexpr int32_t OffsetPeriod = 32;     // tiles after which the world offset repeats

    // The files of an art type's set: the shader first, then its textures (floor, wall, cap, accent for the
    // surface types; floor alone for the hand-painted ones).
    static std::vector<std::string> PathsOf(int artType);
    // True when every file the art type needs has finished (loaded, or failed and reported) and, for a
    // hand-painted type with a page, its art page is ready in the texture store. Starts missing loads.
    // Art type 0 needs nothing.
    static bool Ensure(int artType, int32_t page);
    // (posmod(x, 32) * 64, posmod(y, 32) * 64) of the origin tile.
    static Vector2 Offset(Core::Data::WorldTile origin);
    // The material for a graphic's page seen from an origin, after Ensure answered true for the art type.
    // Without a custom offset one material serves every caller with the same type, page and offset; with one
    // (objects pass their own position) each call makes a fresh material. Null means draw the graphic plainly:
    // a plain art type, a set that is not complete yet, or one with a file that could not be loaded.
    static Ref<ShaderMaterial> For(int artType, int32_t page, Core::Data::WorldTile origin,
                                   std::optional<Vector2> customOffset = std::nullopt);

    // The set completed but without its dungeon look (a file could not be loaded).
    static bool IsPlainForTests(int artType);
    static int MaterialCountForTests() { return int(_materials.size()); }
    // Forgets every set, file and material; never used by the game.
    static void ResetForTests();

private:
    struct Set {
        Ref<Shader> ShaderRes;
        std::vector<Ref<Texture2D>> Textures;  // in PathsOf order, after the shader
        bool Plain = false;                    // a file failed: draw plainly
    };
    static bool Handpainted(int artType) { return artType > 2; }
    // The hand-painted art page of a page, none where it would leave the 32-bit range.
    static std::optional<int32_t> ArtPage(int32_t page);
    static const Set* Complete(int artType);

    static inline std::unordered_map<int, Set> _sets;
    static inline std::map<std::tuple<int, int32_t, int32_t, int32_t>, Ref<ShaderMaterial>> _materials;
};

} // namespace Morvek::World
