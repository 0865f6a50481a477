#include "App/GameData.h"

#include "Core/Data/DataFile.h"
#include "Morvek.h"
#include "UI/Hud/MinimapTextures.h"
#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"

namespace Morvek::App {

GameData::FileSource GameData::PackFiles(std::shared_ptr<std::optional<std::string>> readError) {
    return [readError](std::string_view name) -> std::optional<std::string> {
        const std::string path = ProjectSettings::GlobalizePath(std::string(DataRoot) + std::string(name));
        if (path.empty()) return std::nullopt; // refused (and logged) by the path rule
        auto read = Core::Data::DataFile::Load(path);
        if (!read.Problem.empty() && readError && !*readError) *readError = std::string(name) + ": " + read.Problem;
        return std::move(read.Bytes);
    };
}

GameData::Result<std::shared_ptr<GameData>> GameData::Load() {
    auto readError = std::make_shared<std::optional<std::string>>();
    auto data = Load(PackFiles(readError));
    // An unreadable file is reported as itself, not as whatever its absence made of the load.
    if (*readError) {
        GD::PushError("[data] " + **readError);
        return engine::Fail(**readError);
    }
    // Map loads run on several workers at once: each reads through its own source (LoadMap).
    if (data) {
        data.Value()->_files = nullptr;
        data.Value()->_fromPack = true;
        std::weak_ptr<GameData> weak = data.Value();
        UI::MinimapTextures::SetDesignOf([weak](std::uint16_t map) -> std::uint32_t {
            auto live = weak.lock();
            return live ? live->DesignOf(map) : map;
        });
    }
    return data;
}

GameData::Result<std::shared_ptr<GameData>> GameData::Load(const FileSource& files) {
    const std::uint64_t started = Time::GetTicksMsec();
    auto tables = Core::Data::DataSet::LoadTables(files);
    if (!tables) {
        GD::PushError("[data] " + tables.ErrorText());
        return engine::Fail(tables.ErrorText());
    }
    auto data = std::make_shared<GameData>();
    data->_set = std::move(tables).Value();
    data->_files = files;
    const Core::Data::SoundTable& sounds = data->_set.Sounds;
    for (const std::string& why : sounds.Rejected())
        GD::PushWarning("[data] " + why + (sounds.Refused() ? "; the client plays no sounds" : "; that sound stays silent"));
    GD::Print(data->_set.Summary(std::int64_t(Time::GetTicksMsec() - started)));
    if (auto late = data->_set.LoadLate(files); !late) {
        GD::PushError("[data] " + late.ErrorText());
        return late.Fault();
    }
    return data;
}

GameData::Result<Core::Data::MapRecord> GameData::LoadMap(std::uint16_t map) const {
    if (_files && !_fromPack) return Core::Data::DataSet::LoadMap(_set.Layout, map, _files);
    // A per-call error sink: loads on several workers share nothing.
    auto readError = std::make_shared<std::optional<std::string>>();
    auto record = Core::Data::DataSet::LoadMap(_set.Layout, map, PackFiles(readError));
    if (*readError) return engine::Fail(**readError);
    return record;
}

std::uint16_t GameData::DesignOf(std::uint16_t map) const {
    const Core::Data::LayoutMap* m = _set.Layout.Map(map);
    return m ? m->Design : map;
}

} // namespace Morvek::App
