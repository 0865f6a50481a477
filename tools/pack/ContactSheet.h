#pragma once
// Pictures of the generated art for the docs: every atlas page and every skin asset, labelled.
#include "Art.h"
#include "Atlas.h"
#include "UiSkin.h"
#include <vector>

namespace Morvek::Pack {

Raster SkinSheet(const std::vector<SkinAsset>& assets);
Raster AtlasSheet(const Atlas& atlas);
// Figures dressed from bodies, heads, helmets, weapons and shields, in all four headings.
Raster CharacterSheet(const Atlas& atlas, const CharacterArt& chars);

}
