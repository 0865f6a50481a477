#pragma once
// The stand-in world: maps, their layout, exits, doors, arenas and the pictures drawn from them
// (minimap images, world-map sheets).
#include "Art.h"
#include "Core/Data/BattleConfig.h"
#include "Core/Data/DoorTable.h"
#include "Core/Data/ExitIndex.h"
#include "Core/Data/MapRecord.h"
#include "Core/Data/TerrainArt.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Data/WorldMapAtlas.h"
#include <vector>

namespace Morvek::Pack {

// Decor identifiers of the world (work.json names them).
namespace Decor {
inline constexpr uint16_t Anvil = 1, Forge = 2, Carpentry = 3;
inline constexpr uint16_t OakTree = 10, PineTree = 11, DeadTree = 12;
inline constexpr uint16_t IronVein = 20, GoldVein = 21;
}
// Object numbers of the gathering tools (work.json) and the campfire particle definition.
namespace Objects {
inline constexpr int32_t WoodAxe = 10, Pickaxe = 11, FishingRod = 12;
inline constexpr uint16_t CampfireParticles = 104;
}

struct World {
    std::vector<Core::Data::MapRecord> Maps;
    Core::Data::WorldLayout Layout;
    Core::Data::ExitIndex Exits;
    Core::Data::DoorTable Doors;
    Core::Data::BattleConfig Battle, Retos;
    Core::Data::TerrainArt Terrain;   // art types are filled by the data writer from the art
    Core::Data::WorldMapAtlas Atlas;
};

World MakeWorld(bool small);

// The creatures of the world (chars.json creature table, world-map records).
struct Creature {
    int32_t Id;
    const char* Name;
    int32_t Body, Head, Hp, MinHit, MaxHit, Exp, Gold;
    bool Hostile;
};
const std::vector<Creature>& Creatures();

// One picture per design map, one pixel block per tile, coloured from the tiles' own art.
Raster MinimapImage(const Core::Data::MapRecord& map, const Atlas& atlas, int pixelsPerTile);
// Writes assets/minimap/map_<design>.png for every map of the world.
void WriteMinimaps(PackOut& out, const World& world, const Atlas& atlas);
// Writes the world-map sheets and creature pictures named by the atlas.
void WriteWorldMapImages(PackOut& out, const World& world, const Atlas& atlas, const CharacterArt& chars);

}
