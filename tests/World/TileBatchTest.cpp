#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "World/TileBatch.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"

using namespace gfxtest;
using Morvek::World::TileBatch;
using Morvek::World::TileItem;

namespace {

class TileBatchTest : public ::testing::Test {
protected:
    TileBatchTest() {
        folder.AddPage(2);
        folder.AddPage(-3001);
        table.Set(101, Still(2, 64, 64));
        table.Set(100, Still(-3001, 64, 64));
        table.Set(7, Still(99, 64, 64));  // no such page: drawn as nothing, never waited for
    }
    size_t Drawn(TileBatch* b) { return OfType(b->GetCommandsInternal(), CanvasCommandType::TextureRectRegion).size(); }
    void Frame() {
        ResourceLoader::WaitForAllInternal();
        Morvek::Gfx::TextureStore::Poll();
        tree.ProcessFrame(0.016);
    }

    PageFolder folder;
    Morvek::Core::Data::GfxTable table;
    SceneTree tree;
};

} // namespace

// A still batch drawn before its pages are loaded asks for them, works per frame until they are there, draws
// the whole batch once more and then does nothing per frame.
TEST_F(TileBatchTest, AStillBatchDrawsAgainOnceItsPagesArrive) {
    auto* batch = new TileBatch(table, {{101, {0, 0}}, {100, {64, 0}}, {7, {128, 0}}}, false);
    EXPECT_FALSE(batch->IsProcessing());
    tree.Root()->AddChild(batch);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(Drawn(batch), 0u);
    EXPECT_TRUE(batch->IsProcessing()) << "waits for its pages";
    for (int i = 0; i < 10 && batch->IsProcessing(); ++i) Frame();
    EXPECT_FALSE(batch->IsProcessing());
    EXPECT_EQ(Drawn(batch), 2u) << "both graphics with a page";
}
