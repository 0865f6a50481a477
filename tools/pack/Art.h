#pragma once
// The procedural art of the world: ground, water and coasts, overlays, objects, buildings, characters,
// items and effects, all placed on texture pages through the atlas.
#include "Atlas.h"
#include "PackOut.h"
#include "Raster.h"
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Morvek::Pack {

// What the character tables (chars.json) need to know about the drawn parts.
struct CharacterArt {
    struct Body { int32_t Id; int32_t Walk[4]; int32_t HeadX, HeadY; };
    std::vector<Body> Bodies;
    std::map<int32_t, std::array<int32_t, 4>> Heads, Helmets, Weapons, Shields;
    struct Fx { int32_t Id; int32_t Gfx; int32_t OffsetX, OffsetY; };
    std::vector<Fx> Fxs;
};

// Dungeon art types of graphics (terrain_art.json) and the texture sets they need.
struct TerrainArtTypes {
    std::map<int32_t, int> ArtType;
};

void DrawGround(Atlas& atlas, TerrainArtTypes& art);
void DrawOverlays(Atlas& atlas);
void DrawObjects(Atlas& atlas, TerrainArtTypes& art);
void DrawItems(Atlas& atlas);
CharacterArt DrawCharacters(Atlas& atlas, bool small);
void DrawEffects(Atlas& atlas, CharacterArt& chars);
// Sprites of the ambient particle emitters.
void DrawParticles(Atlas& atlas);

// The dungeon material textures (assets/terrain/materials, assets/terrain/handpainted).
void WriteMaterials(PackOut& out);
// The same textures by name ("materials/catacombs-floor", "handpainted/newbie-floor", ...).
std::map<std::string, Raster> Materials();
// The two long effect strips the client loads by path (assets/fx/).
void WriteFxStrips(PackOut& out);

// Coast shape of a water cell from its land neighbours (bit 1 N, 2 E, 4 S, 8 W land; diagonals 16 NE,
// 32 SE, 64 SW, 128 NW); -1 for open water. The graphic is CoastFirst + shape * 8 + variant.
int CoastShape(int neighbours);
inline constexpr int CoastShapes = 12;

}
