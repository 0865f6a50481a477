#pragma once
// What the pages of the game in play share: a street of the pack's town to stand in, and frames run until the
// controller's area is built and every page it needs has loaded.
#include <chrono>
#include <memory>
#include <thread>

#include "App/GameData.h"
#include "Game/GameController.h"
#include "Gfx/TextureStore.h"
#include "UI/Gallery/KitGallery.h"
#include "World/WorldStreamer.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/RenderingServer.h"

namespace kitgallery {

// A cell of the town with houses in sight but no roof over the characters around it.
inline Morvek::Core::Data::MapPlace Street(const Morvek::App::GameData& pack) {
    auto loaded = pack.LoadMap(1);
    if (!loaded) return {1, 50, 50};
    const auto& town = loaded.Value();
    Morvek::Core::Data::MapPlace best{1, town.Width / 2, town.Height / 2};
    int top = -1;
    for (int32_t y = 10; y <= town.Height - 10; ++y)
        for (int32_t x = 14; x <= town.Width - 14; ++x) {
            bool open = true;
            for (int dy = -4; dy <= 5 && open; ++dy)
                for (int dx = -7; dx <= 7 && open; ++dx) open = town.BuildingAt(x + dx, y + dy) == 0;
            if (!open) continue;
            int houses = 0;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -12; dx <= 12; ++dx) houses += town.BuildingAt(x + dx, y + dy) != 0;
            if (houses > top) top = houses, best = {1, x, y};
        }
    return best;
}

inline void Settle(Context& ctx, Morvek::Game::GameController* game) {
    using namespace Morvek;
    SceneTree* tree = ctx.Root->GetTree();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        ResourceLoader::WaitForAllInternal();
        tree->ProcessFrame(0.1);
        if (game->AreaReady() && game->Stream().PendingChunks() == 0 && Gfx::TextureStore::PendingCount() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RenderingServer::SetShaderTimeForTests(0.0);
}

} // namespace kitgallery
