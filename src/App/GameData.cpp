/*
 * Loads the static tables into a shared GameData and serves map files from the same source
 * afterwards. Load() reads the pack and then connects the minimap to the loaded layout; the
 * overload does the actual work for any source. Main tables come first and late ones last, and a
 * failure in either is logged and returns no data.
 */
#include "App/GameData.h"

#include "Core/Data/DataFile.h"
#include "Morvek.h"
#include "UI/Hud/MinimapTextures.h"
#include "engine/core/Error.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"

namespace Morvek::App {

Core::Data::DataFile::Read GameData::PackFile(std::string_view name) {
    return Core::Data::DataFile::Load(std::string(DataRoot) + std::string(name));
}

GameData::FileSource GameData::PackFiles() { return &GameData::PackFile; }

GameData::Result<std::shared_ptr<GameData>> GameData::Load() {
    auto data = Load(PackFiles());
    if (data) {
        // The callback holds a weak pointer so that it doesn't keep the tables alive; once they
        // are gone, a map number stands for itself.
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
    // Rejected sounds only cause warnings; loading goes on.
    for (const std::string& why : sounds.Rejected())
        GD::PushWarning("[data] " + why + (sounds.Refused() ? "; the client plays no sounds" : "; that sound stays silent"));
    // The time shown covers the main tables, not the late ones loaded below.
    GD::Print(data->_set.Summary(std::int64_t(Time::GetTicksMsec() - started)));
    if (auto late = data->_set.LoadLate(files); !late) {
        GD::PushError("[data] " + late.ErrorText());
        return late.Fault();
    }
    return data;
}

GameData::Result<Core::Data::MapRecord> GameData::LoadMap(std::uint16_t map) const {
    // An object that was given no source, such as one filled through the setters, reads from the
    // pack.
    return Core::Data::DataSet::LoadMap(_set.Layout, map, _files ? _files : PackFiles());
}

std::uint16_t GameData::DesignOf(std::uint16_t map) const {
    const Core::Data::LayoutMap* m = _set.Layout.Map(map);
    return m ? m->Design : map;
}

} // namespace Morvek::App
