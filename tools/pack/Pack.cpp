#include "Pack.h"
#include "Art.h"
#include "DataFiles.h"
#include "World.h"
#include "Shaders.h"
#include "Sounds.h"
#include "UiSkin.h"
#include "ContactSheet.h"

namespace Morvek::Pack {

namespace {
void UiSkinCmd(PackOut& out) { WriteUiSkin(out); }
void SoundsCmd(PackOut& out) { WriteSoundTable(out, MakeSounds(out)); }
void MusicCmd(PackOut& out) { WriteMusicPlan(out, MakeMusic(out)); }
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
void MapCmd(PackOut& out, const WorldArt& w, const World& world) {
    w.Pages.WritePages(out);
    WriteMaterials(out);
    WriteFxStrips(out);
    WriteShaders(out);
    WriteGameData(out, w.Pages, w.Art, w.Chars, world);
    WriteMinimaps(out, world, w.Pages);
}
void WorldMapCmd(PackOut& out, const WorldArt& w, const World& world) {
    WriteWorldMapData(out, world);
    WriteWorldMapImages(out, world, w.Pages, w.Chars);
}
}

bool RunCommand(const std::string& command, PackOut& out) {
    if (command == "ui-skin") UiSkinCmd(out);
    else if (command == "import-map" || command == "worldmap") {
        WorldArt w = DrawWorld(out.Small());
        World world = MakeWorld(out.Small());
        if (command == "import-map") MapCmd(out, w, world);
        else WorldMapCmd(out, w, world);
    }
    else if (command == "import-sounds") SoundsCmd(out);
    else if (command == "import-music") MusicCmd(out);
    else if (command == "contact-sheet") { out.WritePng("skin.png", SkinSheet(MakeSkin())); WorldArt w = DrawWorld(false); out.WritePng("atlas.png", PagesSheet(w.Pages)); out.WritePng("characters.png", CharacterSheet(w.Pages, w.Chars)); }
    else if (command == "all") {
        UiSkinCmd(out);
        WorldArt w = DrawWorld(out.Small());
        World world = MakeWorld(out.Small());
        MapCmd(out, w, world);
        WorldMapCmd(out, w, world);
        SoundsCmd(out);
        MusicCmd(out);
    }
    else return false;
    return true;
}

}
