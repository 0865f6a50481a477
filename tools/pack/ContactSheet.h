#pragma once
// Pictures of the generated art for the docs: every atlas page and every skin asset, labelled.
#include "Atlas.h"
#include "UiSkin.h"
#include <vector>

namespace Morvek::Pack {

Raster SkinSheet(const std::vector<SkinAsset>& assets);
Raster AtlasSheet(const Atlas& atlas);

}
