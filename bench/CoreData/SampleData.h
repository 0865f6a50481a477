/*
 * Builds a complete data folder in memory, as a map from file name to contents, and offers such a
 * map to the loader as a file source. Folder fills one table after another, and each table's Write
 * result is stored under its file name. All random values come from one generator with a fixed
 * seed, so adding, removing or moving a draw changes everything generated after it. Source keeps a
 * reference to the map it is given, so that map must outlive the source.
 */
#pragma once
// A generated data folder of realistic size (9 maps of 100 x 100, a few thousand graphics), written with
// the core's own writers, for the data-loading benchmark.
#include "Core/Data/DataSet.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace Morvek::Core::Data::Sample {

// Copies byte for byte, zero bytes included, so binary tables survive being held in a string.
inline std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

inline std::map<std::string, std::string> Folder() {
    std::mt19937 rng(1234);
    // Both ends are included: pick(0, 9) has ten outcomes, so a test for 0 succeeds about one time
    // in ten.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::map<std::string, std::string> files;

    GfxTable gfx;
    const int graphics = 6000;
    for (int g = 1; g <= graphics; ++g) {
        // The two drawn multiples of 64 run from 0 to 960. Values in braces are evaluated from
        // left to right, so the order of the draws is fixed.
        GfxRecord r{{}, pick(1, 40), pick(0, 15) * 64, pick(0, 15) * 64, 64, pick(0, 1) ? 64 : 128, 0};
        // Each tenth graphic becomes an animation of the four before it: 10 plays 6, 7, 8 and 9.
        // Those are already set and none is a multiple of ten, so an animation never refers to
        // another animation.
        if (g % 10 == 0) {
            r.Frames = {g - 4, g - 3, g - 2, g - 1};
            r.Speed = 400;
        }
        gfx.Set(g, r);
    }
    files["gfx.lag"] = Str(gfx.Write());

    CharTables chars;
    for (int i = 1; i <= 500; ++i) chars.Bodies[i] = BodyRecord{{pick(1, graphics), pick(1, graphics), pick(1, graphics), pick(1, graphics)}, 0, -38};
    for (int i = 1; i <= 300; ++i) chars.Heads[i] = {pick(1, graphics), pick(1, graphics), pick(1, graphics), pick(1, graphics)};
    for (int i = 1; i <= 100; ++i) {
        // One set of four draws is shared by the helmet, weapon and shield of the same number.
        chars.Helmets[i] = chars.Weapons[i] = chars.Shields[i] = {pick(1, graphics), pick(1, graphics), pick(1, graphics), pick(1, graphics)};
    }
    for (int i = 1; i <= 200; ++i) chars.Fxs[i] = FxRecord{pick(1, graphics), 0, -20};
    // The drawn value stays within 1 to 500, the body numbers filled above.
    for (int i = 1; i <= 300; ++i) chars.Creatures[i] = CreatureRecord{0, pick(1, 500)};
    files["chars.json"] = chars.Write();

    WorldLayout layout;
    layout.SetChunkSize(32);
    layout.SetStart({1, 50, 50});
    for (int m = 1; m <= 9; ++m) {
        std::string file = "map" + std::to_string(m) + ".map";
        // Places the maps in rows of three, 100 tiles apart: map 6 gets x = 5 % 3 * 100 = 200 and
        // y = 5 / 3 * 100 = 100. The file name given here is also the key its contents are stored
        // under below.
        layout.AddMap(LayoutMap{uint16_t(m), file, "Mapa " + std::to_string(m), uint16_t(m), m == 1, false, ((m - 1) % 3) * 100, ((m - 1) / 3) * 100});
        MapRecord map(uint16_t(m), "Mapa " + std::to_string(m), 100, 100);
        for (int i = 0; i < 100 * 100; ++i) {
            // The first layer gets a graphic on every tile. The other three are sparse, at about
            // one tile in 10, 15 and 20, and their remaining tiles keep the value the record was
            // created with.
            map.Layers[0][size_t(i)] = pick(1, 400);
            if (pick(0, 9) == 0) map.Layers[1][size_t(i)] = pick(1, graphics);
            if (pick(0, 14) == 0) map.Layers[2][size_t(i)] = pick(1, graphics);
            if (pick(0, 19) == 0) map.Layers[3][size_t(i)] = pick(1, graphics);
            if (pick(0, 9) == 0) map.Building[size_t(i)] = uint16_t(pick(1, 30));
            map.Flags[size_t(i)] = uint8_t(pick(0, 3));
            map.Trigger[size_t(i)] = uint8_t(pick(0, 8));
        }
        // Tile coordinates here run from 1 to 100, unlike the cell index above, which starts at 0.
        // Nothing stops two entries from sharing a tile.
        for (int d = 0; d < 800; ++d) map.Decor.push_back(DecorEntry{uint8_t(pick(1, 100)), uint8_t(pick(1, 100)), uint16_t(pick(1, 700)), pick(1, graphics)});
        for (int p = 0; p < 20; ++p) map.Particles.push_back(ParticleSource{uint8_t(pick(1, 100)), uint8_t(pick(1, 100)), 104});
        files[file] = Str(map.Write());
    }
    // Written only after the loop, once all nine maps have been added.
    files["world.json"] = layout.Write();

    SoundTable sounds;
    for (int i = 1; i <= 200; ++i) sounds.Add(SoundRecord{"s" + std::to_string(i), "s" + std::to_string(i) + ".wav", 500, i % 20 == 0, uint16_t(i)});
    // The sounds named here and in the next line must exist in the table; s1 to s200 were added
    // just above.
    sounds.SetEmitter(1520, "s20");
    sounds.SetSteps({"s1", "s2"});
    files["sounds.json"] = sounds.Write();

    Balance balance;
    for (int c = 1; c <= 10; ++c) balance.Classes.push_back(ClassRecord{c, "Clase " + std::to_string(c), "c" + std::to_string(c), 0, 6.5, 10, {}, 50, {"Dardo Mágico"}});
    for (int r = 1; r <= 5; ++r) balance.Races.push_back(RaceRecord{r, "Raza " + std::to_string(r), "r" + std::to_string(r), {1, 1, 0, 0, 2}, {{{1, 2, 3}, {70, 71}}}});
    balance.Cities.push_back(CityRecord{"Ullathorpe", 1, 50, 50, false});
    files["balance.json"] = balance.Write();

    ExitIndex exits;
    // Both ends of an exit stay within maps 1 to 9 and tiles 1 to 100, so each lies inside the
    // generated world.
    for (int i = 0; i < 200; ++i) exits.Add(ExitRecord{{uint16_t(pick(1, 9)), pick(1, 100), pick(1, 100)}, {uint16_t(pick(1, 9)), pick(1, 100), pick(1, 100)}});
    files["exits.json"] = exits.Write();
    DoorTable doors;
    for (int i = 0; i < 100; ++i) doors.Set(uint16_t(pick(1, 9)), uint8_t(pick(1, 100)), uint8_t(pick(1, 100)), pick(1, graphics));
    files["doors.json"] = doors.Write();
    WorkCatalog work;
    work.Workbenches = {600, 601};
    work.Tools = {{15, 1}, {16, 2}, {17, 3}};
    work.Resources = {{{10, 11}, {12}, {20}}};
    work.Categories = {{1, "Armas"}, {2, "Armaduras"}};
    files["work.json"] = work.Write();
    BattleConfig battle;
    battle.Count = 2;
    battle.Arenas.push_back(Arena{9, 2, {{{{10, 10}, {11, 10}}, {{30, 30}, {31, 30}}}}, 20.5, 18});
    files["battle.json"] = battle.Write();

    WorldMapAtlas atlas;
    atlas.CellPixelWidth = atlas.CellPixelHeight = 96;
    atlas.SurfaceSheet = AtlasSheet{"Superficie", "worldmap/surface.png", 3, 3, {}, {}, 0};
    for (int m = 1; m <= 9; ++m) {
        // The same grid as the world layout, in cells instead of tiles: map 6 goes to column 2,
        // row 1.
        atlas.SurfaceSheet.Cells[uint16_t(m)] = AtlasCell{(m - 1) % 3, (m - 1) / 3};
        atlas.MapEntries[uint16_t(m)] = AtlasMap{"Mapa " + std::to_string(m), "", {{pick(1, 100), pick(1, 9)}}, false};
    }
    for (int n = 1; n <= 100; ++n) atlas.NpcRecords[n] = AtlasNpc{"Criatura " + std::to_string(n), std::nullopt, pick(1, 500), 0, 100, 1, 5, 50, 10, true};
    files["worldmap.json"] = atlas.Write();

    TerrainArt terrain;
    for (int i = 0; i < 500; ++i) terrain.SetCell(uint16_t(pick(1, 9)), uint8_t(pick(1, 100)), uint8_t(pick(1, 100)), pick(1, graphics));
    for (int i = 0; i < 200; ++i) terrain.SetArtType(pick(1, graphics), pick(1, 4));
    files["terrain_art.json"] = terrain.Write();

    OccluderMasks masks;
    for (int i = 0; i < 300; ++i) {
        // The 96 flags are one for each cell of an 8 x 12 mask, so the size and the loop limit
        // must change together with the dimensions.
        OccluderMask m{8, 12, std::vector<bool>(96)};
        for (size_t b = 0; b < 96; ++b) m.Solid[b] = pick(0, 1) != 0;
        // A graphic drawn twice keeps only its later mask, so there may be fewer than 300.
        masks.Masks[pick(1, graphics)] = m;
    }
    files["occluders.json"] = masks.Write();
    return files;
}

inline DataSet::FileSource Source(const std::map<std::string, std::string>& files) {
    return [&files](std::string_view name) -> std::optional<std::string> {
        // The map is keyed by std::string and has no lookup by string view, so a temporary key is
        // built.
        auto it = files.find(std::string(name));
        // An unknown name gives an empty result, leaving the loader to decide what a missing file
        // means.
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

}
