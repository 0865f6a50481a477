/*
 * Fills a DataSet from named files that a FileSource supplies, stopping at the first failure.
 * TakeFile fetches the bytes and Take stores a parsed table or records its error, both through one
 * shared optional that becomes the returned failure. LoadTables must run before LoadLate, which
 * checks terrain art against the graphics already loaded. Map files are not part of either step;
 * LoadMap parses one on request.
 */
#include "Core/Data/DataSet.h"

#include "Core/Data/DataFile.h"

#include <filesystem>
#include <span>

namespace Morvek::Core::Data {

namespace {
// A view only: the string must stay alive while the parser reads from it.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Calls store only on success, so a refused file leaves the DataSet field as it was. On failure
// the error is always set, which is what lets callers dereference it straight away.
template <class T, class F>
bool Take(engine::Result<T>&& r, std::optional<engine::Failure>& error, F&& store) {
    if (!r.Ok()) {
        error = engine::Fail(r.ErrorText());
        return false;
    }
    store(std::move(r).Value());
    return true;
}
}

DataSet::FileSource DataSet::Folder(std::string path) {
    // The lambda owns its copy of the path, so the source can outlive the argument it was made
    // from.
    return [path = std::move(path)](std::string_view name) -> DataFile::Read {
        return DataFile::Load((std::filesystem::path(path) / std::string(name)).string());
    };
}

namespace {
// Every required file and map comes from the pack tool's map import: say so, so the fix is one command away.
constexpr const char* MissingHint = ": falta (lo escribe morvek-pack import-map)";

// One file of the source: its bytes, or none; a file that is there but cannot be read sets the error (a
// missing one only when it is required), so "falta" is said only of what is really not there.
std::optional<std::string> TakeFile(const DataSet::FileSource& files, const char* name, bool required,
                                std::optional<engine::Failure>& error) {
    DataFile::Read read = files(name);
    // Checked before the missing case, so an unreadable file fails even when it is optional.
    if (!read.Problem.empty()) {
        error = engine::Fail(std::string(name) + ": " + read.Problem);
        return std::nullopt;
    }
    if (!read.Bytes && required) error = engine::Fail(std::string(name) + MissingHint);
    return std::move(read.Bytes);
}
}

// Required tables fail when their bytes are absent, because TakeFile has then set the error.
// Optional ones keep the shared empty default from the field's initializer, or no atlas, when the
// file is not there.
engine::Result<DataSet> DataSet::LoadTables(const FileSource& files) {
    DataSet d;
    std::optional<engine::Failure> error;
    // Both helpers write to the same error, so it must be tested before the next file is read.
    auto required = [&](const char* name) { return TakeFile(files, name, true, error); };
    auto optional = [&](const char* name) { return TakeFile(files, name, false, error); };
    auto gfx = required("gfx.lag");
    if (!gfx || !Take(GfxTable::Parse(Bytes(*gfx), "gfx.lag"), error, [&](GfxTable t) { d.Gfx = std::move(t); })) return *error;
    auto chars = required("chars.json");
    if (!chars || !Take(CharTables::Parse(*chars), error, [&](CharTables t) { d.Chars = std::move(t); })) return *error;
    auto world = required("world.json");
    if (!world || !Take(WorldLayout::Parse(*world), error, [&](WorldLayout t) { d.Layout = std::move(t); })) return *error;
    // Sounds are not worth refusing to start for: a bad entry or file, or one that cannot be read, costs only
    // those sounds (the table keeps why, for the client's log).
    if (DataFile::Read s = files("sounds.json"); !s.Problem.empty()) {
        // Stores the reason in the table and carries on, leaving the shared error untouched so the
        // later checks still pass.
        d.Sounds = SoundTable::Unreadable("sounds.json: " + s.Problem);
    } else if (s.Bytes) {
        auto sounds = SoundTable::Parse(*s.Bytes);
        d.Sounds = sounds ? std::move(sounds).Value() : SoundTable::Unreadable(sounds.ErrorText());
    }
    auto balance = required("balance.json");
    if (!balance || !Take(Data::Balance::Parse(*balance), error, [&](Data::Balance t) { d.Balance = std::move(t); })) return *error;
    if (auto s = optional("class_icons.json"))
        if (!Take(Data::ClassIcons::Parse(*s), error, [&](Data::ClassIcons t) { d.ClassIcons = std::make_shared<const Data::ClassIcons>(std::move(t)); }))
            return *error;
    // An optional file without bytes may be absent or unreadable, and the block above is skipped
    // in both cases. Only the error tells them apart, so this test must follow each optional file.
    if (error) return *error;
    if (auto s = optional("exits.json"))
        if (!Take(ExitIndex::Parse(*s), error, [&](ExitIndex t) { d.Exits = std::make_shared<const ExitIndex>(std::move(t)); })) return *error;
    if (error) return *error;
    if (auto s = optional("doors.json"))
        if (!Take(DoorTable::Parse(*s), error, [&](DoorTable t) { d.Doors = std::make_shared<const DoorTable>(std::move(t)); })) return *error;
    if (error) return *error;
    if (auto s = optional("work.json"))
        if (!Take(WorkCatalog::Parse(*s), error, [&](WorkCatalog t) { d.Work = std::make_shared<const WorkCatalog>(std::move(t)); })) return *error;
    if (error) return *error;
    if (auto s = optional("battle.json"))
        if (!Take(BattleConfig::Parse(*s, "battle.json"), error, [&](BattleConfig t) { d.Battle = std::make_shared<const BattleConfig>(std::move(t)); }))
            return *error;
    if (error) return *error;
    // Uses the same parser as battle.json; the file name passed along tells the two apart.
    if (auto s = optional("retos.json"))
        if (!Take(BattleConfig::Parse(*s, "retos.json"), error, [&](BattleConfig t) { d.Retos = std::make_shared<const BattleConfig>(std::move(t)); }))
            return *error;
    if (error) return *error;
    if (auto s = optional("worldmap.json"))
        if (!Take(WorldMapAtlas::Parse(*s), error, [&](WorldMapAtlas t) { d.Atlas = std::move(t); })) return *error;
    if (error) return *error;
    return d;
}

// Works on an already filled DataSet and replaces its fields one by one, so Terrain may already be
// new when occluders.json is refused.
engine::Result<void> DataSet::LoadLate(const FileSource& files) {
    std::optional<engine::Failure> error;
    if (auto s = TakeFile(files, "terrain_art.json", false, error))
        if (!Take(TerrainArt::Parse(*s, Gfx), error, [&](TerrainArt t) { Terrain = std::make_shared<const TerrainArt>(std::move(t)); })) return *error;
    if (error) return *error;
    if (auto s = TakeFile(files, "occluders.json", false, error))
        if (!Take(Data::OccluderMasks::Parse(*s), error, [&](Data::OccluderMasks t) { OccluderMasks = std::move(t); })) return *error;
    if (error) return *error;
    return engine::Ok();
}

engine::Result<DataSet> DataSet::Load(const FileSource& files) {
    auto d = LoadTables(files);
    if (!d.Ok()) return d;
    // Only the failure is carried over, since the two results hold different types.
    if (auto late = d->LoadLate(files); !late) return late.Fault();
    return d;
}

std::string DataSet::Summary(int64_t elapsedMs) const {
    return "[data] gfx=" + std::to_string(Gfx.Count()) + " bodies=" + std::to_string(Chars.BodyCount()) +
           " maps=" + std::to_string(Layout.MapCount()) + " sounds=" + std::to_string(Sounds.Count()) + " in " +
           std::to_string(elapsedMs) + " ms";
}

// Looks the number up in the layout first, so an unknown map fails before any file is touched. It
// works only from its arguments and no DataSet, and a listed map whose file is absent is an error.
engine::Result<MapRecord> DataSet::LoadMap(const WorldLayout& layout, uint16_t map, const FileSource& files) {
    const LayoutMap* m = layout.Map(map);
    if (!m) return engine::Fail("mapa " + std::to_string(map) + ": no figura en world.json");
    std::optional<engine::Failure> error;
    auto bytes = TakeFile(files, m->File.c_str(), true, error);
    if (!bytes) return *error;
    return MapRecord::Parse(Bytes(*bytes), map, m->File);
}

}
