// The stand-in world as a player meets it: houses whose roofs fade when one walks in, doors in their
// walls, workbenches with room for their signs, a coast, a dungeon with every kind of dungeon art and an
// arena with both teams' spots. Read with the core's own parsers, as the client reads it.
#include "Core/Data/DataSet.h"
#include "Core/Data/RoofIndex.h"
#include "Core/Data/WaterMask.h"
#include "PackFiles.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <png.h>
#include <set>
#include <stdexcept>

using namespace Morvek::Core::Data;
namespace fs = std::filesystem;

namespace {
const fs::path Small = MORVEK_PACK_SMALL_DIR;
const fs::path Full = MORVEK_PACK_DIR;

constexpr int32_t CoastFirst = 7283, CoastLast = 7378;  // the graphics the chunk water planner takes for coasts

// One generated pack, its tables and its maps, loaded once per pack.
struct Pack {
    DataSet Data;
    std::map<uint16_t, MapRecord> Maps;

    static const Pack& Of(const fs::path& root) {
        static std::map<std::string, Pack> loaded;
        auto it = loaded.find(root.string());
        if (it != loaded.end()) return it->second;
        auto files = DataSet::Folder((root / "data").string());
        auto data = DataSet::Load(files);
        if (!data.Ok()) throw std::runtime_error(data.ErrorText());
        Pack p{std::move(*data), {}};
        for (const LayoutMap& m : p.Data.Layout.Maps()) {
            auto map = DataSet::LoadMap(p.Data.Layout, m.Number, files);
            if (!map.Ok()) throw std::runtime_error(m.File + ": " + map.ErrorText());
            p.Maps.emplace(m.Number, std::move(*map));
        }
        return loaded.emplace(root.string(), std::move(p)).first->second;
    }
    const MapRecord& Map(uint16_t n) const { return Maps.at(n); }
};

bool Walkable(const MapRecord& m, int x, int y) { return m.InBounds(x, y) && !m.BlockedAt(x, y) && !m.WaterAt(x, y); }

// An atlas page of the pack decoded to RGBA.
struct Page {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;
    uint8_t AlphaAt(int x, int y) const { return Rgba[(size_t(y) * size_t(Width) + size_t(x)) * 4 + 3]; }
};
Page ReadPage(const fs::path& file) {
    std::vector<uint8_t> bytes = PackTest::ReadAll(file);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    Page page;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return page;
    img.format = PNG_FORMAT_RGBA;
    page.Rgba.resize(PNG_IMAGE_SIZE(img));
    if (png_image_finish_read(&img, nullptr, page.Rgba.data(), 0, nullptr)) {
        page.Width = int(img.width);
        page.Height = int(img.height);
    }
    png_image_free(&img);
    return page;
}

// A coast graphic's 8 x 8 sample as the chunk water reads it: true where the image is transparent.
WaterMask::CoastSample CoastSampleOf(const GfxRecord& r, const Page& page) {
    WaterMask::CoastSample s{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            s[size_t(i * 8 + j)] = page.AlphaAt(r.X + int((j + 0.5) * r.Width * 0.125), r.Y + int(r.Height * (i + 0.5) * 0.125)) < 128;
    return s;
}
}

// Inside a house its own roof goes, every other house keeps its roof, and outdoors every roof shows; the
// rooms a player walks through lie under the roof, the door row in front stays open so the door shows.
TEST(PackWorld, EveryHouseRoofFadesForAViewerInsideItAndOnlyThen) {
    const Pack& pack = Pack::Of(Full);
    int houses = 0;
    for (const auto& [number, m] : pack.Maps) {
        RoofIndex roofs(m, 3);
        std::map<int32_t, int> roofCells;
        for (int y = 1; y <= m.Height; ++y)
            for (int x = 1; x <= m.Width; ++x)
                if (m.LayerAt(4, x, y) != 0) {
                    ASSERT_NE(roofs.GroupAt(x, y), 0) << "a roof without its building vanishes for every viewer indoors; map " << number
                                                      << " at " << x << "," << y;
                    ++roofCells[roofs.GroupAt(x, y)];
                }
        for (const auto& [b, count] : roofCells) {
            ++houses;
            int walkable = 0;
            for (int y = 1; y <= m.Height; ++y)
                for (int x = 1; x <= m.Width; ++x) {
                    if (m.LayerAt(4, x, y) != 0) {
                        bool own = roofs.GroupAt(x, y) == b;
                        EXPECT_TRUE(roofs.Covers(x, y, 0)) << "outdoors every roof shows";
                        EXPECT_EQ(roofs.Covers(x, y, b), !own) << "map " << number << " building " << b << " at " << x << "," << y;
                    }
                    if (m.BuildingAt(x, y) != b || !Walkable(m, x, y)) continue;
                    ++walkable;
                    EXPECT_TRUE(Triggers::IsIndoor(m.TriggerAt(x, y))) << "map " << number << " building " << b << " at " << x << "," << y;
                    bool doorRow = pack.Data.Doors->DoorAt(number, x, y) != 0;
                    if (!doorRow) {
                        EXPECT_EQ(roofs.GroupAt(x, y), b) << "a room of building " << b << " without roof at " << x << "," << y;
                    }
                }
            EXPECT_GE(walkable, 4) << "map " << number << " building " << b << " has room to walk in";
        }
        if (number == 1) {
            EXPECT_GE(roofCells.size(), 5u) << "the town has houses";
        }
    }
    EXPECT_GE(houses, 10);
}

// Every door fills the gap of a house's front wall: the player walks through it from outdoors.
TEST(PackWorld, EveryDoorOpensAHouseToTheOutside) {
    const Pack& pack = Pack::Of(Full);
    std::map<std::pair<uint16_t, int>, int> doorsOf;  // (map, building) -> doors
    for (const auto& [number, m] : pack.Maps)
        for (int y = 1; y <= m.Height; ++y)
            for (int x = 1; x <= m.Width; ++x) {
                int32_t door = pack.Data.Doors->DoorAt(number, x, y);
                if (!door) continue;
                const GfxRecord* r = pack.Data.Gfx.FirstFrame(door);
                ASSERT_NE(r, nullptr) << door;
                EXPECT_GT(r->Page, 0) << door;
                EXPECT_NE(m.BuildingAt(x, y), 0) << "map " << number << " door at " << x << "," << y;
                EXPECT_TRUE(Walkable(m, x, y)) << "map " << number << " door at " << x << "," << y;
                EXPECT_EQ(m.LayerAt(3, x, y), 0) << "nothing else stands in the doorway";
                for (int side : {x - 1, x + 1})
                    EXPECT_TRUE(m.BlockedAt(side, y) && m.LayerAt(3, side, y) != 0) << "a door stands between walls, at " << x << "," << y;
                ASSERT_TRUE(m.InBounds(x, y + 1));
                EXPECT_EQ(m.BuildingAt(x, y + 1), 0) << "outdoors in front of the door at " << x << "," << y;
                EXPECT_TRUE(Walkable(m, x, y + 1)) << "room in front of the door at " << x << "," << y;
                ++doorsOf[{number, m.BuildingAt(x, y)}];
            }
    EXPECT_GE(doorsOf.size(), 10u);
    for (const auto& [house, doors] : doorsOf) EXPECT_EQ(doors, 1) << "map " << house.first << " building " << house.second;
}

// The smithy's workbenches: each kind once, standing where its graphic is drawn, with room in front for the
// player and three tiles between neighbours so that their floating signs stay apart.
TEST(PackWorld, TheTownsWorkbenchesStandApartWithRoomInFront) {
    const Pack& pack = Pack::Of(Full);
    ASSERT_FALSE(pack.Data.Work->Workbenches.empty());
    for (uint16_t town : {uint16_t(1), uint16_t(7)}) {
        const MapRecord& m = pack.Map(town);
        std::set<uint16_t> kinds;
        std::vector<std::pair<int, int>> stations;
        for (const DecorEntry& d : m.Decor) {
            if (!pack.Data.Work->IsWorkbench(d.Decor)) continue;
            kinds.insert(d.Decor);
            stations.push_back({d.X, d.Y});
            EXPECT_EQ(m.LayerAt(3, d.X, d.Y), d.Gfx) << "the bench is the object drawn on its cell (placed once)";
            EXPECT_TRUE(Walkable(m, d.X, d.Y + 1)) << "map " << town << " bench at " << int(d.X) << "," << int(d.Y);
        }
        EXPECT_EQ(kinds.size(), pack.Data.Work->Workbenches.size()) << "map " << town;
        for (size_t i = 0; i < stations.size(); ++i)
            for (size_t j = i + 1; j < stations.size(); ++j)
                if (std::abs(stations[i].second - stations[j].second) < 2) {
                    EXPECT_GE(std::abs(stations[i].first - stations[j].first), 3) << "map " << town << ": signs overlap";
                }
    }
}

// The coast: open sea, and shore graphics on the water cells along the land whose samples show both
// sand and water, so that the water mask the chunks build follows the drawn shoreline.
TEST(PackWorld, TheCoastHasOpenWaterAndAShoreThatFollowsItsDrawing) {
    const Pack& pack = Pack::Of(Full);
    const MapRecord& coast = pack.Map(5);
    std::map<int32_t, Page> pages;
    std::map<int32_t, WaterMask::CoastSample> samples;
    int open = 0, tide = 0;
    for (int y = 1; y <= coast.Height; ++y)
        for (int x = 1; x <= coast.Width; ++x) {
            int32_t l2 = coast.LayerAt(2, x, y);
            bool shore = l2 >= CoastFirst && l2 <= CoastLast;
            if (shore) {
                ASSERT_TRUE(coast.WaterAt(x, y)) << "a shore graphic on land at " << x << "," << y;
            }
            if (!coast.WaterAt(x, y)) continue;
            ASSERT_TRUE(pack.Data.Layout.IsWaterGround(coast.LayerAt(1, x, y)));
            open += l2 == 0;
            tide += shore;
            if (!shore || samples.count(l2)) continue;
            const GfxRecord* r = pack.Data.Gfx.Get(l2);
            ASSERT_NE(r, nullptr);
            ASSERT_GT(r->Page, 0);
            if (!pages.count(r->Page)) pages[r->Page] = ReadPage(Full / "assets/atlas" / (std::to_string(r->Page) + ".png"));
            const Page& page = pages[r->Page];
            ASSERT_GT(page.Width, 0) << "atlas page " << r->Page;
            WaterMask::CoastSample s = CoastSampleOf(*r, page);
            int transparent = int(std::count(s.begin(), s.end(), true));
            EXPECT_GT(transparent, 0) << "coast graphic " << l2 << " shows no water";
            EXPECT_LT(transparent, 64) << "coast graphic " << l2 << " shows no sand";
            samples[l2] = s;
        }
    EXPECT_GT(open, 500);
    EXPECT_GT(tide, 50);
    EXPECT_GE(samples.size(), 12u) << "shore shapes in use";

    // The map's west edge as a chunk would see it: body everywhere on water, shore partly over the tides.
    constexpr int W = 40, H = 40, Px = 8;
    std::vector<bool> ground(W * H), openCells(W * H), tideCells(W * H);
    std::vector<const WaterMask::CoastSample*> coastOf(W * H, nullptr);
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            int x = j + 1, y = i + 30, k = i * W + j;
            int32_t l2 = coast.LayerAt(2, x, y);
            ground[k] = coast.WaterAt(x, y);
            openCells[k] = ground[k] && l2 == 0;
            tideCells[k] = ground[k] && samples.count(l2);
            if (tideCells[k]) coastOf[k] = &samples.at(l2);
        }
    auto mask = WaterMask::Build(ground, openCells, W, H, Px, tideCells, coastOf);
    ASSERT_TRUE(mask.has_value());
    int body = 0, shoreWater = 0, land = 0;
    for (size_t p = 0; p + 2 < mask->size(); p += 3) {
        body += (*mask)[p] == 255;
        shoreWater += (*mask)[p + 2] == 255;
        land += (*mask)[p] == 0;
    }
    EXPECT_GT(body, shoreWater) << "the shore covers part of the water with sand";
    EXPECT_GT(shoreWater, 0);
    EXPECT_GT(land, 0);
}

// One dungeon holds all four kinds of dungeon art (so one view shows every dungeon material), in both
// packs; the hand-painted kinds find their painting on the page 1000 lower.
TEST(PackWorld, TheCatacombsShowEveryKindOfDungeonArt) {
    for (const fs::path& root : {Small, Full}) {
        const Pack& pack = Pack::Of(root);
        const MapRecord& m = pack.Map(10);
        std::map<int, int> tiles;  // art type -> tiles of layers 1 and 3
        std::set<int32_t> paintedPages;
        for (int y = 1; y <= m.Height; ++y)
            for (int x = 1; x <= m.Width; ++x) {
                int32_t ground = pack.Data.Terrain->RemapLayer1(10, x, y, m.LayerAt(1, x, y));
                int32_t object = pack.Data.Terrain->RemapLayer(10, m.LayerAt(3, x, y));
                for (int32_t g : {ground, object}) {
                    int type = pack.Data.Terrain->ArtType(g);
                    if (!type) continue;
                    ++tiles[type];
                    if (type >= 3) paintedPages.insert(pack.Data.Gfx.Get(g)->Page - 1000);
                }
            }
        for (int type = 1; type <= 4; ++type) EXPECT_GE(tiles[type], 40) << root << " art type " << type;
        for (int32_t page : paintedPages) {
            ASSERT_LT(page, 0);
            EXPECT_TRUE(fs::exists(root / "assets/terrain" / (std::to_string(-page) + ".png"))) << page;
        }
    }
}

// Both teams' spots lie on the arena's open floor, inside the ring, far enough apart that the lit squares
// (2.1 tiles a side) never overlap, with a spot for every fighter and the title over the map.
TEST(PackWorld, TheArenaHasASpotOnTheFloorForEveryFighter) {
    const Pack& pack = Pack::Of(Full);
    for (const BattleConfig* config : {pack.Data.Battle.get(), pack.Data.Retos.get()}) {
        ASSERT_NE(config->Count, 0);
        ASSERT_FALSE(config->Arenas.empty());
        for (const Arena& a : config->Arenas) {
            ASSERT_TRUE(pack.Maps.count(a.Map)) << a.Map;
            EXPECT_TRUE(pack.Data.Layout.Map(a.Map)->Battle) << a.Map;
            const MapRecord& m = pack.Map(a.Map);
            std::vector<CellXY> all;
            for (const auto& team : a.Spots) {
                EXPECT_GE(int(team.size()), a.TeamSize);
                for (const CellXY& c : team) {
                    EXPECT_TRUE(Walkable(m, c.X, c.Y)) << c.X << "," << c.Y;
                    EXPECT_FALSE(Triggers::IsSafe(m.TriggerAt(c.X, c.Y))) << "a spot in the waiting area at " << c.X << "," << c.Y;
                    all.push_back(c);
                }
            }
            for (size_t i = 0; i < all.size(); ++i)
                for (size_t j = i + 1; j < all.size(); ++j)
                    EXPECT_GE(std::max(std::abs(all[i].X - all[j].X), std::abs(all[i].Y - all[j].Y)), 3)
                        << all[i].X << "," << all[i].Y << " and " << all[j].X << "," << all[j].Y;
            EXPECT_TRUE(a.TitleX >= 1 && a.TitleY >= 1 && a.TitleX <= m.Width && a.TitleY <= m.Height);
        }
    }
}

// Every tall object a map places (64 wide and 96 tall or more: the ones the chunks give an occluder)
// carries the mask of its drawing, looked up by the number the map names, animated ones too; only the
// dungeon's wall geometry, solid anyway, goes without.
TEST(PackWorld, EveryTallObjectHidesOnlyWithItsDrawnShape) {
    const Pack& pack = Pack::Of(Full);
    std::set<int32_t> tall;
    for (const auto& [number, m] : pack.Maps)
        for (int y = 1; y <= m.Height; ++y)
            for (int x = 1; x <= m.Width; ++x) {
                int32_t g = pack.Data.Terrain->RemapLayer(number, m.LayerAt(3, x, y));
                const GfxRecord* r = pack.Data.Gfx.FirstFrame(g);
                if (r && r->Width >= 64 && r->Height >= 96) tall.insert(g);
            }
    bool animated = false;
    for (int32_t g : tall) {
        const GfxRecord* r = pack.Data.Gfx.FirstFrame(g);
        animated = animated || pack.Data.Gfx.Get(g)->Animated();
        if (r->Page < 0) {
            EXPECT_NE(pack.Data.Terrain->ArtType(g), 0) << g << " on a terrain page is dungeon geometry";
            continue;
        }
        const OccluderMask* mask = pack.Data.OccluderMasks.Of(g);
        ASSERT_NE(mask, nullptr) << "graphic " << g;
        EXPECT_NE(std::count(mask->Solid.begin(), mask->Solid.end(), true), 0) << g;
    }
    EXPECT_GE(tall.size(), 10u);
    EXPECT_TRUE(animated) << "the torches and the fountain";
}
