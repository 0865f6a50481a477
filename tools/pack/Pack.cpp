#include "Pack.h"
#include "Art.h"
#include "Shaders.h"
#include "Sounds.h"
#include "UiSkin.h"
#include "ContactSheet.h"

namespace Morvek::Pack {

namespace {
void UiSkinCmd(PackOut& out) { WriteUiSkin(out); }
void SoundsCmd(PackOut& out) { MakeSounds(out); }
void MusicCmd(PackOut& out) { MakeMusic(out); }
// The world art in a fixed order: the numbering and page layout follow from it.
struct WorldArt {
    Atlas Pages;
    TerrainArtTypes Art;
    CharacterArt Chars;
};
WorldArt DrawWorld(bool small) {
    WorldArt w;
    DrawGround(w.Pages, w.Art);
    DrawOverlays(w.Pages);
    DrawObjects(w.Pages, w.Art);
    DrawItems(w.Pages);
    w.Chars = DrawCharacters(w.Pages, small);
    DrawEffects(w.Pages, w.Chars);
    return w;
}
void MapCmd(PackOut& out) {
    WorldArt w = DrawWorld(out.Small());
    w.Pages.WritePages(out);
    WriteMaterials(out);
    WriteFxStrips(out);
    WriteShaders(out);
}
void WorldMapCmd(PackOut&) {}
}

bool RunCommand(const std::string& command, PackOut& out) {
    if (command == "ui-skin") UiSkinCmd(out);
    else if (command == "import-map") MapCmd(out);
    else if (command == "import-sounds") SoundsCmd(out);
    else if (command == "import-music") MusicCmd(out);
    else if (command == "worldmap") WorldMapCmd(out);
    else if (command == "contact-sheet") { out.WritePng("skin.png", SkinSheet(MakeSkin())); WorldArt w = DrawWorld(false); out.WritePng("atlas.png", AtlasSheet(w.Pages)); out.WritePng("characters.png", CharacterSheet(w.Pages, w.Chars)); }
    else if (command == "all") { UiSkinCmd(out); MapCmd(out); SoundsCmd(out); MusicCmd(out); WorldMapCmd(out); }
    else return false;
    return true;
}

}
