#pragma once
// The files of res://data/, written through the game core's own writers.
#include "Art.h"
#include "Sounds.h"
#include "World.h"

namespace Morvek::Pack {

// gfx.lag, chars.json, world.json and the map files, exits, doors, work, battle, retos, terrain art,
// occluders, balance and class icons.
void WriteGameData(PackOut& out, const Atlas& atlas, const TerrainArtTypes& art, const CharacterArt& chars, const World& world);
void WriteSoundTable(PackOut& out, const SoundSet& sounds);
void WriteMusicPlan(PackOut& out, const MusicSet& music);
void WriteWorldMapData(PackOut& out, const World& world);

}
