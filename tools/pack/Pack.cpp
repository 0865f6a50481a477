#include "Pack.h"
#include "Art.h"
#include "GfxIds.h"
#include "DataFiles.h"
#include "World.h"
#include "Shaders.h"
#include "Sounds.h"
#include "UiSkin.h"
#include "ContactSheet.h"
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace Morvek::Pack {

namespace {
// Runs parts that write disjoint files and share no mutable state at the same time; each gets an output of
// its own and the list of written files is joined in the given order, so the result does not depend on timing.
void SideBySide(PackOut& out, const std::vector<std::function<void(PackOut&)>>& parts) {
    std::vector<PackOut> outs(parts.size(), PackOut(out.Root(), out.Small()));
    std::vector<std::exception_ptr> failures(parts.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < parts.size(); ++i)
        threads.emplace_back([&, i] {
            try { parts[i](outs[i]); } catch (...) { failures[i] = std::current_exception(); }
        });
    for (auto& t : threads) t.join();
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
    for (auto& o : outs) out.Adopt(o);
}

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
    DrawParticles(w.Pages);
    return w;
}
void MapCmd(PackOut& out, const WorldArt& w, const World& world) {
    SideBySide(out, {
        [&](PackOut& o) { w.Pages.WritePages(o); },
        WriteMaterials,
        WriteFxStrips,
        [&](PackOut& o) {
            WriteShaders(o);
            WriteGameData(o, w.Pages, w.Art, w.Chars, world);
            WriteMinimaps(o, world, w.Pages);
        },
    });
}
void WorldMapCmd(PackOut& out, const WorldArt& w, const World& world) {
    WriteWorldMapData(out, world);
    WriteWorldMapImages(out, world, w.Pages, w.Chars);
}

// Pictures for the docs: pages, skin, figures and views of the world as the game draws them.
void ContactSheets(PackOut& out) {
    out.WritePng("skin.png", SkinSheet(MakeSkin()));
    WorldArt w = DrawWorld(false);
    World world = MakeWorld(false);
    out.WritePng("atlas.png", PagesSheet(w.Pages, w.Art));
    out.WritePng("characters.png", CharacterSheet(w.Pages, w.Chars));
    const std::vector<SceneFigure> townFolk = {
        {45, 41, 6, 2, 2, 1, 2, 3, 0}, {47, 39, 7, 8, 4, 3, 0, 4, 1}, {39, 40, 1, 4, 0, 0, 0, 2, 2},
        {49, 42, 4, 7, 5, 4, 0, 1, 3}, {42, 42, 10, 11, 0, 6, 0, 3, 0}, {37, 42, 12, 19, 2, 1, 3, 3, 0}};
    out.WritePng("town.png", SceneView(w.Pages, w.Art, w.Chars, world, 1, 28, 30, 22, 14, townFolk));
    out.WritePng("forest.png", SceneView(w.Pages, w.Art, w.Chars, world, 2, 52, 48, 16, 10, {{60, 58, 4, 7, 5, 4, 0, 3, 0}, {64, 55, 23, 0, 0, 0, 0, 4, 1}}));
    out.WritePng("coast.png", SceneView(w.Pages, w.Art, w.Chars, world, 5, 14, 40, 16, 10, {}));
    // The dungeon's first room.
    int dx = 1, dy = 1;
    for (const auto& m : world.Maps)
        if (m.Number == 10)
            for (int y = 1; y <= m.Height && dx == 1; ++y)
                for (int x = 1; x <= m.Width; ++x)
                    if (m.LayerAt(3, x, y) == GfxIds::Portal) { dx = std::max(1, x - 4); dy = std::max(1, y - 4); break; }
    out.WritePng("dungeon.png", SceneView(w.Pages, w.Art, w.Chars, world, 10, dx, dy, 16, 10, {{dx + 6, dy + 5, 20, 0, 0, 1, 1, 3, 0}}));
    // Where the catacombs break into the cave: dug crypt, cave rock and the painted grotto.
    out.WritePng("cave.png", SceneView(w.Pages, w.Art, w.Chars, world, 10, 66, 54, 22, 10, {}));
}

void Run(const std::string& command, PackOut& out) {
    if (command == "ui-skin") UiSkinCmd(out);
    else if (command == "import-map" || command == "worldmap") {
        WorldArt w = DrawWorld(out.Small());
        World world = MakeWorld(out.Small());
        if (command == "import-map") MapCmd(out, w, world);
        else WorldMapCmd(out, w, world);
    }
    else if (command == "import-sounds") SoundsCmd(out);
    else if (command == "import-music") MusicCmd(out);
    else if (command == "contact-sheet") ContactSheets(out);
    else if (command == "all") {
        SideBySide(out, {
            UiSkinCmd,
            [](PackOut& o) {
                WorldArt w = DrawWorld(o.Small());
                World world = MakeWorld(o.Small());
                MapCmd(o, w, world);
                WorldMapCmd(o, w, world);
            },
            SoundsCmd,
            MusicCmd,
        });
    }
}
}

bool IsCommand(const std::string& command) {
    for (const char* known : {"ui-skin", "import-map", "worldmap", "import-sounds", "import-music", "contact-sheet", "all"})
        if (command == known) return true;
    return false;
}

engine::Result<void> RunCommand(const std::string& command, PackOut& out) {
    if (!IsCommand(command)) return engine::Fail("unknown command '" + command + "'");
    // The generator's parts throw on failure; nothing of that leaves the generator.
    try {
        Run(command, out);
    } catch (const std::exception& e) {
        return engine::Fail(e.what());
    }
    return engine::Ok();
}

}
