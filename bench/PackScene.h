#pragma once
// What the benchmarks on the generated pack share: its game data, read once, and the settling of a streamed area.
#include <functional>
#include <memory>
#include <string>

#include "App/GameData.h"
#include "Core/Data/DataSet.h"
#include "Gfx/TextureStore.h"
#include "World/WorldStreamer.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/ResourceLoader.h"

namespace benchpack {

inline std::shared_ptr<Morvek::App::GameData> PackData() {
    using namespace Morvek;
    static std::shared_ptr<App::GameData> data = [] {
        GD::SetQuiet(true);
        ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        auto loaded = App::GameData::Load(Core::Data::DataSet::Folder(std::string(MORVEK_PACK_DIR) + "/data"));
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

// Frames until the streamer's area is built and nothing loads any more, then five more.
inline void Settle(const Morvek::World::WorldStreamer& s, const std::function<void()>& step) {
    using namespace Morvek;
    for (int i = 0; i < 100000; ++i) {
        step();
        if (s.AreaReady() && s.PendingChunks() == 0 && s.MapsLoading() == 0 && Gfx::TextureStore::PendingCount() == 0)
            break;
        ResourceLoader::WaitForAllInternal();
    }
    for (int i = 0; i < 5; ++i) step();
}

} // namespace benchpack
