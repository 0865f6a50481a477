#pragma once
// Every static data table of res://data/, read in the client's load order through a file source, so the
// client (engine files), the tools and the benchmarks (plain folders) load the same way.
#include "Core/Data/Balance.h"
#include "Core/Data/BattleConfig.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/ClassIcons.h"
#include "Core/Data/DataFile.h"
#include "Core/Data/DoorTable.h"
#include "Core/Data/ExitIndex.h"
#include "Core/Data/GfxTable.h"
#include "Core/Data/MapRecord.h"
#include "Core/Data/OccluderMasks.h"
#include "Core/Data/SoundTable.h"
#include "Core/Data/TerrainArt.h"
#include "Core/Data/WorkCatalog.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Data/WorldMapAtlas.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

class DataSet {
public:
    // Reads a file of the data folder by name: its bytes; none when the file does not exist, or none with the
    // problem when what is there cannot be read.
    using FileSource = std::function<DataFile::Read(std::string_view name)>;

    // A file source over a plain folder of the disk.
    static FileSource Folder(std::string path);

    // gfx.lag, chars.json, world.json, sounds.json, balance.json, class_icons.json, exits.json, doors.json,
    // work.json, battle.json, retos.json, worldmap.json; a missing required file or a refused one fails, and so
    // does any file that is there but cannot be read, except sounds.json: a bad one costs only the sounds.
    static engine::Result<DataSet> LoadTables(const FileSource& files);
    // terrain_art.json (checked against the graphics table) and occluders.json, read after the summary line.
    engine::Result<void> LoadLate(const FileSource& files);
    // Both, for the tools.
    static engine::Result<DataSet> Load(const FileSource& files);

    // "[data] gfx=<records> bodies=<bodies> maps=<maps> sounds=<sounds> in <ms> ms"
    std::string Summary(int64_t elapsedMs) const;

    // The map file of a map of the layout (safe to call from several threads at once).
    static engine::Result<MapRecord> LoadMap(const WorldLayout& layout, uint16_t map, const FileSource& files);

    GfxTable Gfx;
    CharTables Chars;
    WorldLayout Layout;
    SoundTable Sounds;
    Data::Balance Balance;
    std::shared_ptr<const Data::ClassIcons> ClassIcons = Shared(Data::ClassIcons::Empty());
    std::optional<WorldMapAtlas> Atlas;
    std::shared_ptr<const ExitIndex> Exits = Shared(ExitIndex::Empty());
    std::shared_ptr<const DoorTable> Doors = Shared(DoorTable::Empty());
    std::shared_ptr<const WorkCatalog> Work = Shared(WorkCatalog::Empty());
    std::shared_ptr<const TerrainArt> Terrain = Shared(TerrainArt::Empty());
    Data::OccluderMasks OccluderMasks;
    // Without battle.json and retos.json both hold the one shared empty default.
    std::shared_ptr<const BattleConfig> Battle = Shared(BattleConfig::Empty());
    std::shared_ptr<const BattleConfig> Retos = Shared(BattleConfig::Empty());

private:
    template <class T>
    static std::shared_ptr<const T> Shared(const T& fixed) { return std::shared_ptr<const T>(&fixed, [](const T*) {}); }
};

}
