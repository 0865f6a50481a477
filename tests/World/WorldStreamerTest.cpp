/*
 * Drives the world streamer through the fixture's three small maps and checks each stage a chunk
 * passes: its maps load in the background, Plan gathers its contents, its pages load, and Build
 * turns the plan into nodes. Setting the focus starts the map loads and drops what lies too far
 * away, while frames take in the results and build within a budget. Many tests set that budget to
 * 0 through LoadAround, so they can call Plan and Build by hand without streamed chunks adding
 * nodes. The roof tests instead start from a finished area and advance the fades directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Gfx/GfxSprite.h"
#include "World/WorkbenchSign.h"
#include "WorldFixture.h"
#include "engine/scene/Sprite2D.h"

using namespace worldtest;

namespace {

using StreamerTest = StreamWorld;

// Collects every position of one graphic in list order, so comparing with a one-element vector
// also proves that it was placed only once.
std::vector<Vector2> Positions(const std::vector<Morvek::World::TileItem>& items, int32_t gfx) {
    std::vector<Vector2> out;
    for (auto& item : items)
        if (item.Gfx == gfx) out.push_back(item.At);
    return out;
}

// Map cells count from 1 and pixels from 0: cell (4, 4) is at (192, 192).
Vector2 Cell(int x, int y) { return {float((x - 1) * 64), float((y - 1) * 64)}; }  // map 1 at the origin

} // namespace

TEST(WorldStreamerKeys, ChunksRoundTowardNegativeInfinity) {
    struct Case {
        int32_t tile, size, chunk;
    };
    // Plain integer division would give 0 for -1 / 32 and put tiles on both sides of the origin in
    // one chunk. Flooring gives -1, and -33 falls in chunk -2. The lowest int32 must divide
    // without overflow.
    for (Case c : {Case{-1, 32, -1}, {-32, 32, -1}, {-33, 32, -2}, {31, 32, 0}, {32, 32, 1}, {0, 8, 0}, {INT32_MIN, 32, -67108864}})
        EXPECT_EQ(WorldStreamer::FloorDiv(c.tile, c.size), c.chunk) << c.tile << " / " << c.size;
    // X occupies the low 32 bits and Y the high ones. A negative X must not spill its sign bits
    // into Y, or the key would name another chunk.
    uint64_t key = WorldStreamer::Key(-1, 2);
    EXPECT_EQ(key & 0xffffffffu, 0xffffffffu);
    EXPECT_EQ(key >> 32, 2u);
    EXPECT_EQ(WorldStreamer::KeyX(key), -1);
    EXPECT_EQ(WorldStreamer::KeyY(key), 2);
    // The distance is the larger of the two axis differences, here max(5, 2) = 5, so a radius
    // describes a square of chunks.
    EXPECT_EQ(WorldStreamer::Dist(WorldStreamer::Key(-3, 1), WorldStreamer::Key(2, -1)), 5);
}

TEST_F(StreamerTest, LayersAreChildrenInDrawingOrder) {
    std::vector<std::string> names;
    for (Node* child : S().GetChildren()) names.push_back(child->Name());
    // Siblings are drawn in child order, so this list is the stacking: the water body lies over
    // the first ground layer and under the second, and roofs cover the entities.
    EXPECT_EQ(names, (std::vector<std::string>{"GroundL1", "WaterBody", "GroundL2", "WaterShore", "Decals", "Entities", "Roofs",
                                               "WorkbenchSigns"}));
    EXPECT_TRUE(S().Entities()->YSortEnabled());
    EXPECT_EQ(S().TilePx(3, -2), Vector2(192, -128));
    S().SetOwnOrigin(Core::Data::WorldTile{10, 10});
    // With its own origin the streamer subtracts that tile first: (3 - 10) * 64 = -448 and (-2 -
    // 10) * 64 = -768.
    EXPECT_EQ(S().TilePx(3, -2), Vector2(-448, -768));
}

TEST_F(StreamerTest, PlanReadsLayersDecorStationsAndRoofs) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    // Chunk (0, 0) covers world tiles 0..7 both ways, which are cells 1..8 of map 1.
    auto plan = S().Plan(K(0, 0));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->L1.size(), 64u);
    EXPECT_EQ(plan->L1.front().Gfx, Stone);
    EXPECT_EQ(plan->L1.front().At, Cell(1, 1));
    EXPECT_EQ(plan->L1[1].At, Cell(2, 1)) << "rows, then columns";
    EXPECT_EQ(Positions(plan->L2, Flowers), std::vector<Vector2>{Cell(2, 1)});
    // The tree and its decor entry with the same graphic: placed once. The anvil decor is an object too.
    EXPECT_EQ(Positions(plan->L3, Tree), std::vector<Vector2>{Cell(3, 3)});
    EXPECT_EQ(Positions(plan->L3, Anvil), std::vector<Vector2>{Cell(4, 4)});
    // The anvil's decor entry carries identifier 1, which the fixture's work catalog lists as a
    // workbench. That makes its cell a station as well as an object.
    EXPECT_EQ(plan->Stations, std::vector<Vector2>{Cell(4, 4)});
    EXPECT_TRUE(plan->Doors.empty());
    ASSERT_EQ(plan->Roof.size(), 9u);
    for (auto& roof : plan->Roof) {
        EXPECT_EQ(roof.Group, 5);
        EXPECT_EQ(roof.Map, 1);
    }
    for (int32_t gfx : {Grass, Stone, Flowers, Tree, Anvil, RoofTile, Torch}) EXPECT_TRUE(plan->Gfx.count(gfx)) << gfx;
    // Zero marks an empty cell. It must stay out of the set of graphics the chunk needs.
    EXPECT_FALSE(plan->Gfx.count(0));

    // Chunk (0, 1) starts at cell row 9, so it holds the lone roof at (1, 14) and none of the
    // building's, which end at row 8.
    auto below = S().Plan(K(0, 1));
    ASSERT_TRUE(below);
    ASSERT_EQ(below->Roof.size(), 1u);
    EXPECT_EQ(below->Roof[0].Group, 0) << "a roof with no building near it";
    // Outside every map nothing is planned, but the plan exists.
    auto outside = S().Plan(K(-1, -1));
    ASSERT_TRUE(outside);
    EXPECT_TRUE(outside->L1.empty() && outside->Gfx.empty() && !outside->HasWater());
}

TEST_F(StreamerTest, StaticDoorsTradeWorkbenchSignsForTheDoorTable) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    // The switch works both ways: stations disappear from the plan and the door table's entries
    // enter it, together with their graphics.
    S().SetStaticDoors(true);
    auto plan = S().Plan(K(0, 0));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->Stations.empty());
    ASSERT_EQ(plan->Doors.size(), 1u);
    EXPECT_EQ(plan->Doors[0].Gfx, Door);
    EXPECT_EQ(plan->Doors[0].At, Cell(6, 6));
    EXPECT_TRUE(plan->Gfx.count(Door));
}

TEST_F(StreamerTest, PlanWaitsWhileAMapItNeedsIsLoading) {
    S().SetFocus(4, 4);
    EXPECT_TRUE(S().IsMapLoading(1));
    EXPECT_FALSE(S().Plan(K(0, 0))) << "no map arrived yet";
    // None of this chunk's own tiles lie on a map, but its three-tile margin covers world x 0..2
    // of map 1. No frame has run since the focus was set.
    EXPECT_FALSE(S().Plan(K(-1, 0))) << "outside every map, while loads are in flight";
}

TEST_F(StreamerTest, PlanWaitsForAMapItsWaterMarginReaches) {
    *hold = true;
    // LoadAround would wait for all three maps and time out while map 3 is held, so the focus is
    // set by hand.
    S().BuildsPerFrame = 0;
    S().SetFocus(12, 4);
    ASSERT_TRUE(FramesUntil([&] { return S().World().Has(1) && S().World().Has(2); }));
    // Chunk (1, 0) spans world x 8..15 and its margin runs to 18, while map 3 starts at 16.
    // Planning early would leave columns 16..18 without their ground.
    EXPECT_FALSE(S().Plan(K(1, 0))) << "its tiles all lie in map 1, but three columns of its margin in map 3";
    *hold = false;
    ASSERT_TRUE(FramesUntil([&] { return S().World().Has(3); }));
    EXPECT_TRUE(S().Plan(K(1, 0)));
}

TEST_F(StreamerTest, TallWideObjectsAreOccluders) {
    struct Case {
        int32_t gfx;
        bool occludes;
    };
    // Both limits are inclusive: 64 wide and 96 high occludes, one pixel less on either side does
    // not. A graphic without a record is no occluder.
    for (Case c : {Case{Tree, true}, {LowTree, false}, {NarrowTree, false}, {999, false}}) {
        // The position is floored to a tile: 130 / 64 gives 2 and -10 / 64 gives -1, where
        // truncation would give 0.
        auto occ = S().OccluderOf(c.gfx, {130, -10});
        EXPECT_EQ(occ.has_value(), c.occludes) << c.gfx;
        if (occ) {
            EXPECT_EQ(occ->TileX, 2);
            EXPECT_EQ(occ->TileY, -1);
            EXPECT_EQ(occ->Width, 64);
            EXPECT_EQ(occ->Height, 96);
        }
    }
}

TEST_F(StreamerTest, WaterArraysCoverTheChunkAndItsMargin) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    // Eight tiles plus a margin of three on each side: the water arrays are 14 x 14, stored row by
    // row.
    const int n = 8 + 6;
    auto dry = S().Plan(K(0, 1));
    ASSERT_TRUE(dry);
    EXPECT_FALSE(dry->HasWater());
    // Without water the arrays stay empty, so check HasWater before indexing them. This chunk sees
    // world x -3..10 and y 5..18, which misses both the water from x 12 on and the lone cell in
    // row 1.
    EXPECT_TRUE(dry->WaterOpen.empty() && dry->WaterTide.empty() && dry->WaterCoastGfx.empty());

    // Chunk (0, 0) sees only the lone water cell (11, 2), world tile (10, 1): mask cell (1 + 3, 10 + 3).
    auto margin = S().Plan(K(0, 0));
    ASSERT_TRUE(margin && margin->HasWater());
    EXPECT_EQ(std::count(margin->WaterGround.begin(), margin->WaterGround.end(), true), 1);
    EXPECT_TRUE(margin->WaterGround[size_t(n * 4 + 13)]);
    EXPECT_TRUE(margin->WaterOpen[size_t(n * 4 + 13)]);

    // Chunk (1, 0): world x 8..15; the coast column is world x 12, mask column 12 - 8 + 3 = 7.
    auto coast = S().Plan(K(1, 0));
    ASSERT_TRUE(coast && coast->HasWater());
    struct Row {
        int worldY;
        bool tide;
        int32_t gfx;
    };
    // All four rows have a second-layer graphic over water, so none is open. Only some graphics
    // count as tidal coast: 7378 does, while 7282 and 7379 do not and leave 0 as their coast
    // graphic. World row 1 is read at 14 * 4 + 7 = 63.
    for (Row r : {Row{1, true, Coast}, {2, false, 0}, {3, true, 7378}, {4, false, 0}}) {
        size_t at = size_t(n * (r.worldY + 3) + 7);
        EXPECT_TRUE(coast->WaterGround[at]) << r.worldY;
        EXPECT_FALSE(coast->WaterOpen[at]) << "a second-layer graphic lies there";
        EXPECT_EQ(bool(coast->WaterTide[at]), r.tide) << r.worldY;
        EXPECT_EQ(coast->WaterCoastGfx[at], r.gfx) << r.worldY;
    }
    // World row 6 has no second-layer graphic: index 14 * 9 + 7 = 133 is open water.
    size_t open = size_t(n * (6 + 3) + 7);
    EXPECT_TRUE(coast->WaterOpen[open] && !coast->WaterTide[open]);
    EXPECT_FALSE(coast->WaterGround[size_t(n * 3 + 3)]) << "grass";
}

TEST_F(StreamerTest, CoastOnATerrainPageGivesNoSampleAndIsCached) {
    EXPECT_EQ(S().CoastWater(Coast), nullptr);
    // Asked twice because having no sample is an answer too: the repeated call must give the same
    // null.
    EXPECT_EQ(S().CoastWater(Coast), nullptr);
    EXPECT_EQ(S().CoastWater(12345), nullptr) << "no record";
}

TEST_F(StreamerTest, CoastSampleIsTheGraphicsTransparentParts) {
    // An atlas page whose left half is transparent: the sample is true in its four left columns.
    auto img = Image::Create(64, 64, false, Image::Format::Rgba8);
    img->Fill(Color(0.8f, 0.7f, 0.4f, 1));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) img->SetPixel(x, y, Color(0, 0, 0, 0));
    img->SavePng(ProjectSettings::GlobalizePath(Gfx::TextureStore::PathOf(9)));
    Core::Data::GfxTable gfx = data->Gfx();
    gfx.Set(7290, Rec(9));
    data->SetGfx(std::move(gfx));
    // This null must not be remembered as final, or the coast would never get its sample once the
    // page arrives.
    EXPECT_EQ(S().CoastWater(7290), nullptr) << "its page is not loaded yet";
    Gfx::TextureStore::Ensure(9);
    LoadAll();
    const auto* sample = S().CoastWater(7290);
    ASSERT_NE(sample, nullptr);
    // The sample is 8 x 8, so each entry stands for 8 pixels of the 64. The 32 transparent columns
    // become entries 0..3 of every row.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_EQ((*sample)[size_t(i * 8 + j)], j < 4) << i << ", " << j;
}

TEST_F(StreamerTest, BuildBatchesGroundAndPlacesObjectsSignsAndRoofs) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    // Build can only place water once the shaders are there, and the water sprite is checked
    // below. The build budget is still 0, so every child counted here comes from the one Build
    // call.
    ASSERT_TRUE(FramesUntil(&WorldStreamer::WaterShadersReady));
    auto plan = S().Plan(K(0, 0));
    ASSERT_TRUE(plan);
    auto chunk = S().Build(K(0, 0), *plan);
    // Layer 1: one still batch, sorted by page (terrain page -3001 first, then the stone on page 2).
    auto l1 = S().GetNode<Node2D>("GroundL1");
    ASSERT_EQ(l1->GetChildCount(), 1);
    auto* ground = dynamic_cast<Morvek::World::TileBatch*>(l1->GetChild(0));
    ASSERT_TRUE(ground);
    EXPECT_FALSE(ground->Animated());
    EXPECT_EQ(ground->Items().size(), 64u);
    // The plan lists the stone first. Sorting by page moves it behind the 63 grass tiles, so tiles
    // of one page are drawn together.
    EXPECT_EQ(ground->Items().back().Gfx, Stone);
    EXPECT_EQ(ground->TextureFilter(), CanvasItem::TextureFilterEnum::Linear) << "it holds a terrain page";
    EXPECT_EQ(chunk->TerrainPages, std::set<int32_t>{-3001});
    // The chunk counts as a user of its terrain page until it is freed, which brings the count
    // back to 0.
    EXPECT_EQ(Gfx::TextureStore::UsersOf(-3001), 1);
    EXPECT_EQ(S().GetNode<Node2D>("GroundL2")->GetChildCount(), 1);

    // Objects: y-sorted sprites with their sort bias; only the tall, wide tree occludes.
    std::vector<int32_t> objects;
    for (Node* n : S().Entities()->GetChildren()) objects.push_back(dynamic_cast<Gfx::GfxSprite*>(n)->Gfx());
    // Sprites are added in the plan's order, by row and then column: the torch in row 1, three
    // trees in row 3, the anvil in row 4.
    EXPECT_EQ(objects, (std::vector<int32_t>{Torch, Tree, LowTree, NarrowTree, Anvil}));
    ASSERT_EQ(chunk->Occluders.size(), 1u);
    EXPECT_EQ(chunk->Occluders[0].second.TileX, 2);
    EXPECT_EQ(S().Occluders().Count(), 1u);
    auto* tree = dynamic_cast<Gfx::GfxSprite*>(S().Entities()->GetChild(1));
    // World row 2 is cell row 3. The sprite sits one tile height below the cell's top, plus the
    // bias that orders kinds within a row: Y is 128 + 64 + bias.
    EXPECT_EQ(tree->Position(), Cell(3, 3) + Vector2(0, float(Gfx::Px::SortBias(2, Gfx::Px::Kind::Layer3) + 64)));

    auto signs = S().GetNode<Node2D>("WorkbenchSigns");
    ASSERT_EQ(signs->GetChildCount(), 1);
    EXPECT_TRUE(dynamic_cast<Morvek::World::WorkbenchSign*>(signs->GetChild(0)));
    ASSERT_EQ(chunk->Roofs.size(), 1u) << "one building, one plain batch";
    EXPECT_EQ(chunk->Roofs[0].Group, 5);
    EXPECT_EQ(chunk->Roofs[0].Batch->Items().size(), 9u);
    EXPECT_EQ(S().GetNode<Node2D>("WaterBody")->GetChildCount(), 1) << "the margin's water";

    S().Occluders().Clear();
    chunk->Free();
    EXPECT_EQ(Gfx::TextureStore::UsersOf(-3001), 0);
    EXPECT_TRUE(chunk->Nodes.empty());
    // Free only queues the nodes for deletion. No frame has run since, so the pointer can still be
    // read.
    EXPECT_TRUE(ground->IsQueuedForDeletion());
}

TEST_F(StreamerTest, AnimatedGroundGetsABatchOfItsOwn) {
    const Core::Data::GfxTable& table = data->Gfx();
    std::vector<Morvek::World::TileItem> items{{Torch, {0, 0}}, {Stone, {64, 0}}, {Grass, {128, 0}}, {999, {192, 0}}};
    // Having frames of its own sends the torch to the animated list. The last argument asks for
    // sorting by page, and without it the input order is kept.
    auto [still, animated] = Morvek::World::TileBatch::Split(table, items, true);
    ASSERT_EQ(animated.size(), 1u);
    EXPECT_EQ(animated[0].Gfx, Torch);
    std::vector<int32_t> order;
    for (auto& item : still) order.push_back(item.Gfx);
    EXPECT_EQ(order, (std::vector<int32_t>{Grass, 999, Stone})) << "by page: -3001, none (0), 2";
    auto [unsorted, _] = Morvek::World::TileBatch::Split(table, items, false);
    EXPECT_EQ(unsorted[0].Gfx, Stone);
}

TEST_F(StreamerTest, ChunksWithoutWaterGetNoWaterSprites) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    auto plan = S().Plan(K(0, 1));
    ASSERT_TRUE(plan);
    auto chunk = S().Build(K(0, 1), *plan);
    EXPECT_EQ(S().GetNode<Node2D>("WaterBody")->GetChildCount(), 0);
    EXPECT_EQ(S().GetNode<Node2D>("WaterShore")->GetChildCount(), 0);
}

TEST_F(StreamerTest, WaterSpritesShowOnlyTheChunksOwnTiles) {
    ASSERT_TRUE(LoadAround(12, 4, 3));
    EXPECT_FALSE(WorldStreamer::WaterShadersReady()) << "they load in the background";
    ASSERT_TRUE(FramesUntil(&WorldStreamer::WaterShadersReady));
    auto plan = S().Plan(K(1, 0));
    ASSERT_TRUE(plan);
    auto chunk = S().Build(K(1, 0), *plan);
    for (const char* layer : {"WaterBody", "WaterShore"}) {
        auto* water = S().GetNode<Node2D>(layer);
        ASSERT_EQ(water->GetChildCount(), 1) << layer;
        auto* sprite = dynamic_cast<Sprite2D*>(water->GetChild(0));
        ASSERT_TRUE(sprite);
        // Chunk column 1 starts at 1 * 8 * 64 = 512 pixels.
        EXPECT_EQ(sprite->Position(), Vector2(512, 0));
        // The texture has 8 pixels per tile and includes the margin: 3 * 8 = 24 is skipped on each
        // side and 8 * 8 = 64 is shown, out of 112. Showing the margin would paint over the
        // neighbouring chunks.
        EXPECT_EQ(sprite->RegionRect(), Rect2({24, 24}, {64, 64}));
        EXPECT_EQ(sprite->Texture()->GetWidth(), 14 * 8);
    }
}

TEST_F(StreamerTest, WaterWithoutItsShadersIsReportedAndTheChunkStillBuilds) {
    // Removes only the link to the shaders, not the directory it points to. This happens before
    // S() first creates the streamer.
    gfxtest::fs::remove(ProjectSettings::GlobalizePath("res://assets/shaders"));
    gfxtest::fs::create_directories(ProjectSettings::GlobalizePath("res://assets/shaders"));
    S().SetFocus(12, 4);
    ASSERT_TRUE(FramesUntil([&] { return S().ChunkAt(K(1, 0)) != nullptr; }));
    // One report, however many chunks with water are built. A missing shader must not keep a chunk
    // waiting.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[world] could not load res://assets/shaders/water_body.gdshader"), 1);
    EXPECT_EQ(S().GetNode<Node2D>("WaterBody")->GetChildCount(), 0) << "no water without its shader";
    EXPECT_GT(S().GetNode<Node2D>("GroundL1")->GetChildCount(), 0);
}

TEST_F(StreamerTest, StreamingBuildsNearestFirstWithinTheFrameBudget) {
    ASSERT_TRUE(FramesUntil(&WorldStreamer::WaterShadersReady));  // so every chunk is ready once planned
    S().SetFocus(12, 4);  // chunk (1, 0)
    EXPECT_FALSE(S().AreaReady());
    EXPECT_EQ(S().RequestsOf(1), 1);
    ASSERT_TRUE(FramesUntil([&] { return S().BuiltChunks() > 0; }));
    EXPECT_LE(S().BuiltChunks(), 2) << "two builds per frame";
    EXPECT_TRUE(S().ChunkAt(K(1, 0))) << "the focus chunk comes first";
    int most = 0, before = S().BuiltChunks();
    // The condition runs once before each frame, so each difference is what a single frame built.
    ASSERT_TRUE(FramesUntil([&] {
        most = std::max(most, S().BuiltChunks() - before);
        before = S().BuiltChunks();
        return S().AreaReady();
    }));
    EXPECT_LE(most, 2);
    ASSERT_TRUE(FramesUntil([&] { return S().PendingChunks() == 0; }));
    // The load radius is 2: 5 x 5 chunks around the focus, including those outside every map.
    EXPECT_EQ(S().BuiltChunks(), 25) << "everything within the load radius";
    // Once the frame after it: the same chunk asks for nothing.
    S().SetFocus(13, 5);
    // Tile (13, 5) is still in chunk (1, 0), so moving there must not request any map again.
    EXPECT_EQ(S().RequestsOf(1), 1);
    EXPECT_EQ(S().RequestsOf(3), 1);
    EXPECT_EQ(S().RequestsOf(2), 1);
}

TEST_F(StreamerTest, AChunkWaitsPlannedUntilItsPagesAreLoaded) {
    AddPage(2);
    ASSERT_TRUE(LoadAround(12, 4, 3));
    ASSERT_TRUE(S().IsPlanned(K(1, 0)));
    S().BuildsPerFrame = 2;
    // Called directly to run a single build pass without a frame, which would also finish the page
    // load.
    S().BuildReady();
    EXPECT_FALSE(S().ChunkAt(K(1, 0))) << "the atlas page has only started loading";
    EXPECT_TRUE(S().IsPlanned(K(1, 0)));
    EXPECT_EQ(S().BuiltChunks(), 2) << "farther chunks with nothing to load take the frame's budget";
    EXPECT_EQ(Gfx::TextureStore::PendingCount(), 1) << "one load for every chunk that needs it";
    ASSERT_TRUE(FramesUntil([&] { return S().ChunkAt(K(1, 0)) != nullptr; }));
    EXPECT_TRUE(Gfx::TextureStore::Get(2));
    EXPECT_FALSE(S().IsPlanned(K(1, 0)));
}

TEST_F(StreamerTest, BoostBuildsTheAreaInOneFrameAndClearsItself) {
    ASSERT_TRUE(LoadAround(12, 4, 3));
    S().ResetView(true);
    S().SetFocus(12, 4);
    EXPECT_FALSE(S().AreaReady());
    // LoadAround set the budget to 0 and nothing here raises it, so the chunks below are built by
    // the boost alone.
    EXPECT_TRUE(S().BoostUntilReady());
    Frame();
    EXPECT_GE(S().BuiltChunks(), 1);
    ASSERT_TRUE(FramesUntil([&] { return S().AreaReady(); }));
    EXPECT_FALSE(S().Boosting());
    // With the area complete there is nothing to boost, so the call refuses and returns false.
    EXPECT_FALSE(S().BoostUntilReady());
}

TEST_F(StreamerTest, ChunksBeyondTheUnloadRadiusAreFreed) {
    S().SetFocus(4, 4);  // chunk (0, 0)
    ASSERT_TRUE(FramesUntil([&] { return S().LoadedMaps() == 3 && S().PendingChunks() == 0; }));
    ASSERT_TRUE(S().ChunkAt(K(-2, 0)));
    size_t occluders = S().Occluders().Count();
    EXPECT_EQ(occluders, 1u);
    // Chunks load within distance 2 but stay until they are farther than 4. The gap keeps a walk
    // back and forth across a border from rebuilding them. Freeing happens inside SetFocus, so no
    // frame is needed.
    S().SetFocus(5 * 8, 4);  // chunk (5, 0)
    EXPECT_TRUE(S().ChunkAt(K(1, 0))) << "distance 4 stays";
    EXPECT_TRUE(S().ChunkAt(K(2, 2)));
    EXPECT_FALSE(S().ChunkAt(K(0, 0))) << "distance 5 goes";
    EXPECT_FALSE(S().ChunkAt(K(-2, 0)));
    EXPECT_EQ(S().Occluders().Count(), 0u) << "the tree's chunk went, and its occluder with it";
}

TEST_F(StreamerTest, PlansBeyondTheLoadRadiusAreDropped) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    S().BuildsPerFrame = 0;  // keep everything planned
    ASSERT_TRUE(FramesUntil([&] { return S().PendingChunks() == 25; }));
    S().SetFocus(3 * 8, 4);  // chunk (3, 0)
    // Plans follow the smaller load radius: distance 2 is kept, 3 and 5 are dropped, although a
    // built chunk at those first two distances would stay.
    EXPECT_TRUE(S().IsPlanned(K(1, 0)));
    EXPECT_FALSE(S().IsPlanned(K(0, 0)));
    EXPECT_FALSE(S().IsPlanned(K(-2, 2)));
}

TEST_F(StreamerTest, PrefetchKeepsTheEightNewestAndLoadsTheirMaps) {
    S().Prefetch(0, 14 * 8);  // below the town: map 2 lies within a chunk of it
    EXPECT_EQ(S().PrefetchPending(), 1);
    EXPECT_EQ(S().RequestsOf(2), 1);
    // Each call names a different chunk: i = 1 is tile 320, chunk 40, and i = 8 is tile 2560,
    // chunk 320. With the first request that makes nine.
    for (int i = 1; i < 9; ++i) S().Prefetch(i * 8 * 40, 0);
    EXPECT_EQ(S().PrefetchPending(), 8) << "the ninth dropped the first";
    S().Prefetch(8 * 40, 0);
    EXPECT_EQ(S().PrefetchPending(), 8) << "already queued";
    ASSERT_TRUE(FramesUntil([&] { return S().PrefetchPending() == 0; }));
    S().Prefetch(8 * 40, 0);
    EXPECT_EQ(S().PrefetchPending(), 0) << "already prefetched";
    EXPECT_EQ(S().BuiltChunks(), 0) << "prefetching builds nothing";
}

TEST_F(StreamerTest, AFailedMapIsReportedOnceAndPlansAsEmpty) {
    // Has to come before the focus is set, because the loads read this map from other threads.
    files["m3.map"] = "not a map";
    S().SetFocus(12, 4);
    ASSERT_TRUE(FramesUntil([&] { return S().AreaReady(); })) << "nothing waits for the broken map";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[world] map 3: "), 1);
    EXPECT_FALSE(S().IsMapLoading(3));
    auto plan = S().Plan(K(2, 0));
    ASSERT_TRUE(plan);
    // Only ground and roofs are checked: the margin of chunk (2, 0) reaches back to world x
    // 13..15, where map 1 has water.
    EXPECT_TRUE(plan->L1.empty() && plan->Roof.empty());
    // A failed map still gets a roof index, an empty one. A number the world does not know gives
    // null instead.
    EXPECT_EQ(S().Roofs(3)->BuildingCount(), 0);
    // Walking away and back asks for it no more.
    S().SetFocus(60, 4);
    S().SetFocus(12, 4);
    Frame();
    EXPECT_EQ(S().RequestsOf(3), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[world] map 3: "), 1);
    ASSERT_TRUE(FramesUntil([&] { return S().AreaReady(); }));
    EXPECT_TRUE(S().ChunkAt(K(0, 0))->Roofs.size() == 1) << "the good map still builds";
}

TEST_F(StreamerTest, ArrivingMapsAreIndexed) {
    ASSERT_TRUE(LoadAround(4, 4, 3));
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "[world] map 1 'Villa' loaded (2 decor, 1 buildings)"), 1);
    EXPECT_EQ(S().DecorAt(1, 4, 4), 1);
    // Zero stands both for decor without an identifier and for a map that is not there.
    EXPECT_EQ(S().DecorAt(1, 3, 3), 0) << "the tree is decor without an identifier";
    EXPECT_EQ(S().DecorAt(9, 4, 4), 0);
    ASSERT_TRUE(S().Roofs(1));
    EXPECT_EQ(S().Roofs(1)->GroupAt(3, 7), 5);
    EXPECT_FALSE(S().Roofs(9));
    ASSERT_TRUE(S().MapSize(1));
    EXPECT_EQ(S().MapSize(1)->Width, 16);
    EXPECT_FALSE(S().MapSize(9));
    EXPECT_TRUE(S().World().Has(3));
}

// --- roofs ---

namespace {

class RoofTest : public StreamWorld {
protected:
    // Every roof test starts with the area built, because Alpha reads the chunks without checking
    // that they exist.
    RoofTest() {
        S().SetFocus(12, 4);
        FramesUntil([&] { return S().AreaReady(); });
    }
    // The alpha of the first roof batch of a (map, group) pair.
    float Alpha(uint16_t map, int32_t group, int32_t chunkX, int32_t chunkY) {
        const auto* chunk = S().ChunkAt(K(chunkX, chunkY));
        for (auto& roof : chunk->Roofs)
            if (roof.Map == map && roof.Group == group) return roof.Batch->Modulate().A;
        ADD_FAILURE() << "no roof " << map << "/" << group;
        return -1;
    }
    void Roofs(bool indoors, double delta, int times = 1) {
        // Plays a viewer on map 1, either inside building 5 or outdoors. Each pass advances the
        // fades by delta once, so times counts separate updates.
        for (int i = 0; i < times; ++i) S().UpdateRoofs(1, indoors ? 5 : 0, indoors, delta);
    }
};

} // namespace

TEST_F(RoofTest, RoofsOfTheViewersBuildingFadeOutAndBackIn) {
    ASSERT_TRUE(S().AreaReady());
    Roofs(false, 0.1);
    EXPECT_EQ(Alpha(1, 5, 0, 0), 1.0f);
    Roofs(true, 0.1);
    float a = Alpha(1, 5, 0, 0);
    // 0.1 s at six per second takes off 0.6, from 1 down to 0.4.
    EXPECT_NEAR(a, 0.4f, 1e-4) << "fades at six per second";
    EXPECT_NEAR(Alpha(1, 0, 0, 1), 0.4f, 1e-4) << "roofs without a building go too";
    EXPECT_EQ(Alpha(3, 5, 2, 0), 1.0f) << "the same building number on another map stays";
    Roofs(true, 0.1, 10);
    EXPECT_EQ(Alpha(1, 5, 0, 0), 0.0f);
    // A fully faded batch is hidden, not just transparent, and must be shown again as soon as its
    // alpha rises.
    EXPECT_FALSE(S().ChunkAt(K(0, 0))->Roofs[0].Batch->Visible());
    EXPECT_TRUE(S().RoofsSettled());
    Roofs(false, 0.1);
    EXPECT_NEAR(Alpha(1, 5, 0, 0), 0.6f, 1e-4);
    EXPECT_TRUE(S().ChunkAt(K(0, 0))->Roofs[0].Batch->Visible());
    // The step would be 3, so it has to stop at the target of 1.
    Roofs(false, 0.5);
    EXPECT_EQ(Alpha(1, 5, 0, 0), 1.0f) << "a long frame reaches the target in one step";
}

TEST_F(RoofTest, AfterAResetRoofsSnapUntilTheAreaIsComplete) {
    S().ResetView(true);
    S().SetFocus(12, 4);
    ASSERT_TRUE(FramesUntil([&] { return S().AreaReady(); }));
    Roofs(true, 0.01);
    // Fading would have left 0.94 after 0.01 s.
    EXPECT_EQ(Alpha(1, 5, 0, 0), 0.0f) << "snapped, not faded";
    // This second pass finds everything at its target with the area complete, which ends the
    // snapping. The next change fades again.
    Roofs(true, 0.01);
    Roofs(false, 0.1);
    EXPECT_NEAR(Alpha(1, 5, 0, 0), 0.6f, 1e-4) << "fading again once settled on a complete area";
}

TEST_F(RoofTest, ANewChunkUnsettlesTheRoofs) {
    Roofs(true, 0.5, 3);
    EXPECT_TRUE(S().RoofsSettled());
    S().MarkRoofsDirty();
    EXPECT_FALSE(S().RoofsSettled());
    // The alphas are already at their target, so one pass is enough to settle again.
    Roofs(true, 0.5);
    EXPECT_TRUE(S().RoofsSettled());
    S().ResetView(false);
    EXPECT_FALSE(S().RoofsSettled());
}
