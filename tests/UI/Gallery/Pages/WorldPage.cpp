// World views drawn by the world streamer from the pack's maps, at the game camera's zoom: a town street with
// the roof of the house around the viewer faded, a coast, the catacombs and the arena with spots lit.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "App/GameData.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "UI/Gallery/KitGallery.h"
#include "World/BattleSpots.h"
#include "World/WorldStreamer.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/RenderingServer.h"

using namespace Morvek;
using Core::Data::MapRecord;
using Core::Data::WorldTile;
using World::WorldStreamer;

namespace {

constexpr float Zoom = 0.641f;

const std::shared_ptr<App::GameData>& Pack() {
    static std::shared_ptr<App::GameData> data = [] {
        auto loaded = App::GameData::Load();
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

// The pack's map record, read here (the streamer loads its own copy).
std::shared_ptr<MapRecord> MapOf(uint16_t map) {
    auto loaded = Pack()->LoadMap(map);
    return loaded ? std::make_shared<MapRecord>(std::move(loaded).Value()) : nullptr;
}

// The map cell with the best score, or the map's middle when nothing scores.
Core::Data::MapPlace Best(const MapRecord& map, const std::function<int(int32_t x, int32_t y)>& score) {
    Core::Data::MapPlace best{map.Number, map.Width / 2, map.Height / 2};
    int top = 0;
    for (int32_t y = 8; y <= map.Height - 8; ++y)
        for (int32_t x = 12; x <= map.Width - 12; ++x)
            if (int s = score(x, y); s > top) {
                top = s;
                best = {map.Number, x, y};
            }
    return best;
}

// A streamer centred on a map cell, its area built and its pages loaded before the page settles (map loads
// run on workers, so the frames are run here until everything arrived).
WorldStreamer* View(kitgallery::Context& ctx, Core::Data::MapPlace at) {
    const WorldTile tile = Pack()->Layout().MapToWorld(at.Map, at.X, at.Y);
    Gfx::Px::SetOrigin(tile);
    auto* camera = new Node2D();
    camera->SetScale({Zoom, Zoom});
    camera->SetPosition(ctx.Root->Size() / 2 - Vector2(32, 32) * Zoom);
    ctx.Root->AddChild(camera);
    auto* streamer = new WorldStreamer(Pack());
    streamer->LoadRadius = 1;
    streamer->UnloadRadius = 2;
    camera->AddChild(streamer);
    streamer->SetFocus(tile.X, tile.Y);
    streamer->BoostUntilReady();
    SceneTree* tree = ctx.Root->GetTree();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        ResourceLoader::WaitForAllInternal();
        tree->ProcessFrame(0.1);
        if (streamer->AreaReady() && streamer->PendingChunks() == 0 && Gfx::TextureStore::PendingCount() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // However many frames that took, shaders start the settling frames at the same time.
    RenderingServer::SetShaderTimeForTests(0.0);
    return streamer;
}

} // namespace

// Inside a house of the town: its roof gone around the viewer, the neighbours' roofs still on.
SCREEN_GALLERY_PAGE(WorldTownStreet, "world-town-street", 1024, 576) {
    if (!Pack()) return;
    auto town = MapOf(1);
    if (!town) return;
    auto at = Best(*town, [&](int32_t x, int32_t y) {
        // A building's middle, with other roofs in sight.
        if (town->BuildingAt(x, y) == 0) return 0;
        int own = 0, others = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                uint16_t b = town->BuildingAt(x + dx, y + dy);
                own += b == town->BuildingAt(x, y) && std::abs(dy) <= 2 && std::abs(dx) <= 2;
                others += b != 0 && b != town->BuildingAt(x, y);
            }
        return own == 25 ? 1 + std::min(others, 60) : 0;
    });
    WorldStreamer* s = View(ctx, at);
    int32_t building = town->BuildingAt(at.X, at.Y);
    for (int i = 0; i < 3; ++i) s->UpdateRoofs(1, building, true, 1.0);
}

// The west coast: sand over the sea, the shore following the coast graphics.
SCREEN_GALLERY_PAGE(WorldCoast, "world-coast", 1024, 576) {
    if (!Pack()) return;
    auto coast = MapOf(5);
    if (!coast) return;
    View(ctx, Best(*coast, [&](int32_t x, int32_t y) {
             int shore = 0, land = 0;
             for (int dy = -5; dy <= 5; ++dy)
                 for (int dx = -8; dx <= 8; ++dx) {
                     int32_t l2 = coast->LayerAt(2, x + dx, y + dy);
                     shore += l2 >= WorldStreamer::CoastFirst && l2 <= WorldStreamer::CoastLast;
                     land += !Pack()->Layout().IsWaterGround(coast->LayerAt(1, x + dx, y + dy));
                 }
             return std::min(shore * 4, std::min(land, 187 - land));
         }));
}

// The catacombs: dungeon floors and walls through their materials.
SCREEN_GALLERY_PAGE(WorldDungeon, "world-dungeon", 1024, 576) {
    if (!Pack()) return;
    auto crypt = MapOf(10);
    if (!crypt) return;
    const auto& art = *Pack()->Terrain();
    View(ctx, Best(*crypt, [&](int32_t x, int32_t y) {
             int floor = 0, walls = 0;
             for (int dy = -5; dy <= 5; ++dy)
                 for (int dx = -8; dx <= 8; ++dx) {
                     floor += art.ArtType(art.RemapLayer1(10, x + dx, y + dy, crypt->LayerAt(1, x + dx, y + dy))) != 0;
                     walls += crypt->LayerAt(3, x + dx, y + dy) != 0;
                 }
             return std::min(floor, walls * 3);
         }));
}

// The arena: both teams' starting spots, two of them taken and lit, under the "3 VS 3" title.
SCREEN_GALLERY_PAGE(WorldArenaSpots, "world-arena-spots", 1024, 640) {
    if (!Pack()) return;
    const auto& battle = *Pack()->Battle();
    if (battle.Arenas.empty()) return;
    const auto& arena = battle.Arenas.front();
    Core::Data::MapPlace at{arena.Map, int32_t(arena.TitleX), int32_t(arena.TitleY) + 7};
    WorldStreamer* s = View(ctx, at);
    {
        // The first red spot and the last blue one have a fighter on them.
        auto taken = [&arena](uint16_t, int32_t x, int32_t y) {
            Core::Data::CellXY cell{x, y};
            return (!arena.Spots[0].empty() && arena.Spots[0].front() == cell) || (!arena.Spots[1].empty() && arena.Spots[1].back() == cell);
        };
        auto* spots = new World::BattleSpots(battle, Pack()->Layout(), [map = arena.Map] { return map; }, taken);
        spots->SetName("BattleSpots");
        s->Decals()->AddChild(spots);
    }
}
