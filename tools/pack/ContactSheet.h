#pragma once
// Pictures of the generated art for the docs: every atlas page and every skin asset, labelled.
#include "Art.h"
#include "Atlas.h"
#include "UiSkin.h"
#include "World.h"
#include <vector>

namespace Morvek::Pack {

Raster SkinSheet(const std::vector<SkinAsset>& assets);
// Every atlas and terrain page; terrain-art graphics painted with their materials as the client's shaders do.
Raster PagesSheet(const Atlas& atlas, const TerrainArtTypes& art);
// A page with its terrain-art graphics (dungeon geometry, hand-painted placeholders) painted as players see them.
Raster ShadedPage(const Atlas& atlas, const TerrainArtTypes& art, int32_t page);
// One figure as the client draws it, in a 96 x 160 picture whose 64-pixel cell starts at (16, 80).
Raster Compose(const Atlas& atlas, const CharacterArt& chars, int32_t body, int32_t head, int32_t helmet, int32_t weapon,
               int32_t shield, int heading, int frame);
// Figures dressed from bodies, heads, helmets, weapons and shields, in all four headings.
Raster CharacterSheet(const Atlas& atlas, const CharacterArt& chars);

struct SceneFigure {
    int X, Y;                       // map cell
    int32_t Body, Head, Helmet, Weapon, Shield;
    int Heading, Frame;
};
// A view of a map as the game shows it: ground, water, coasts, objects and figures by row, roofs on top.
Raster SceneView(const Atlas& atlas, const TerrainArtTypes& art, const CharacterArt& chars, const World& world, uint16_t map,
                 int x0, int y0, int cols, int rows, const std::vector<SceneFigure>& figures);
}
