#pragma once
// The interface skin (assets/ui/skin.json and its images), the fonts, the brand images and icons.
#include "PackOut.h"
#include "Raster.h"
#include <string>
#include <vector>

namespace Morvek::Pack {

struct SkinAsset {
    std::string Name;
    std::string File;          // under assets/ui/
    int Margin[4] = {0, 0, 0, 0};
    bool HasContent = false;
    int Content[4] = {0, 0, 0, 0};
    bool Tile = false;
    Raster Image;
};

// Every asset of the skin, in file order.
std::vector<SkinAsset> MakeSkin();
// skin.json for these assets.
std::string SkinJson(const std::vector<SkinAsset>& assets);
// Writes the skin, its images, the fonts, the brand images and the jail icon.
std::vector<SkinAsset> WriteUiSkin(PackOut& out);
// The login logo (520 x 223 at least) and the 44 x 44 emblem.
Raster MakeLogo();
Raster MakeIsotipo();

}
