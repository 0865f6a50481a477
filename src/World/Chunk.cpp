/*
 * Tears a chunk down; every list is cleared after use, so a second call queues and releases
 * nothing twice.
 */
#include "World/Chunk.h"

#include "Gfx/TextureStore.h"

namespace Morvek::World {

void Chunk::Free() {
    for (Node* node : Nodes) node->QueueFree();
    Nodes.clear();
    Roofs.clear();
    Occluders.clear();
    ReleasePages();
}

void Chunk::ReleasePages() {
    for (int32_t page : TerrainPages) Gfx::TextureStore::Release(page);
    TerrainPages.clear();
}

} // namespace Morvek::World
