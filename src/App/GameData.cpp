#include "App/GameData.h"

#include "Morvek.h"
#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"

namespace Morvek::App {

using Core::Data::Error;

GameData::FileSource GameData::PackFiles(std::shared_ptr<std::optional<std::string>> readError) {
    return [readError](std::string_view name) -> std::optional<std::string> {
        const std::string path = std::string(DataRoot) + std::string(name);
        if (!FileAccess::FileExists(path)) return std::nullopt;
        std::vector<std::uint8_t> bytes = FileAccess::GetFileAsBytes(path);
        if (bytes.empty() && FileAccess::GetOpenError() != engine::Error::Ok) {
            if (readError && !*readError)
                *readError = std::string(name) + ": cannot be read (" + ErrorName(FileAccess::GetOpenError()) + ")";
            return std::nullopt;
        }
        return std::string(bytes.begin(), bytes.end());
    };
}

GameData::Result<std::shared_ptr<GameData>> GameData::Load() {
    auto readError = std::make_shared<std::optional<std::string>>();
    auto data = Load(PackFiles(readError));
    // An unreadable file is reported as itself, not as whatever its absence made of the load.
    if (*readError) {
        GD::PushError("[data] " + **readError);
        return Error{**readError};
    }
    // Map loads run on several workers at once: they read through a source that keeps no shared state.
    if (data) data.Value()->_files = PackFiles();
    return data;
}

GameData::Result<std::shared_ptr<GameData>> GameData::Load(const FileSource& files) {
    const std::uint64_t started = Time::GetTicksMsec();
    auto tables = Core::Data::DataSet::LoadTables(files);
    if (!tables) {
        GD::PushError("[data] " + tables.ErrorText());
        return Error{tables.ErrorText()};
    }
    auto data = std::make_shared<GameData>();
    data->_set = std::move(tables).Value();
    data->_files = files;
    GD::Print(data->_set.Summary(std::int64_t(Time::GetTicksMsec() - started)));
    if (auto late = data->_set.LoadLate(files)) {
        GD::PushError("[data] " + late->Text);
        return *late;
    }
    return data;
}

GameData::Result<Core::Data::MapRecord> GameData::LoadMap(std::uint16_t map) const {
    return Core::Data::DataSet::LoadMap(_set.Layout, map, _files ? _files : PackFiles());
}

std::uint16_t GameData::DesignOf(std::uint16_t map) const {
    const Core::Data::LayoutMap* m = _set.Layout.Map(map);
    return m ? m->Design : map;
}

} // namespace Morvek::App
