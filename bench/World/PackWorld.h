#pragma once
// The generated pack's game data for the world benchmarks, read once; none when the pack is missing.
#include <memory>
#include <string>

#include "App/GameData.h"
#include "Core/Data/DataSet.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"

namespace benchworld {

inline std::shared_ptr<Morvek::App::GameData> PackData() {
    static std::shared_ptr<Morvek::App::GameData> data = [] {
        engine::GD::SetQuiet(true);
        engine::ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        auto loaded = Morvek::App::GameData::Load(Morvek::Core::Data::DataSet::Folder(std::string(MORVEK_PACK_DIR) + "/data"));
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

} // namespace benchworld
