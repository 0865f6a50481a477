#pragma once
// A small hand-made world for the streamer tests: chunks of 8 tiles, a town map of 16 x 16 at the world's
// corner, a second map beside it and a third below, each map file served from memory so a test can break one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "App/GameData.h"
#include "Core/Data/DoorTable.h"
#include "Core/Data/GfxTable.h"
#include "Core/Data/MapRecord.h"
#include "Core/Data/TerrainArt.h"
#include "Core/Data/WorkCatalog.h"
#include "Core/Data/WorldLayout.h"
#include "Gfx/GfxTestUtil.h"
#include "Gfx/Px.h"
#include "UI/LogCapture.h"
#include "World/WorldStreamer.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace worldtest {

using namespace Morvek;
using Core::Data::DecorEntry;
using Core::Data::GfxRecord;
using Core::Data::MapRecord;
using World::WorldStreamer;

// Graphic numbers of the fixture.
enum : int32_t {
    Grass = 100,      // continuous terrain page -3001
    Stone = 101,      // atlas page 2
    Sand = 102,       // atlas page 1
    Water = 1500,     // water ground
    Flowers = 200,
    Coast = 7300,     // on a terrain page: no sample
    Tree = 300,       // 64 x 96: an occluder
    LowTree = 301,    // 64 x 95
    NarrowTree = 302, // 63 x 96
    Anvil = 600,
    Door = 800,
    RoofTile = 900,
    Torch = 450,      // animated: 451, 452
};

inline GfxRecord Rec(int32_t page, int w = 64, int h = 64) { return gfxtest::Still(page, w, h); }

inline MapRecord Blank(uint16_t number, const std::string& name) {
    MapRecord m(number, name, 16, 16);
    for (auto& v : m.Layers[0]) v = Grass;
    return m;
}
inline void SetCell(MapRecord& m, int layer, int x, int y, int32_t gfx) { m.Layers[size_t(layer - 1)][size_t(m.Index(x, y))] = gfx; }

// Map 1 (world tiles 0..15): stone at (1, 1); a tree on (3, 3) also listed as decor, a low and a narrow tree
// beside it; a workbench at (4, 4); a door at (6, 6) in the door table; building 5 on cells (2..4, 6..8) under
// roofs, and a roof without a building at (1, 14); water on cells x 13..16 with coasts at x 13, and one water
// cell at (11, 2) that only the margin of chunk (0, 0) sees.
inline MapRecord Town() {
    MapRecord m = Blank(1, "Villa");
    SetCell(m, 1, 1, 1, Stone);
    SetCell(m, 2, 2, 1, Flowers);
    SetCell(m, 3, 3, 3, Tree);
    m.Decor.push_back(DecorEntry{3, 3, 0, Tree});
    SetCell(m, 3, 5, 3, LowTree);
    SetCell(m, 3, 6, 3, NarrowTree);
    m.Decor.push_back(DecorEntry{4, 4, 1, Anvil});
    SetCell(m, 3, 7, 1, Torch);
    for (int y = 6; y <= 8; ++y)
        for (int x = 2; x <= 4; ++x) {
            m.Building[size_t(m.Index(x, y))] = 5;
            SetCell(m, 4, x, y, RoofTile);
        }
    SetCell(m, 4, 1, 14, RoofTile);
    for (int y = 1; y <= 16; ++y)
        for (int x = 13; x <= 16; ++x) SetCell(m, 1, x, y, Water);
    SetCell(m, 1, 11, 2, Water);
    SetCell(m, 2, 13, 2, Coast);
    SetCell(m, 2, 13, 3, 7282);
    SetCell(m, 2, 13, 4, 7378);
    SetCell(m, 2, 13, 5, 7379);
    return m;
}

// Map 3 (world tiles 16..31 of row 0..15): its own building 5 under a roof at cells (2..3, 2..3).
inline MapRecord Neighbour() {
    MapRecord m = Blank(3, "Vecina");
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 3; ++x) {
            m.Building[size_t(m.Index(x, y))] = 5;
            SetCell(m, 4, x, y, RoofTile);
        }
    return m;
}

class StreamWorld : public ::testing::Test, public gfxtest::PageFolder {
public:
    StreamWorld() {
        savedOrigin = Gfx::Px::Origin();
        Gfx::Px::SetOrigin({0, 0});
        WorldStreamer::ResetCachesForTests();
        gfxtest::fs::create_directory_symlink(gfxtest::fs::path(MORVEK_PACK_DIR) / "assets" / "shaders", ProjectSettings::GlobalizePath("res://assets/shaders"));
        Core::Data::GfxTable gfx;
        gfx.Set(Grass, Rec(-3001));
        gfx.Set(Stone, Rec(2));
        gfx.Set(Sand, Rec(1));
        gfx.Set(Water, Rec(2));
        gfx.Set(Flowers, Rec(2, 32, 32));
        gfx.Set(Coast, Rec(-5));
        gfx.Set(Tree, Rec(2, 64, 96));
        gfx.Set(LowTree, Rec(2, 64, 95));
        gfx.Set(NarrowTree, Rec(2, 63, 96));
        gfx.Set(Anvil, Rec(2, 32, 32));
        gfx.Set(Door, Rec(2));
        gfx.Set(RoofTile, Rec(2));
        gfx.Set(451, Rec(2, 16, 32));
        gfx.Set(452, Rec(2, 16, 32));
        GfxRecord torch = Rec(2, 16, 32);
        torch.Frames = {451, 452};
        torch.Speed = 100;
        gfx.Set(Torch, torch);

        Core::Data::WorldLayout layout;
        layout.SetChunkSize(8);
        layout.AddWaterGround({1500, 1519});
        for (auto [number, x, y] : {std::tuple<uint16_t, int32_t, int32_t>{1, 0, 0}, {3, 16, 0}, {2, 0, 16}}) {
            Core::Data::LayoutMap m;
            m.Number = number;
            m.File = "m" + std::to_string(number) + ".map";
            m.OriginX = x;
            m.OriginY = y;
            layout.AddMap(m);
        }
        auto doors = std::make_shared<Core::Data::DoorTable>();
        doors->Set(1, 6, 6, Door);
        auto work = std::make_shared<Core::Data::WorkCatalog>();
        work->Workbenches = {1};

        data = std::make_shared<App::GameData>();
        data->SetGfx(std::move(gfx));
        data->SetLayout(std::move(layout));
        data->SetDoors(doors);
        data->SetWork(work);
        auto bytes = [](const MapRecord& m) {
            auto b = m.Write();
            return std::string(b.begin(), b.end());
        };
        files["m1.map"] = bytes(Town());
        files["m3.map"] = bytes(Neighbour());
        files["m2.map"] = bytes(Blank(2, "Sur"));
        data->SetFiles([files = &files, hold = hold](std::string_view name) -> std::optional<std::string> {
            while (name == "m3.map" && hold->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            auto it = files->find(std::string(name));
            if (it == files->end()) return std::nullopt;
            return it->second;
        });
    }
    ~StreamWorld() {
        *hold = false;
        // Loads still running read the map files of this fixture.
        if (streamer) FramesUntil([&] { return streamer->MapsLoading() == 0; });
        if (streamer) streamer->Free();
        WorldStreamer::ResetCachesForTests();
        Gfx::Px::SetOrigin(savedOrigin);
    }

    // The streamer under the tree (made on first use).
    WorldStreamer& S() {
        if (!streamer) {
            streamer = new WorldStreamer(data);
            tree.Root()->AddChild(streamer);
        }
        return *streamer;
    }
    void Frame() {
        tree.ProcessFrame(1.0 / 60);
        ResourceLoader::WaitForAllInternal();
    }
    // Frames until the condition holds (false after a generous deadline).
    bool FramesUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Focus on a tile and wait for the maps it needs, without building anything yet.
    bool LoadAround(int32_t x, int32_t y, int maps) {
        S().BuildsPerFrame = 0;
        S().SetFocus(x, y);
        return FramesUntil([&] { return S().LoadedMaps() >= maps; });
    }
    static uint64_t K(int32_t x, int32_t y) { return WorldStreamer::Key(x, y); }

    kittest::LogCapture log;
    // While set, the load of map 3 waits.
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::map<std::string, std::string> files;
    std::shared_ptr<App::GameData> data;
    SceneTree tree;
    WorldStreamer* streamer = nullptr;
    Core::Data::WorldTile savedOrigin;
};

} // namespace worldtest
