#include "Core/Data/DataSet.h"

#include "Core/Data/DataFile.h"

#include <filesystem>
#include <span>

namespace Morvek::Core::Data {

namespace {
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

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
    return [path = std::move(path)](std::string_view name) -> std::optional<std::string> {
        return DataFile::Load((std::filesystem::path(path) / std::string(name)).string()).Bytes;
    };
}

namespace {
// Every required file and map comes from the pack tool's map import: say so, so the fix is one command away.
constexpr const char* MissingHint = ": falta (lo escribe morvek-pack import-map)";
}

engine::Result<DataSet> DataSet::LoadTables(const FileSource& files) {
    DataSet d;
    std::optional<engine::Failure> error;
    auto required = [&](const char* name) -> std::optional<std::string> {
        auto text = files(name);
        if (!text) error = engine::Fail(std::string(name) + MissingHint);
        return text;
    };
    auto gfx = required("gfx.lag");
    if (!gfx || !Take(GfxTable::Parse(Bytes(*gfx), "gfx.lag"), error, [&](GfxTable t) { d.Gfx = std::move(t); })) return *error;
    auto chars = required("chars.json");
    if (!chars || !Take(CharTables::Parse(*chars), error, [&](CharTables t) { d.Chars = std::move(t); })) return *error;
    auto world = required("world.json");
    if (!world || !Take(WorldLayout::Parse(*world), error, [&](WorldLayout t) { d.Layout = std::move(t); })) return *error;
    if (auto s = files("sounds.json")) {
        // Sounds are not worth refusing to start for: a bad entry or file costs only those sounds (the table
        // keeps why, for the client's log).
        auto sounds = SoundTable::Parse(*s);
        d.Sounds = sounds ? std::move(sounds).Value() : SoundTable::Unreadable(sounds.ErrorText());
    }
    auto balance = required("balance.json");
    if (!balance || !Take(Data::Balance::Parse(*balance), error, [&](Data::Balance t) { d.Balance = std::move(t); })) return *error;
    if (auto s = files("class_icons.json"))
        if (!Take(Data::ClassIcons::Parse(*s), error, [&](Data::ClassIcons t) { d.ClassIcons = std::make_shared<const Data::ClassIcons>(std::move(t)); }))
            return *error;
    if (auto s = files("exits.json"))
        if (!Take(ExitIndex::Parse(*s), error, [&](ExitIndex t) { d.Exits = std::make_shared<const ExitIndex>(std::move(t)); })) return *error;
    if (auto s = files("doors.json"))
        if (!Take(DoorTable::Parse(*s), error, [&](DoorTable t) { d.Doors = std::make_shared<const DoorTable>(std::move(t)); })) return *error;
    if (auto s = files("work.json"))
        if (!Take(WorkCatalog::Parse(*s), error, [&](WorkCatalog t) { d.Work = std::make_shared<const WorkCatalog>(std::move(t)); })) return *error;
    if (auto s = files("battle.json"))
        if (!Take(BattleConfig::Parse(*s, "battle.json"), error, [&](BattleConfig t) { d.Battle = std::make_shared<const BattleConfig>(std::move(t)); }))
            return *error;
    if (auto s = files("retos.json"))
        if (!Take(BattleConfig::Parse(*s, "retos.json"), error, [&](BattleConfig t) { d.Retos = std::make_shared<const BattleConfig>(std::move(t)); }))
            return *error;
    if (auto s = files("worldmap.json"))
        if (!Take(WorldMapAtlas::Parse(*s), error, [&](WorldMapAtlas t) { d.Atlas = std::move(t); })) return *error;
    return d;
}

engine::Result<void> DataSet::LoadLate(const FileSource& files) {
    std::optional<engine::Failure> error;
    if (auto s = files("terrain_art.json"))
        if (!Take(TerrainArt::Parse(*s, Gfx), error, [&](TerrainArt t) { Terrain = std::make_shared<const TerrainArt>(std::move(t)); })) return *error;
    if (auto s = files("occluders.json"))
        if (!Take(Data::OccluderMasks::Parse(*s), error, [&](Data::OccluderMasks t) { OccluderMasks = std::move(t); })) return *error;
    return engine::Ok();
}

engine::Result<DataSet> DataSet::Load(const FileSource& files) {
    auto d = LoadTables(files);
    if (!d.Ok()) return d;
    if (auto late = d->LoadLate(files); !late) return late.Fault();
    return d;
}

std::string DataSet::Summary(int64_t elapsedMs) const {
    return "[data] gfx=" + std::to_string(Gfx.Count()) + " bodies=" + std::to_string(Chars.BodyCount()) +
           " maps=" + std::to_string(Layout.MapCount()) + " sounds=" + std::to_string(Sounds.Count()) + " in " +
           std::to_string(elapsedMs) + " ms";
}

engine::Result<MapRecord> DataSet::LoadMap(const WorldLayout& layout, uint16_t map, const FileSource& files) {
    const LayoutMap* m = layout.Map(map);
    if (!m) return engine::Fail("mapa " + std::to_string(map) + ": no figura en world.json");
    auto bytes = files(m->File);
    if (!bytes) return engine::Fail(m->File + MissingHint);
    return MapRecord::Parse(Bytes(*bytes), map, m->File);
}

}
