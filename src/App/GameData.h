#pragma once
// The game's static data tables, read once at start-up from res://data/ with the core's parsers, and the map
// files streamed on demand. Held by the root script; read-only once loaded, so map loads on workers need no lock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/Data/DataSet.h"

namespace Morvek::App {

class GameData {
public:
    static constexpr const char* DataRoot = "res://data/";
    using FileSource = Core::Data::DataSet::FileSource;
    template <class T> using Result = engine::Result<T>;

    // The data folder of the resource pack, read with the checked reader: something in a file's place that is no
    // readable data file (a folder, a pipe, a device, a file above the size cap, one without permission) is
    // reported as what it is.
    static FileSource PackFiles();
    // One file of the data folder by name, through the same reader (for the tables other parts load).
    static Core::Data::DataFile::Read PackFile(std::string_view name);

    // Every table in load order, the "[data] gfx=" summary line, then the late tables. A missing required file,
    // any file that cannot be read or that a parser refuses fails with that error (also logged).
    static Result<std::shared_ptr<GameData>> Load();
    static Result<std::shared_ptr<GameData>> Load(const FileSource& files);

    // One map file of the layout, parsed; any thread.
    Result<Core::Data::MapRecord> LoadMap(std::uint16_t map) const;
    // The design-map number of a map (its minimap picture); the map itself when the layout does not know it.
    std::uint16_t DesignOf(std::uint16_t map) const;

    const Core::Data::GfxTable& Gfx() const { return _set.Gfx; }
    const Core::Data::CharTables& Chars() const { return _set.Chars; }
    const Core::Data::WorldLayout& Layout() const { return _set.Layout; }
    const Core::Data::SoundTable& Sounds() const { return _set.Sounds; }
    const Core::Data::Balance& Balance() const { return _set.Balance; }
    const std::shared_ptr<const Core::Data::ClassIcons>& ClassIcons() const { return _set.ClassIcons; }
    const std::optional<Core::Data::WorldMapAtlas>& Atlas() const { return _set.Atlas; }
    const std::shared_ptr<const Core::Data::ExitIndex>& Exits() const { return _set.Exits; }
    const std::shared_ptr<const Core::Data::DoorTable>& Doors() const { return _set.Doors; }
    const std::shared_ptr<const Core::Data::WorkCatalog>& Work() const { return _set.Work; }
    const std::shared_ptr<const Core::Data::TerrainArt>& Terrain() const { return _set.Terrain; }
    const Core::Data::OccluderMasks& OccluderMasks() const { return _set.OccluderMasks; }
    const std::shared_ptr<const Core::Data::BattleConfig>& Battle() const { return _set.Battle; }
    const std::shared_ptr<const Core::Data::BattleConfig>& Retos() const { return _set.Retos; }

    // Setters exist for start-up and tests; nobody writes the tables once the game runs.
    void SetGfx(Core::Data::GfxTable v) { _set.Gfx = std::move(v); }
    void SetChars(Core::Data::CharTables v) { _set.Chars = std::move(v); }
    void SetLayout(Core::Data::WorldLayout v) { _set.Layout = std::move(v); }
    void SetSounds(Core::Data::SoundTable v) { _set.Sounds = std::move(v); }
    void SetBalance(Core::Data::Balance v) { _set.Balance = std::move(v); }
    void SetClassIcons(std::shared_ptr<const Core::Data::ClassIcons> v) { _set.ClassIcons = std::move(v); }
    void SetAtlas(std::optional<Core::Data::WorldMapAtlas> v) { _set.Atlas = std::move(v); }
    void SetExits(std::shared_ptr<const Core::Data::ExitIndex> v) { _set.Exits = std::move(v); }
    void SetDoors(std::shared_ptr<const Core::Data::DoorTable> v) { _set.Doors = std::move(v); }
    void SetWork(std::shared_ptr<const Core::Data::WorkCatalog> v) { _set.Work = std::move(v); }
    void SetTerrain(std::shared_ptr<const Core::Data::TerrainArt> v) { _set.Terrain = std::move(v); }
    void SetOccluderMasks(Core::Data::OccluderMasks v) { _set.OccluderMasks = std::move(v); }
    void SetBattle(std::shared_ptr<const Core::Data::BattleConfig> v) { _set.Battle = std::move(v); }
    void SetRetos(std::shared_ptr<const Core::Data::BattleConfig> v) { _set.Retos = std::move(v); }

    // Map loads read through this source (the pack's data folder after Load).
    void SetFiles(FileSource files) {
        _files = std::move(files);
    }

private:
    Core::Data::DataSet _set;
    FileSource _files;
};

} // namespace Morvek::App
