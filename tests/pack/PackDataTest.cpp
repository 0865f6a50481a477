/*
 * Loads the generated packs with the core's own parsers and checks that the tables agree with each
 * other, with the maps and with the picture files. Each test loads its own DataSet, stops if that
 * failed, and then follows numbers from one table into another, above all into Gfx. Maps are
 * loaded one at a time with LoadMap, using the layout from the DataSet and a reader on the same
 * data folder. The tests share only the two root paths and LoadPack.
 */
#include "Core/Data/DataSet.h"
#include "Core/Data/MusicPlan.h"
#include "Core/Data/ParticleDefs.h"
#include "Core/Data/RoofIndex.h"
#include "Core/Models/TourStop.h"
#include "PackFiles.h"
#include <gtest/gtest.h>
#include <set>

using namespace Morvek::Core::Data;
namespace fs = std::filesystem;

namespace {
const fs::path Small = MORVEK_PACK_SMALL_DIR;
const fs::path Full = MORVEK_PACK_DIR;

// Takes the pack's root, not its data folder. Callers must check Ok() before using the arrow, and
// build the folder reader again when they go on to load maps.
engine::Result<DataSet> LoadPack(const fs::path& root) { return DataSet::Load(DataSet::Folder((root / "data").string())); }
}

TEST(PackData, EveryTableOfTheSmallPackLoadsWithTheCoreParsers) {
    auto data = LoadPack(Small);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    EXPECT_GT(data->Gfx.Count(), 500);
    EXPECT_GT(data->Chars.BodyCount(), 0);
    EXPECT_GE(data->Layout.MapCount(), 1);
    EXPECT_GT(data->Sounds.Count(), 30);
    EXPECT_TRUE(data->Atlas.has_value());
    auto music = MusicPlan::Parse(PackTest::ReadText(Small / "data/music.json"));
    ASSERT_TRUE(music.Ok()) << music.ErrorText();
    // Track 6 is also the one music file that PackAssetsTest.cpp lists as a fixed path, so the two
    // have to change together.
    EXPECT_EQ(music->Login, 6);
    for (const LayoutMap& m : data->Layout.Maps()) {
        auto map = DataSet::LoadMap(data->Layout, m.Number, DataSet::Folder((Small / "data").string()));
        ASSERT_TRUE(map.Ok()) << m.File << ": " << map.ErrorText();
        EXPECT_EQ(map->Width, 100);
        EXPECT_EQ(map->Height, 100);
    }
}

// The full pack is what the client plays with: the world the game needs must be there.
TEST(PackData, TheFullWorldHasTownsDungeonWaterRoofsDoorsWorkbenchesAndAnArena) {
    auto data = LoadPack(Full);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    EXPECT_GE(data->Layout.MapCount(), 9);
    auto files = DataSet::Folder((Full / "data").string());
    // Totals over all maps together, compared only after the loop, so a single map may have no
    // water, roof or workbench at all.
    int water = 0, roofs = 0, stations = 0, artTiles = 0;
    for (const LayoutMap& m : data->Layout.Maps()) {
        auto map = DataSet::LoadMap(data->Layout, m.Number, files);
        ASSERT_TRUE(map.Ok()) << m.File << ": " << map.ErrorText();
        for (int y = 1; y <= map->Height; ++y)
            for (int x = 1; x <= map->Width; ++x) {
                water += map->WaterAt(x, y);
                // The chunk water planner classifies by the layer-1 graphic; it must agree with the flag.
                ASSERT_EQ(map->WaterAt(x, y), data->Layout.IsWaterGround(map->LayerAt(1, x, y))) << m.File << " " << x << "," << y;
                // The comparison is what gets added, so this counts cells: a roof graphic numbered
                // 4860 adds 1, not 4860.
                roofs += map->LayerAt(4, x, y) != 0;
                artTiles += data->Terrain->ArtType(map->LayerAt(1, x, y)) != 0;
                // Every graphic a map names must be drawable.
                for (int l = 1; l <= 4; ++l) {
                    int32_t g = map->LayerAt(l, x, y);
                    // 0 means nothing is drawn on that layer, so there is no record to look for.
                    if (g) {
                        ASSERT_NE(data->Gfx.Get(g), nullptr) << m.File << " layer " << l << " at " << x << "," << y;
                    }
                }
            }
        for (const DecorEntry& d : map->Decor) stations += data->Work->IsWorkbench(d.Decor);
        // Nothing about the index is asserted: this step only shows that it can be built from each
        // map without throwing or crashing.
        RoofIndex roofsOf(*map, 3);
        (void)roofsOf;
    }
    EXPECT_GT(water, 1000);
    EXPECT_GT(roofs, 100);
    EXPECT_GE(stations, 3);
    EXPECT_GT(artTiles, 1000);
    EXPECT_GT(data->Doors->Count(), 5u);
    EXPECT_FALSE(data->Exits->Exits().empty());
    EXPECT_NE(data->Battle->Count, 0);
    for (uint16_t arena : data->Battle->ArenaMaps()) EXPECT_TRUE(data->Layout.Known(arena));
    // Exits lead to cells of known maps.
    for (const ExitRecord& e : data->Exits->Exits()) {
        EXPECT_TRUE(data->Layout.Known(e.From.Map));
        EXPECT_TRUE(data->Layout.Known(e.To.Map));
    }
}

TEST(PackData, TheGraphicsTheClientNamesExist) {
    auto data = LoadPack(Small);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    for (int32_t g : {600, 511, 504, 715, 609, 526, 559, 4860, 50042}) {
        const GfxRecord* r = data->Gfx.Get(g);
        ASSERT_NE(r, nullptr) << g;
        // The sign of a page number chooses its folder: above zero is assets/atlas, below zero is
        // assets/terrain. Asking for more than 0 therefore rules out terrain pages as well as
        // graphics without a page.
        EXPECT_GT(r->Page, 0) << g;
    }
    // Both ends are included, 96 graphics in all. PackWorldTest.cpp holds the same range as
    // CoastFirst and CoastLast.
    for (int32_t g = 7283; g <= 7378; ++g) {
        const GfxRecord* r = data->Gfx.Get(g);
        ASSERT_NE(r, nullptr) << g;
        EXPECT_GT(r->Page, 0) << "coast graphics must be on atlas pages";
    }
}

// Every emitter a map places has a definition, and every particle graphic is drawable.
TEST(PackData, EveryParticleSourceHasADefinitionWithDrawableGraphics) {
    auto data = LoadPack(Small);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    auto defs = ParticleDefs::Parse(PackTest::ReadText(Small / "data/particles.json"));
    ASSERT_TRUE(defs.Ok()) << defs.ErrorText();
    ASSERT_NE(defs->Of(104), nullptr) << "the campfire definition";
    // Goes through every definition, including those no map places; the loop over the maps below
    // checks the other direction.
    for (const auto& [id, def] : defs->Defs)
        for (int32_t g : def.Gfx) {
            const GfxRecord* r = data->Gfx.Get(g);
            ASSERT_NE(r, nullptr) << "definition " << id << " graphic " << g;
            EXPECT_GT(r->Page, 0) << g;
        }
    for (const LayoutMap& m : data->Layout.Maps()) {
        auto map = DataSet::LoadMap(data->Layout, m.Number, DataSet::Folder((Small / "data").string()));
        ASSERT_TRUE(map.Ok()) << map.ErrorText();
        for (const auto& source : map->Particles) EXPECT_NE(defs->Of(source.Def), nullptr) << m.File;
    }
}

TEST(PackData, EveryTexturePageAGraphicNamesExists) {
    auto data = LoadPack(Small);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    std::set<int32_t> pages;
    // Slots without a record give null and are passed over, as are records with page 0. The set
    // keeps one entry per page, so a page shared by many graphics is looked up once.
    for (int32_t g = 0; g < data->Gfx.Slots(); ++g)
        if (const GfxRecord* r = data->Gfx.Get(g); r && r->Page != 0) pages.insert(r->Page);
    for (int32_t p : pages) {
        // Page 3 is assets/atlas/3.png, and page -1002 is assets/terrain/1002.png.
        fs::path path = p > 0 ? Small / "assets/atlas" / (std::to_string(p) + ".png") : Small / "assets/terrain" / (std::to_string(-p) + ".png");
        EXPECT_TRUE(fs::exists(path)) << path;
    }
}

TEST(PackData, EveryFigurePartHasFourHeadingsOfDrawableGraphics) {
    auto data = LoadPack(Small);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    // Looks at the first frame because an animated graphic is drawn through its frames. Unlike the
    // tests above it accepts terrain pages too, since any page but 0 will do.
    auto drawable = [&](int32_t g) { const GfxRecord* r = data->Gfx.FirstFrame(g); return r && r->Page != 0 && r->Width > 0; };
    for (const auto& [id, body] : data->Chars.Bodies)
        for (int32_t g : body.Walk) {
            EXPECT_TRUE(drawable(g)) << "body " << id;
            // Get, not FirstFrame: the list of frames is read from the walk's own record.
            const GfxRecord* r = data->Gfx.Get(g);
            ASSERT_NE(r, nullptr);
            EXPECT_GT(r->Frames.size(), 1u) << "body " << id << " has walk frames";
        }
    for (const auto* table : {&data->Chars.Heads, &data->Chars.Helmets, &data->Chars.Weapons, &data->Chars.Shields})
        for (const auto& [id, g4] : *table)
            for (int32_t g : g4) EXPECT_TRUE(drawable(g)) << id;
    // Checks one direction only: each head a race offers must be in the table, while a head that
    // no race names is no error.
    for (const auto& race : data->Balance.Races)
        for (const auto& heads : race.Heads)
            for (int32_t h : heads) EXPECT_NE(data->Chars.Head(h), nullptr) << race.Name << " head " << h;
}

// The login backdrop's stops show the full world: each lies on a map of it, and the whole glide stays over that map.
TEST(PackData, EveryLoginTourStopGlidesOverAMapOfTheFullWorld) {
    auto data = LoadPack(Full);
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    auto files = DataSet::Folder((Full / "data").string());
    for (const Morvek::Core::TourStop& stop : Morvek::Core::TourStop::All()) {
        ASSERT_TRUE(data->Layout.Known(stop.Map)) << stop.Map;
        auto map = DataSet::LoadMap(data->Layout, stop.Map, files);
        ASSERT_TRUE(map.Ok()) << map.ErrorText();
        // Samples every half second and runs past the end, so the final position is covered even
        // when the length is no multiple of 0.5: a glide of 10.2 s is sampled up to 10.5 s, one of
        // 10 s also up to 10.5 s.
        for (float t = 0; t <= stop.Seconds() + 0.5f; t += 0.5f) {
            const auto p = stop.CameraPoint(t);
            // Map cells count from 1, hence the lower bound. Only the camera's point is tested,
            // not the edges of the view around it.
            EXPECT_TRUE(p.X >= 1 && p.Y >= 1 && p.X <= float(map->Width) && p.Y <= float(map->Height))
                << "map " << stop.Map << " at " << t << " s: " << p.X << "," << p.Y;
        }
    }
}
