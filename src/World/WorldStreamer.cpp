/*
 * Keeps the chunks around a focus built as canvas nodes and drops those that fall out of range.
 * SetFocus frees far chunks and starts map loads on worker threads, whose results return through a
 * queue that _Process empties. Plan then turns map cells into a ChunkPlan, ChunkReady waits for
 * the textures and shaders it needs, and Build makes the nodes. An arrived map or a new focus
 * chunk sets _planDirty, which triggers planning. UpdateRoofs is called separately and fades the
 * roof batches of the built chunks.
 */
#include "World/WorldStreamer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

#include "App/GameData.h"
#include "Dev/Prof.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "World/BackgroundFiles.h"
#include "World/DungeonMaterial.h"
#include "World/WorkbenchSign.h"
#include "engine/core/GD.h"
#include "engine/core/WorkerThreadPool.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/Sprite2D.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::World {

using Core::Data::DecorEntry;
using Core::Data::MapRecord;
using Core::Data::OccluderRecord;
using Core::Data::WorldTile;

namespace {

// The casts through uint32_t keep a negative x from spreading its sign over the y half: x = -1, y
// = 2 gives 0x00000002FFFFFFFF.
uint64_t CellKey(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32; }

Node2D* Layer(Node2D* parent, const char* name) {
    auto* layer = new Node2D();
    layer->SetName(name);
    parent->AddChild(layer);
    return layer;
}

// The batch key of a graphic: its art type and page for terrain art, one shared key for everything plain.
std::pair<int, int32_t> BatchKey(const Core::Data::GfxTable& table, const Core::Data::TerrainArt& terrain, int32_t gfx) {
    int art = terrain.ArtType(gfx);
    // Plain graphics can share a key whatever their pages, since they need no material; terrain
    // art cannot, as a material is tied to one page.
    if (art == 0) return {0, 0};
    const Core::Data::GfxRecord* record = table.Get(gfx);
    return {art, record ? record->Page : 0};
}

// Items grouped by a key, groups in the order of their first item.
template <class Item, class KeyFn>
auto GroupBy(const std::vector<Item>& items, KeyFn key) {
    using K = decltype(key(items.front()));
    // The linear search keeps the groups in first-seen order, which later becomes the order of the
    // nodes. An empty list gives no groups, since the front() above is never evaluated.
    std::vector<std::pair<K, std::vector<Item>>> groups;
    for (const Item& item : items) {
        K k = key(item);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == k; });
        if (it == groups.end()) groups.push_back({k, {item}});
        else it->second.push_back(item);
    }
    return groups;
}

// Takes a negative page number as the mark of a terrain page. Dress gives such graphics linear
// filtering even when they have no art type.
bool OnTerrainPage(const Core::Data::GfxTable& table, int32_t gfx) {
    const Core::Data::GfxRecord* record = table.Get(gfx);
    return record && record->Page < 0;
}

} // namespace

// The chunk size is held to at least 1. The inbox is a shared pointer because load tasks hold it
// too and may finish after the streamer is gone.
WorldStreamer::WorldStreamer(std::shared_ptr<const App::GameData> data)
    : _data(std::move(data)), _world(_data->Layout()), _cs(std::max(1, _data->Layout().ChunkSize())),
      _mapsReady(std::make_shared<engine::ConcurrentQueue<Arrival>>()) {
    // Siblings draw in the order they are added, so this order is the stacking: the shore water
    // lies over the second ground layer, roofs over entities.
    _groundL1 = Layer(this, "GroundL1");
    _waterBody = Layer(this, "WaterBody");
    _groundL2 = Layer(this, "GroundL2");
    _waterShore = Layer(this, "WaterShore");
    _decals = Layer(this, "Decals");
    _entities = Layer(this, "Entities");
    _entities->SetYSortEnabled(true);
    _roofs = Layer(this, "Roofs");
    _signs = Layer(this, "WorkbenchSigns");
}

WorldStreamer::~WorldStreamer() {
    // The nodes go with the layers; the pages the chunks hold must be given back.
    for (auto& [key, chunk] : _chunks) chunk->ReleasePages();
}

WorldTile WorldStreamer::O() const { return _ownOrigin ? *_ownOrigin : Gfx::Px::Origin(); }

Vector2 WorldStreamer::TilePx(int32_t x, int32_t y) const {
    WorldTile o = O();
    // The difference is taken in 64 bits before it becomes a float, so distant coordinates do not
    // overflow and small distances stay exact: tile 50010 from origin 50000 gives 10 * Tile.
    return {float(int64_t(x) - o.X) * Tile, float(int64_t(y) - o.Y) * Tile};
}

// The larger of the two axis distances, so a radius describes a square: (0, 0) to (3, -5) is 5.
// The cap is needed because two int32 values can lie further apart than INT32_MAX.
int32_t WorldStreamer::Dist(uint64_t a, uint64_t b) {
    int64_t dx = std::llabs(int64_t(KeyX(a)) - KeyX(b)), dy = std::llabs(int64_t(KeyY(a)) - KeyY(b));
    return int32_t(std::min<int64_t>(std::max(dx, dy), INT32_MAX));
}

const Chunk* WorldStreamer::ChunkAt(uint64_t key) const {
    auto it = _chunks.find(key);
    return it == _chunks.end() ? nullptr : it->second.get();
}

int WorldStreamer::RequestsOf(uint16_t map) const {
    auto it = _requests.find(map);
    return it == _requests.end() ? 0 : it->second;
}

uint16_t WorldStreamer::DecorAt(uint16_t map, int32_t x, int32_t y) const {
    auto m = _decor.find(map);
    if (m == _decor.end()) return 0;
    auto c = m->second.find(CellKey(x, y));
    // The first entry listed for a cell wins. 0 is the answer for an empty cell as well as for a
    // map that has not been loaded.
    return c == m->second.end() || c->second.empty() ? 0 : c->second.front().Decor;
}

const Core::Data::RoofIndex* WorldStreamer::Roofs(uint16_t map) const {
    auto it = _roofGroups.find(map);
    return it == _roofGroups.end() ? nullptr : &it->second;
}

std::optional<Core::Data::MapSizeCells> WorldStreamer::MapSize(uint16_t map) const {
    const MapRecord* record = _world.Get(map);
    if (!record) return std::nullopt;
    return Core::Data::MapSizeCells{record->Width, record->Height};
}

// --- per frame ---------------------------------------------------------------------------------------

void WorldStreamer::_Process(double) {
    auto scope = Dev::Prof::Scope("streamer");
    // The order lets a map that arrived now be planned and perhaps built in the same frame.
    // Prefetching stands before the focus check, so it also works while there is no focus.
    Gfx::TextureStore::Poll();
    Arrival arrival;
    while (_mapsReady->TryDequeue(arrival)) Arrive(std::move(arrival));
    if (!_prefetchQueue.empty()) PrefetchStep();
    if (_focusX == NoFocus) return;
    if (_planDirty) {
        // Cleared before planning, because PlanMissing sets it again when a chunk still has to
        // wait.
        _planDirty = false;
        PlanMissing();
    }
    if (!_planned.empty()) BuildReady();
}

void WorldStreamer::Arrive(Arrival arrival) {
    uint16_t number = arrival.Map;
    _mapsLoading.erase(number);
    _planDirty = true;
    if (!arrival.Record) {
        // Loaded and empty from now on: never asked for again, its tiles plan as nothing.
        GD::PushError("[world] map " + std::to_string(number) + ": " + arrival.Error);
        // The number has already left _mapsLoading; listed here, RequestMaps skips it, and CellOf
        // has no reason to wait on its account.
        _mapsFailed.insert(number);
        _roofGroups[number] = Core::Data::RoofIndex();
        _decor[number].clear();
        return;
    }
    // The record is moved into the world here, so everything below reads the stored one.
    const MapRecord& map = _world.Add(std::move(*arrival.Record));
    Core::Data::RoofIndex& roofs = _roofGroups[number] = Core::Data::RoofIndex(map, RoofReach);
    auto& decor = _decor[number];
    decor.clear();
    // A cell can hold several entries. They keep the map's order, which decides the one that
    // DecorAt reports.
    for (const DecorEntry& entry : map.Decor) decor[CellKey(entry.X, entry.Y)].push_back(entry);
    GD::Print("[world] map " + std::to_string(number) + " '" + map.Name + "' loaded (" + std::to_string(map.Decor.size()) +
              " decor, " + std::to_string(roofs.BuildingCount()) + " buildings)");
}

void WorldStreamer::SetFocus(int32_t x, int32_t y) {
    uint64_t focus = ChunkOf(x, y);
    // Moving about within one chunk ends here; the work below runs only when the focus enters
    // another chunk or there was none.
    if (_focusX != NoFocus && focus == Key(_focusX, _focusY)) return;
    _focusX = KeyX(focus);
    _focusY = KeyY(focus);
    _planDirty = true;
    // The keys are gathered first, because erasing from _chunks while looping over it would
    // invalidate the loop's iterator.
    std::vector<uint64_t> gone;
    for (auto& [key, chunk] : _chunks)
        if (Dist(key, focus) > UnloadRadius) gone.push_back(key);
    for (uint64_t key : gone) {
        // FreeChunk needs the chunk alive to take its occluders out of the index, so the erase
        // comes after it.
        FreeChunk(*_chunks[key]);
        _chunks.erase(key);
    }
    std::erase_if(_planned, [&](const auto& entry) { return Dist(entry.first, focus) > LoadRadius; });
    RequestMaps(focus, LoadRadius);
}

void WorldStreamer::RequestMaps(uint64_t centre, int32_t r) {
    const int64_t s = _cs, cx = KeyX(centre), cy = KeyY(centre);
    const Core::Data::WorldLayout& layout = _data->Layout();
    for (const Core::Data::LayoutMap& m : layout.Maps()) {
        WorldTile o = layout.MapToWorld(m.Number, 1, 1);
        const int64_t span = Core::Data::WorldLayout::AssumedMapSize;
        // A map counts when its assumed square touches the chunks within r or one further ring.
        // With s = 32, cx = 10 and r = 1, x runs from 256 to 416. The extra ring matters because
        // PlanWater reads cells beyond a chunk's edge. The size is assumed because the real one is
        // known only from a loaded record.
        if (o.X > (cx + r + 2) * s || o.Y > (cy + r + 2) * s || o.X + span < (cx - r - 1) * s || o.Y + span < (cy - r - 1) * s)
            continue;
        if (_world.Has(m.Number) || _mapsLoading.count(m.Number) || _mapsFailed.count(m.Number)) continue;
        // Marked before the task is queued, so a request from another chunk does not load the same
        // map twice.
        _mapsLoading.insert(m.Number);
        ++_requests[m.Number];
        // The task captures the data, the inbox and the number but not the streamer, so it may
        // outlive it. It changes none of the streamer's members; the inbox is its way back.
        engine::WorkerThreadPool::Singleton().AddTask(
            [data = _data, inbox = _mapsReady, number = m.Number] {
                Arrival arrival;
                arrival.Map = number;
                try {
                    auto record = data->LoadMap(number);
                    if (record) arrival.Record = std::move(record).Value();
                    else arrival.Error = record.ErrorText();
                } catch (const std::exception& e) {
                    arrival.Error = e.what();
                }
                // A failure is sent as well: without an arrival the number would stay in
                // _mapsLoading and cells of that map would wait for ever.
                inbox->Enqueue(std::move(arrival));
            },
            "map load");
    }
}

void WorldStreamer::PlanMissing() {
    // Works outwards in square rings: ring 0 is the focus chunk, ring 1 the 8 around it, ring 2
    // the next 16. The test inside skips what smaller rings have covered.
    for (int32_t i = 0; i <= LoadRadius; ++i)
        for (int64_t y = int64_t(_focusY) - i; y <= int64_t(_focusY) + i; ++y)
            for (int64_t x = int64_t(_focusX) - i; x <= int64_t(_focusX) + i; ++x) {
                if (std::max(std::llabs(x - _focusX), std::llabs(y - _focusY)) != i) continue;
                uint64_t key = Key(int32_t(x), int32_t(y));
                if (_chunks.count(key) || _planned.count(key)) continue;
                // No plan means a map is still loading. The flag then brings the next frame back
                // here, where chunks already planned or built are passed over.
                std::optional<ChunkPlan> plan = Plan(key);
                if (plan) _planned.emplace(key, std::move(*plan));
                else _planDirty = true;
            }
}

void WorldStreamer::Prefetch(int32_t x, int32_t y) {
    uint64_t key = ChunkOf(x, y);
    if (_chunks.count(key) || _prefetched.count(key)) return;
    if (std::find(_prefetchQueue.begin(), _prefetchQueue.end(), key) != _prefetchQueue.end()) return;
    // A full queue gives up its oldest request in favour of the new one.
    if (_prefetchQueue.size() >= MaxPrefetch) _prefetchQueue.erase(_prefetchQueue.begin());
    _prefetchQueue.push_back(key);
    // Radius 1 matches the 3 by 3 block that PrefetchStep plans.
    RequestMaps(key, 1);
}

// Handles at most one key per frame and makes no nodes: each plan serves just for its list of
// graphics and is then dropped.
void WorldStreamer::PrefetchStep() {
    uint64_t key = _prefetchQueue.front();
    const Core::Data::GfxTable& table = _data->Gfx();
    for (int64_t y = int64_t(KeyY(key)) - 1; y <= int64_t(KeyY(key)) + 1; ++y)
        for (int64_t x = int64_t(KeyX(key)) - 1; x <= int64_t(KeyX(key)) + 1; ++x) {
            uint64_t k = Key(int32_t(x), int32_t(y));
            if (_chunks.count(k)) continue;
            std::optional<ChunkPlan> plan = Plan(k);
            if (!plan) return;  // maps still loading: the same key again next frame
            // The answer is ignored, since the call is there to get the loads started.
            for (int32_t gfx : plan->Gfx) Gfx::GfxDraw::Ensure(table, gfx);
        }
    _prefetchQueue.erase(_prefetchQueue.begin());
    // Clearing the whole set keeps it bounded; the price is that a place may be prefetched again.
    if (_prefetched.size() > PrefetchedLimit) _prefetched.clear();
    _prefetched.insert(key);
}

// Drops what belongs to the current view, while loaded maps, decor and roof indexes stay, so a
// return to them needs no new loading.
void WorldStreamer::ResetView(bool boost) {
    for (auto& [key, chunk] : _chunks) FreeChunk(*chunk);
    _chunks.clear();
    _occluders.Clear();
    _planned.clear();
    // Without a focus the next SetFocus does its full work even for the same chunk as before.
    _focusX = NoFocus;
    _focusY = 0;
    _roofState = RoofState{};
    _roofsSettled = false;
    // Makes UpdateRoofs put the roofs of the new view straight to their final state instead of
    // fading them.
    _snapRoofs = true;
    _boost = boost;
}

// Asks for boosted building only if something near the focus is missing, and answers whether it
// is. Without a focus AreaReady is true, so SetFocus has to come first.
bool WorldStreamer::BoostUntilReady() {
    _boost = !AreaReady();
    return _boost;
}

// Looks at the 3 by 3 chunks around the focus, not at the whole load radius.
bool WorldStreamer::AreaReady() const {
    if (_focusX == NoFocus) return true;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (!_chunks.count(Key(_focusX + dx, _focusY + dy))) return false;
    return true;
}

void WorldStreamer::FreeChunk(Chunk& chunk) {
    // The index refers to the chunk's sprites, so they are taken out of it before the chunk is
    // freed.
    for (auto& [sprite, record] : chunk.Occluders) _occluders.Remove(record.TileX, record.TileY, sprite);
    chunk.Free();
}

// --- planning ----------------------------------------------------------------------------------------

WorldStreamer::Cell WorldStreamer::CellOf(int32_t wx, int32_t wy) const {
    // There are three outcomes: a map with local coordinates, Wait when a load under way may still
    // fill the cell, or neither for a cell that counts as empty.
    Cell cell;
    auto place = _data->Layout().WorldToMap(wx, wy, [this](uint16_t map) { return MapSize(map); });
    if (!place) {
        // MapSize knows the sizes of loaded maps alone, so any load still running could turn out
        // to cover this cell.
        cell.Wait = !_mapsLoading.empty();
        return cell;
    }
    const MapRecord* map = _world.Get(place->Map);
    if (!map) {
        // Here the map is known, so just its own load is worth waiting for.
        cell.Wait = _mapsLoading.count(place->Map) != 0;
        return cell;
    }
    if (!map->InBounds(place->X, place->Y)) return cell;
    cell.Map = map;
    cell.X = place->X;
    cell.Y = place->Y;
    return cell;
}

// Reads the chunk's cells and sorts their graphics into lists without making nodes, so prefetching
// can use it too. Null means a map is still loading. A chunk outside every map gives an empty
// plan, which is still built as an empty chunk; otherwise AreaReady could not become true at the
// world's edge.
std::optional<ChunkPlan> WorldStreamer::Plan(uint64_t key) const {
    const int64_t s = _cs, cx = KeyX(key), cy = KeyY(key);
    const Core::Data::TerrainArt& terrain = *_data->Terrain();
    const Core::Data::WorkCatalog& work = *_data->Work();
    const Core::Data::DoorTable& doors = *_data->Doors();
    ChunkPlan plan;
    for (int64_t i = 0; i < s; ++i)
        for (int64_t j = 0; j < s; ++j) {
            const int32_t wx = int32_t(cx * s + j), wy = int32_t(cy * s + i);
            Cell cell = CellOf(wx, wy);
            if (cell.Wait) return std::nullopt;
            if (!cell.Map) continue;
            const MapRecord& map = *cell.Map;
            const uint16_t m = map.Number;
            const int32_t x = cell.X, y = cell.Y;
            const Vector2 p = TilePx(wx, wy);
            // Each graphic goes into its list and into plan.Gfx, the set that ChunkReady checks.
            // One missing from the set would be built without waiting for its page.
            auto add = [&](std::vector<TileItem>& list, int32_t gfx) {
                list.push_back({gfx, p});
                plan.Gfx.insert(gfx);
            };
            if (int32_t g = terrain.RemapLayer1(m, x, y, map.LayerAt(1, x, y))) add(plan.L1, g);
            if (int32_t g = terrain.RemapLayer(m, map.LayerAt(2, x, y))) add(plan.L2, g);
            const int32_t g3 = terrain.RemapLayer(m, map.LayerAt(3, x, y));
            if (g3) add(plan.L3, g3);
            if (auto d = _decor.find(m); d != _decor.end())
                if (auto c = d->second.find(CellKey(x, y)); c != d->second.end())
                    for (const DecorEntry& entry : c->second) {
                        int32_t g = terrain.RemapLayer(m, entry.Gfx);
                        // Decor that shows the same graphic as the cell's third layer is left out,
                        // as it would be drawn twice in one place.
                        if (g != g3 && g != 0) add(plan.L3, g);
                        if (!_staticDoors && work.IsWorkbench(entry.Decor)) plan.Stations.push_back(p);
                    }
            // Planned doors and workbench signs exclude each other: with _staticDoors the doors
            // are added here and the stations above are not.
            if (_staticDoors)
                if (int32_t door = doors.DoorAt(m, x, y)) add(plan.Doors, door);
            if (int32_t g4 = terrain.RemapLayer(m, map.LayerAt(4, x, y))) {
                auto roofs = _roofGroups.find(m);
                // Group 0 is used when the map has no roof index; UpdateRoofs hides that group
                // whenever the view is indoors.
                int32_t group = roofs == _roofGroups.end() ? 0 : roofs->second.GroupAt(x, y);
                plan.Roof.push_back({g4, group, m, p});
                plan.Gfx.insert(g4);
            }
        }
    if (!PlanWater(key, plan)) return std::nullopt;
    return plan;
}

bool WorldStreamer::PlanWater(uint64_t key, ChunkPlan& plan) const {
    // The grid reaches WaterMargin cells past the chunk on each side, so the water at an edge is
    // worked out from its real neighbours. A chunk of 32 with a margin of 2 would give n = 36.
    const int64_t s = _cs, n = s + 2 * WaterMargin, cx = KeyX(key), cy = KeyY(key);
    const Core::Data::WorldLayout& layout = _data->Layout();
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) {
            Cell cell = CellOf(int32_t(cx * s + j - WaterMargin), int32_t(cy * s + i - WaterMargin));
            if (cell.Wait) return false;  // a shore in a map still loading would be missed
            if (!cell.Map || !layout.IsWaterGround(cell.Map->LayerAt(1, cell.X, cell.Y))) continue;
            // The grids are made at the first water cell, even one in the margin. A dry chunk
            // keeps them empty, and BuildWater then returns at once.
            if (!plan.HasWater()) {
                plan.WaterGround.assign(size_t(n * n), false);
                plan.WaterOpen.assign(size_t(n * n), false);
                plan.WaterTide.assign(size_t(n * n), false);
                plan.WaterCoastGfx.assign(size_t(n * n), 0);
            }
            const size_t at = size_t(n * i + j);
            const int32_t l2 = cell.Map->LayerAt(2, cell.X, cell.Y);
            plan.WaterGround[at] = true;
            // Water is open where layer 2 is empty. A coast graphic there marks tide instead, and
            // its number is kept for CoastWater to sample; any other graphic leaves the cell
            // neither open nor tidal.
            plan.WaterOpen[at] = l2 == 0;
            if (l2 >= CoastFirst && l2 <= CoastLast) {
                plan.WaterTide[at] = true;
                plan.WaterCoastGfx[at] = l2;
            }
        }
    return true;
}

// --- building ----------------------------------------------------------------------------------------

bool WorldStreamer::ChunkReady(const ChunkPlan& plan) const {
    const Core::Data::GfxTable& table = _data->Gfx();
    const Core::Data::TerrainArt& terrain = *_data->Terrain();
    bool ready = true;
    for (int32_t gfx : plan.Gfx) {
        // Every graphic is asked, so all loads start at once.
        ready &= Gfx::GfxDraw::Ensure(table, gfx);
        const Core::Data::GfxRecord* record = table.Get(gfx);
        // Brings in the shader set and any hand-painted page, which Build relies on when Dress
        // asks for a material.
        ready &= DungeonMaterial::Ensure(terrain.ArtType(gfx), record ? record->Page : 0);
    }
    if (plan.HasWater()) ready &= WaterShadersReady();
    return ready;
}

void WorldStreamer::BuildReady() {
    // Normally the number of chunks is the limit. Under boost it is the time spent, checked after
    // the first chunk, so one ready chunk is built however long it takes.
    const int64_t budget = _boost ? INT64_MAX : BuildsPerFrame;
    const auto start = std::chrono::steady_clock::now();
    const uint64_t focus = Key(_focusX, _focusY);
    std::vector<std::pair<int32_t, uint64_t>> order;
    order.reserve(_planned.size());
    // Pairs sort by distance and then by key, so the nearest chunks come first and ties have a
    // fixed order.
    for (auto& [key, plan] : _planned) order.push_back({Dist(key, focus), key});
    std::sort(order.begin(), order.end());
    int64_t built = 0;
    std::vector<uint64_t> done;
    for (auto [dist, key] : order) {
        if (built >= budget) break;
        if (_boost && built >= 1) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > BoostBudgetMs) break;
        }
        const ChunkPlan& plan = _planned.at(key);
        // A chunk that is not ready is passed over, so it does not hold up those further out.
        if (!ChunkReady(plan)) continue;
        _chunks[key] = Build(key, plan);
        done.push_back(key);
        ++built;
    }
    // Plans are erased after the loop, since `plan` refers into _planned during a build.
    for (uint64_t key : done) _planned.erase(key);
    // New chunks bring roof batches that UpdateRoofs has not seen, so it has to run again.
    if (built > 0) _roofsSettled = false;
    if (_boost && AreaReady()) _boost = false;
}

void WorldStreamer::Dress(CanvasItem* item, int artType, int32_t page, bool terrain, std::optional<Vector2> customOffset) {
    if (terrain || artType != 0) item->SetTextureFilter(CanvasItem::TextureFilterEnum::Linear);
    if (artType == 0) return;
    // A null material leaves the item with its plain look. The filter above is set either way.
    if (Ref<ShaderMaterial> material = DungeonMaterial::For(artType, page, O(), customOffset)) item->SetMaterial(material);
}

// Still and animated tiles get separate nodes, so one animated tile does not make its still
// neighbours redraw. Within a call the still batches are added first and so lie beneath the
// animated ones.
void WorldStreamer::BatchLayer(Node2D* layer, const std::vector<TileItem>& items, bool sortByPage, Chunk& chunk) {
    const Core::Data::GfxTable& table = _data->Gfx();
    const Core::Data::TerrainArt& terrain = *_data->Terrain();
    auto [still, animated] = TileBatch::Split(table, items, sortByPage);
    for (auto* list : {&still, &animated}) {
        if (list->empty()) continue;
        for (auto& [batchKey, group] : GroupBy(*list, [&](const TileItem& item) { return BatchKey(table, terrain, item.Gfx); })) {
            // Worked out before the group is moved into the batch below, which leaves it without
            // its items.
            bool onTerrain = std::any_of(group.begin(), group.end(), [&](const TileItem& item) { return OnTerrainPage(table, item.Gfx); });
            auto* batch = new TileBatch(table, std::move(group), list == &animated);
            Dress(batch, batchKey.first, batchKey.second, onTerrain, std::nullopt);
            layer->AddChild(batch);
            chunk.Nodes.push_back(batch);
        }
    }
}

std::unique_ptr<Chunk> WorldStreamer::Build(uint64_t key, const ChunkPlan& plan) {
    const Core::Data::GfxTable& table = _data->Gfx();
    const Core::Data::TerrainArt& terrain = *_data->Terrain();
    const WorldTile o = O();
    auto chunk = std::make_unique<Chunk>();
    chunk->Key = key;
    for (int32_t gfx : plan.Gfx) {
        const Core::Data::GfxRecord* record = table.Get(gfx);
        // The insert succeeds once per page, so a page used by many graphics is retained a single
        // time for this chunk, to be given back by ReleasePages.
        if (record && Gfx::TextureStore::IsContinuous(record->Page) && chunk->TerrainPages.insert(record->Page).second)
            Gfx::TextureStore::Retain(record->Page);
    }
    // Layer 1 may be reordered by page for fewer texture changes; layer 2 keeps the order of the
    // plan.
    BatchLayer(_groundL1, plan.L1, true, *chunk);
    BuildWater(key, plan, *chunk);
    BatchLayer(_groundL2, plan.L2, false, *chunk);

    auto place = [&](const TileItem& item, Gfx::Px::Kind kind) {
        // Turns the pixel position back into a world column. Positions were made relative to O()
        // in Plan, so a plan must be built under the same origin.
        int32_t column = int32_t(std::floor(item.At.X / Tile)) + o.X;
        auto* sprite = new Gfx::GfxSprite(table, item.Gfx, item.At, Gfx::Px::SortBias(column, kind));
        _entities->AddChild(sprite);
        chunk->Nodes.push_back(sprite);
        return sprite;
    };
    for (const TileItem& item : plan.L3) {
        Gfx::GfxSprite* sprite = place(item, Gfx::Px::Kind::Layer3);
        const Core::Data::GfxRecord* record = table.Get(item.Gfx);
        // Passing the sprite's own position gives it a material of its own, not shared with other
        // sprites.
        Dress(sprite, terrain.ArtType(item.Gfx), record ? record->Page : 0, OnTerrainPage(table, item.Gfx), sprite->Position());
        if (std::optional<OccluderRecord> occluder = OccluderOf(item.Gfx, item.At)) {
            _occluders.Add(*occluder, sprite);
            chunk->Occluders.push_back({sprite, *occluder});
        }
    }
    for (const TileItem& item : plan.Doors) {
        Gfx::GfxSprite* sprite = place(item, Gfx::Px::Kind::Object);
        Dress(sprite, 0, 0, OnTerrainPage(table, item.Gfx), std::nullopt);
    }
    for (Vector2 at : plan.Stations) {
        auto* sign = new WorkbenchSign(table, at);
        _signs->AddChild(sign);
        chunk->Nodes.push_back(sign);
    }

    // A fade acts on whole batches, so tiles of two buildings must not share one. Groups are
    // numbered by each map's own index, hence the map in the key.
    auto byBuilding = GroupBy(plan.Roof, [](const RoofItem& roof) { return std::pair<int32_t, uint16_t>{roof.Group, roof.Map}; });
    for (auto& [building, roofs] : byBuilding)
        for (auto& [batchKey, part] : GroupBy(roofs, [&](const RoofItem& roof) { return BatchKey(table, terrain, roof.Gfx); })) {
            std::vector<TileItem> items;
            bool animated = false, onTerrain = false;
            for (const RoofItem& roof : part) {
                items.push_back({roof.Gfx, roof.At});
                const Core::Data::GfxRecord* record = table.Get(roof.Gfx);
                // One animated tile makes the whole part animated; unlike ground, roofs are not
                // split.
                animated |= record && record->Animated();
                onTerrain |= OnTerrainPage(table, roof.Gfx);
            }
            auto* batch = new TileBatch(table, std::move(items), animated);
            Dress(batch, batchKey.first, batchKey.second, onTerrain, std::nullopt);
            _roofs->AddChild(batch);
            chunk->Nodes.push_back(batch);
            chunk->Roofs.push_back({batch, building.first, building.second});
        }
    return chunk;
}

std::optional<OccluderRecord> WorldStreamer::OccluderOf(int32_t gfx, Vector2 p) const {
    const Core::Data::GfxTable& table = _data->Gfx();
    const Core::Data::GfxRecord* record = table.Get(gfx);
    // An animated graphic is measured by its first frame. Occluders are at least 64 wide and 96
    // high, while the mask below is looked up by the original number.
    if (record && record->Animated()) record = table.Get(record->Frames.front());
    if (!record || record->Height <= 95 || record->Width <= 63) return std::nullopt;
    const WorldTile o = O();
    OccluderRecord occluder;
    occluder.Mask = _data->OccluderMasks().Of(gfx);
    occluder.TileX = int32_t(std::floor(p.X / Tile)) + o.X;
    occluder.TileY = int32_t(std::floor(p.Y / Tile)) + o.Y;
    occluder.Width = record->Width;
    occluder.Height = record->Height;
    return occluder;
}

// --- water -------------------------------------------------------------------------------------------

void WorldStreamer::BuildWater(uint64_t key, const ChunkPlan& plan, Chunk& chunk) {
    if (plan.WaterGround.empty() || plan.WaterOpen.empty()) return;
    const int s = _cs, n = s + 2 * WaterMargin;
    std::vector<const Core::Data::WaterMask::CoastSample*> coast(size_t(n) * size_t(n), nullptr);
    // Cells without a coast graphic keep a null sample, as do those whose page cannot be read yet.
    for (size_t c = 0; c < coast.size() && c < plan.WaterCoastGfx.size(); ++c)
        if (plan.WaterCoastGfx[c]) coast[c] = CoastWater(plan.WaterCoastGfx[c]);
    auto rgb = Core::Data::WaterMask::Build(plan.WaterGround, plan.WaterOpen, n, n, WaterPx, plan.WaterTide, coast);
    if (!rgb) return;
    Ref<Image> image = Image::CreateFromData(n * WaterPx, n * WaterPx, false, Image::Format::Rgb8, *rgb);
    if (!image) return;
    Ref<ImageTexture> mask = ImageTexture::CreateFromImage(image);
    auto bodyShader = std::dynamic_pointer_cast<Shader>(BackgroundFiles::Get(BodyShaderPath));
    auto shoreShader = std::dynamic_pointer_cast<Shader>(BackgroundFiles::Get(ShoreShaderPath));
    const WorldTile o = O();
    const int64_t cx = KeyX(key), cy = KeyY(key);
    // The corner of the whole grid, margin included, in tiles relative to O(). It goes with the
    // `tiles` parameter, which counts the margin too.
    const Vector2 origin(float(cx * s - WaterMargin - o.X), float(cy * s - WaterMargin - o.Y));
    // Both sprites show the same mask through different shaders. They need separate layers because
    // the second ground layer lies between them.
    for (auto [layer, shader] : {std::pair{_waterBody, bodyShader}, std::pair{_waterShore, shoreShader}}) {
        if (!shader) continue;  // without its shader the mask is no picture
        auto material = std::make_shared<ShaderMaterial>();
        material->SetShader(shader);
        material->SetShaderParameter("origin", origin);
        material->SetShaderParameter("tiles", Vector2(float(n), float(n)));
        auto* sprite = new Sprite2D();
        sprite->SetTexture(mask);
        sprite->SetCentered(false);
        sprite->SetMaterial(material);
        sprite->SetPosition(TilePx(int32_t(cx * s), int32_t(cy * s)));
        // The mask has WaterPx pixels per tile and each is enlarged WaterPx times, so the sprite
        // fits the grid as long as WaterPx * WaterPx equals Tile.
        sprite->SetScale({float(WaterPx), float(WaterPx)});
        sprite->SetTextureFilter(CanvasItem::TextureFilterEnum::Linear);
        sprite->SetRegionEnabled(true);
        const float margin = float(WaterMargin * WaterPx);
        // Cuts the margin off again, leaving s * WaterPx pixels a side, so neighbouring chunks
        // meet without overlapping.
        sprite->SetRegionRect(Rect2({margin, margin}, {float(s * WaterPx), float(s * WaterPx)}));
        layer->AddChild(sprite);
        chunk.Nodes.push_back(sprite);
    }
}

bool WorldStreamer::WaterShadersReady() {
    // The first answer is stored so that the second shader is asked in the same call, whatever the
    // first one says.
    bool body = BackgroundFiles::Finished(BodyShaderPath, "[world] could not load ");
    return BackgroundFiles::Finished(ShoreShaderPath, "[world] could not load ") && body;
}

const Core::Data::WaterMask::CoastSample* WorldStreamer::CoastWater(int32_t gfx) const {
    // A stored empty entry is a final no; a graphic without an entry is examined again on the next
    // call.
    if (auto it = _coastMasks.find(gfx); it != _coastMasks.end()) return it->second ? &*it->second : nullptr;
    const Core::Data::GfxTable& table = _data->Gfx();
    const Core::Data::GfxRecord* record = table.Get(gfx);
    if (record && !record->Frames.empty()) record = table.Get(record->Frames.front());
    if (!record) return nullptr;
    if (record->Page <= 0 || record->Width <= 0 || record->Height <= 0) {
        _coastMasks[gfx] = std::nullopt;
        return nullptr;
    }
    Ref<Image> image;
    if (auto it = _pageImages.find(record->Page); it != _pageImages.end()) image = it->second;
    if (!image) {
        Ref<Texture2D> texture = Gfx::TextureStore::Get(record->Page);
        if (!texture) return nullptr;  // not loaded yet: asked again next time
        image = texture->GetImage();
        if (!image) return nullptr;
        if (image->IsCompressed()) image->Decompress();
        // The readable image is kept per page, so further coast graphics on it need no new fetch
        // or decompression.
        _pageImages[record->Page] = image;
    }
    Core::Data::WaterMask::CoastSample sample{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // Samples the middle of each field of an 8 by 8 grid: with a width of 64, j = 0 reads
            // column 4 and j = 7 column 60.
            int px = record->X + int((j + 0.5) * record->Width * 0.125);
            int py = record->Y + int(record->Height * (i + 0.5) * 0.125);
            bool inside = px >= 0 && py >= 0 && px < image->GetWidth() && py < image->GetHeight();
            // True where the graphic is less than half opaque; a point outside the page image
            // counts as false.
            sample[size_t(i * 8 + j)] = inside && image->GetPixel(px, py).A < 0.5f;
        }
    return &*(_coastMasks[gfx] = sample);
}

void WorldStreamer::ResetCachesForTests() {
    _coastMasks.clear();
    _pageImages.clear();
    BackgroundFiles::ResetForTests();
}

// --- roofs -------------------------------------------------------------------------------------------

void WorldStreamer::UpdateRoofs(uint16_t map, int32_t building, bool indoors, double delta) {
    auto scope = Dev::Prof::Scope("roofs");
    RoofState state{map, building, indoors};
    if (!(state == _roofState)) {
        _roofState = state;
        _roofsSettled = false;
    }
    // Once everything has reached its target, calls with the same state end here until a new chunk
    // or state wakes the fade.
    if (_roofsSettled) return;
    // The share of the remaining way covered in this frame; a delta of 0.05 at a rate of 10 would
    // give half. The clamp keeps a long frame from overshooting.
    const float f = _snapRoofs ? 1.0f : std::clamp(float(delta) * RoofRate, 0.0f, 1.0f);
    bool moved = false;
    for (auto& [key, chunk] : _chunks)
        for (Chunk::RoofBatch& roof : chunk->Roofs) {
            // Indoors this hides the entered building's roof and also all group 0 roofs, whichever
            // map they are on.
            bool hidden = indoors && (roof.Group == 0 || (roof.Map == map && roof.Group == building));
            float target = hidden ? 0.0f : 1.0f;
            Color c = roof.Batch->Modulate();
            // Moving by a share of the gap may never quite arrive, so within 0.01 the alpha is set
            // to the target. The exact 0 is also what turns the batch invisible below.
            if (std::fabs(c.A - target) >= 0.01f) {
                moved = true;
                c.A += (target - c.A) * f;
            } else {
                c.A = target;
            }
            if (c.A != roof.Batch->Modulate().A) roof.Batch->SetModulate(c);
            if (roof.Batch->Visible() != (c.A > 0)) roof.Batch->SetVisible(c.A > 0);
        }
    // A snap counts as movement too, so settling takes one more pass after it.
    _roofsSettled = !moved;
    // Snapping goes on until the chunks around the focus are built, so roofs that arrive late
    // after ResetView do not fade in sight.
    if (_roofsSettled && AreaReady()) _snapRoofs = false;
}

} // namespace Morvek::World
