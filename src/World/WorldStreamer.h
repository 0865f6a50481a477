#pragma once
// The streamed world around a focus tile. The world plane is cut into square chunks; the maps that overlap
// the chunks near the focus load on worker threads, each chunk is planned from the loaded maps and built
// into drawing nodes a few per frame, and chunks far behind are freed. It prefetches around tiles the viewer
// is likely to reach, says when the area around the focus is complete (AreaReady) and fades the roofs of
// the building the viewer stands in. Everything but the map loads runs on the main thread.
//
// A map whose load fails is reported once and then counts as loaded and empty: it is never asked for again
// and its tiles plan as empty, so nothing waits for it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Data/MapRecord.h"
#include "Core/Data/OccluderIndex.h"
#include "Core/Data/RoofIndex.h"
#include "Core/Data/WaterMask.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Models/WorldModel.h"
#include "Morvek.h"
#include "World/Chunk.h"
#include "engine/core/Concurrency.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"

namespace engine {
class Image;
} // namespace engine

namespace Morvek::App {
class GameData;
}

namespace Morvek::World {

class WorldStreamer : public Node2D {
public:
    static constexpr int Tile = 64;        // pixels per tile
    static constexpr int WaterPx = 8;      // water mask pixels per tile
    static constexpr int WaterMargin = 3;  // tiles of water planned around a chunk, so shores join up
    static constexpr int32_t RoofReach = 3;
    static constexpr size_t MaxPrefetch = 8;
    static constexpr size_t PrefetchedLimit = 512;
    static constexpr int32_t CoastFirst = 7283, CoastLast = 7378;  // layer-2 coast graphics
    static constexpr int32_t NoFocus = INT32_MIN;
    static constexpr float RoofRate = 6;  // per second
    static constexpr const char* BodyShaderPath = "res://assets/shaders/water_body.gdshader";
    static constexpr const char* ShoreShaderPath = "res://assets/shaders/water_shore.gdshader";

    int32_t LoadRadius = 2;
    int32_t UnloadRadius = 4;
    int32_t BuildsPerFrame = 2;
    double BoostBudgetMs = 12.0;

    // The data must hold the layout and tables for the streamer's whole life; map loads keep it alive.
    explicit WorldStreamer(std::shared_ptr<const App::GameData> data);
    ~WorldStreamer() override;

    // Doors from the static door table and no workbench signs (the dioramas).
    bool StaticDoors() const { return _staticDoors; }
    void SetStaticDoors(bool on) { _staticDoors = on; }

    // An origin of the streamer's own (the place stage); without one, Px::Origin.
    void SetOwnOrigin(std::optional<Core::Data::WorldTile> origin) { _ownOrigin = origin; }
    Core::Data::WorldTile O() const;
    Vector2 TilePx(int32_t x, int32_t y) const;

    Node2D* Decals() const { return _decals; }
    Node2D* Entities() const { return _entities; }  // y-sorted
    Core::Data::OccluderIndex& Occluders() { return _occluders; }
    Core::WorldModel& World() { return _world; }
    const Core::WorldModel& World() const { return _world; }

    int BuiltChunks() const { return int(_chunks.size()); }
    int PendingChunks() const { return int(_planned.size()); }
    int LoadedMaps() const { return int(_roofGroups.size()); }
    int PrefetchPending() const { return int(_prefetchQueue.size()); }

    void SetFocus(int32_t x, int32_t y);
    void ResetView(bool boost);
    bool BoostUntilReady();
    bool AreaReady() const;
    void Prefetch(int32_t x, int32_t y);

    uint16_t DecorAt(uint16_t map, int32_t x, int32_t y) const;
    const Core::Data::RoofIndex* Roofs(uint16_t map) const;
    std::optional<Core::Data::MapSizeCells> MapSize(uint16_t map) const;

    // The viewer's building (indoors on map `map` in building `building`); fades roofs toward it.
    void UpdateRoofs(uint16_t map, int32_t building, bool indoors, double delta);
    void MarkRoofsDirty() { _roofsSettled = false; }
    bool RoofsSettled() const { return _roofsSettled; }

    // Chunk work, public for the tests and benchmarks.
    std::optional<ChunkPlan> Plan(uint64_t key) const;
    void BuildReady();
    std::unique_ptr<Chunk> Build(uint64_t key, const ChunkPlan& plan);
    std::optional<Core::Data::OccluderRecord> OccluderOf(int32_t gfx, Vector2 p) const;
    // False while a map the margin needs is still loading.
    bool PlanWater(uint64_t key, ChunkPlan& plan) const;
    void BuildWater(uint64_t key, const ChunkPlan& plan, Chunk& chunk);
    // The two water shaders have finished loading in the background (or failed and were reported); starts
    // their loads.
    static bool WaterShadersReady();
    // The 8 x 8 transparency sample of a coast graphic (true = water shows), or none.
    const Core::Data::WaterMask::CoastSample* CoastWater(int32_t gfx) const;

    static uint64_t Key(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32; }
    static int32_t KeyX(uint64_t key) { return int32_t(uint32_t(key)); }
    static int32_t KeyY(uint64_t key) { return int32_t(uint32_t(key >> 32)); }
    static int32_t Dist(uint64_t a, uint64_t b);
    static int32_t FloorDiv(int32_t t, int32_t s) { return t >= 0 ? t / s : int32_t(-((int64_t(s) - t - 1) / s)); }
    uint64_t ChunkOf(int32_t x, int32_t y) const { return Key(FloorDiv(x, _cs), FloorDiv(y, _cs)); }
    int32_t ChunkSize() const { return _cs; }

    const Chunk* ChunkAt(uint64_t key) const;
    bool IsPlanned(uint64_t key) const { return _planned.count(key) != 0; }
    bool IsMapLoading(uint16_t map) const { return _mapsLoading.count(map) != 0; }
    int MapsLoading() const { return int(_mapsLoading.size()); }
    bool Boosting() const { return _boost; }
    // How often a map was asked for (one load each).
    int RequestsOf(uint16_t map) const;
    // Forgets the coast samples, page images and background files kept for the life of the program; never
    // used by the game.
    static void ResetCachesForTests();

protected:
    void _Process(double delta) override;

private:
    struct Arrival {
        uint16_t Map = 0;
        std::optional<Core::Data::MapRecord> Record;  // none: the load failed
        std::string Error;
    };
    void Arrive(Arrival arrival);
    void RequestMaps(uint64_t centre, int32_t radius);
    void PlanMissing();
    void PrefetchStep();
    bool ChunkReady(const ChunkPlan& plan) const;
    void FreeChunk(Chunk& chunk);
    // Where a world tile lies for planning: in a loaded map (with its cell), in nothing to draw, or in a map
    // still loading (planning must wait).
    struct Cell {
        const Core::Data::MapRecord* Map = nullptr;
        int32_t X = 0, Y = 0;
        bool Wait = false;
    };
    Cell CellOf(int32_t wx, int32_t wy) const;
    void BatchLayer(Node2D* layer, const std::vector<TileItem>& items, bool sortByPage, Chunk& chunk);
    // Filter and material of a batch or sprite: linear on terrain pages, the dungeon material by art type.
    void Dress(CanvasItem* item, int artType, int32_t page, bool terrain, std::optional<Vector2> customOffset);

    std::shared_ptr<const App::GameData> _data;
    Core::WorldModel _world;
    int32_t _cs;
    bool _staticDoors = false;
    std::optional<Core::Data::WorldTile> _ownOrigin;

    Node2D* _groundL1;
    Node2D* _waterBody;
    Node2D* _groundL2;
    Node2D* _waterShore;
    Node2D* _decals;
    Node2D* _entities;
    Node2D* _roofs;
    Node2D* _signs;

    Core::Data::OccluderIndex _occluders;
    std::unordered_map<uint64_t, std::unique_ptr<Chunk>> _chunks;
    std::unordered_map<uint64_t, ChunkPlan> _planned;
    std::set<uint16_t> _mapsLoading;
    std::set<uint16_t> _mapsFailed;
    std::map<uint16_t, int> _requests;
    std::shared_ptr<engine::ConcurrentQueue<Arrival>> _mapsReady;
    std::unordered_map<uint16_t, Core::Data::RoofIndex> _roofGroups;
    std::unordered_map<uint16_t, std::unordered_map<uint64_t, std::vector<Core::Data::DecorEntry>>> _decor;

    int32_t _focusX = NoFocus, _focusY = 0;
    bool _planDirty = true;
    std::vector<uint64_t> _prefetchQueue;
    std::unordered_set<uint64_t> _prefetched;
    bool _boost = false;

    struct RoofState {
        uint16_t Map = 0;
        int32_t Building = -1;
        bool Indoors = false;
        bool operator==(const RoofState&) const = default;
    };
    RoofState _roofState;
    bool _roofsSettled = false;
    bool _snapRoofs = false;

    static inline std::unordered_map<int32_t, std::optional<Core::Data::WaterMask::CoastSample>> _coastMasks;
    static inline std::unordered_map<int32_t, Ref<engine::Image>> _pageImages;
};

} // namespace Morvek::World
