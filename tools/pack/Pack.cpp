#include "Pack.h"
#include "Shaders.h"
#include "Sounds.h"
#include "UiSkin.h"
#include "ContactSheet.h"

namespace Morvek::Pack {

namespace {
void UiSkinCmd(PackOut& out) { WriteUiSkin(out); }
void SoundsCmd(PackOut& out) { MakeSounds(out); }
void MusicCmd(PackOut& out) { MakeMusic(out); }
void MapCmd(PackOut& out) { WriteShaders(out); }
void WorldMapCmd(PackOut&) {}
}

bool RunCommand(const std::string& command, PackOut& out) {
    if (command == "ui-skin") UiSkinCmd(out);
    else if (command == "import-map") MapCmd(out);
    else if (command == "import-sounds") SoundsCmd(out);
    else if (command == "import-music") MusicCmd(out);
    else if (command == "worldmap") WorldMapCmd(out);
    else if (command == "contact-sheet") out.WritePng("skin.png", SkinSheet(MakeSkin()));
    else if (command == "all") { UiSkinCmd(out); MapCmd(out); SoundsCmd(out); MusicCmd(out); WorldMapCmd(out); }
    else return false;
    return true;
}

}
