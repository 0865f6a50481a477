#pragma once
// One square piece of the streamed world: what planning read from the loaded maps (ChunkPlan) and the nodes
// building made of it (Chunk), kept together so the chunk can be freed whole.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Core/Data/OccluderIndex.h"
#include "Morvek.h"
#include "World/TileBatch.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace Morvek::Gfx {
class GfxSprite;
}

namespace Morvek::World {

struct RoofItem {
    int32_t Gfx = 0;
    int32_t Group = 0;  // building group, 0 = none
    uint16_t Map = 0;
    Vector2 At;
};

struct ChunkPlan {
    std::vector<TileItem> L1, L2;   // ground layers, in planning order
    std::vector<TileItem> L3;       // third-layer objects and decor
    std::vector<TileItem> Doors;    // static doors (dioramas only)
    std::vector<Vector2> Stations;  // workbench tiles (live world only)
    std::vector<RoofItem> Roof;
    std::set<int32_t> Gfx;          // every graphic above, none zero

    // Water cells of the chunk and a margin around it (n x n, row-major); all empty without water.
    std::vector<bool> WaterGround, WaterOpen, WaterTide;
    std::vector<int32_t> WaterCoastGfx;
    bool HasWater() const { return !WaterGround.empty(); }
};

struct Chunk {
    struct RoofBatch {
        TileBatch* Batch;
        int32_t Group;
        uint16_t Map;
    };
    uint64_t Key = 0;
    std::vector<Node*> Nodes;
    std::vector<RoofBatch> Roofs;
    std::set<int32_t> TerrainPages;  // continuous terrain pages held in the texture store
    std::vector<std::pair<Gfx::GfxSprite*, Core::Data::OccluderRecord>> Occluders;

    // Queues every node for freeing and lets go of the held pages. The caller takes the occluders out of
    // the index first.
    void Free();
    // Lets go of the pages only: the nodes already went with their layers.
    void ReleasePages();
};

} // namespace Morvek::World
