/*
 * Loads whole data sets from small in-memory files and checks which files are required, which have
 * defaults and how failures are worded. Minimal gives the smallest set that loads; a test adds,
 * replaces or erases entries in its copy and hands that to DataSet::Load through Source. Maps are
 * read separately: Load takes only the layout from world.json, and LoadMap then parses one map by
 * its number. The last test runs the same set through a real folder.
 */
#include "Core/Data/DataSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

using namespace Morvek::Core::Data;

namespace {

std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The least that Load accepts. Graphics 1 and 2 are the only ones in the table, so other files may
// refer to no others. The bytes of map2.map are deliberately not a map: Load still succeeds, which
// shows that it does not parse map files, and LoadMap has a failure to report.
std::map<std::string, std::string> Minimal() {
    GfxTable gfx;
    gfx.Set(1, GfxRecord{{}, 1, 0, 0, 64, 64, 0});
    gfx.Set(2, GfxRecord{{}, -3001, 0, 0, 64, 64, 0});
    MapRecord map(1, "Ciudad", 100, 100);
    return {
        {"gfx.lag", Str(gfx.Write())},
        {"chars.json", R"({"bodies": [{"id": 1, "walk": [1, 1, 1, 1]}, {"id": 2, "walk": [1, 1, 1, 1]}]})"},
        {"world.json", R"({"chunk_size": 32, "maps": [{"number": 1, "file": "map1.map", "x": 0, "y": 0},
                                                      {"number": 2, "file": "map2.map", "x": 100, "y": 0}]})"},
        {"balance.json", R"({"base_attribute": 18, "classes": [{"id": 1, "name": "Mago", "key": "mago", "life_per_level": 1,
            "energy_per_level": 1, "modifiers": [1, 1, 1, 1, 1, 1, 1, 1]}],
            "races": [{"id": 1, "name": "Humano", "key": "humano", "modifiers": [0, 0, 0, 0, 0]}]})"},
        {"map1.map", Str(map.Write())},
        {"map2.map", "broken"},
    };
}

// The lambda keeps its own copy of the files, so it can outlive the argument, and later edits to
// the caller's map do not reach it. A name that is not in the map gives nullopt, meaning the file
// is absent.
DataSet::FileSource Source(const std::map<std::string, std::string>& files) {
    return [files](std::string_view name) -> std::optional<std::string> {
        auto it = files.find(std::string(name));
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

}

TEST(DataSet, LoadsRequiredFilesAndDefaultsTheRest) {
    auto d = DataSet::Load(Source(Minimal()));
    ASSERT_TRUE(d.Ok()) << d.ErrorText();
    // The two maps are counted from the layout, although the bytes of the second cannot be parsed.
    EXPECT_EQ(d->Summary(12), "[data] gfx=2 bodies=2 maps=2 sounds=0 in 12 ms");
    EXPECT_FALSE(d->Atlas.has_value());
    EXPECT_EQ(d->Battle, d->Retos);  // the same shared empty default
    EXPECT_EQ(d->Battle.get(), &BattleConfig::Empty());
    EXPECT_EQ(d->Terrain.get(), &TerrainArt::Empty());
    EXPECT_EQ(d->Exits->Exits().size(), 0u);
    EXPECT_TRUE(d->OccluderMasks.Masks.empty());
}

TEST(DataSet, OptionalFilesReplaceTheirDefaults) {
    auto files = Minimal();
    files["sounds.json"] = R"({"sounds": [{"key": "a", "file": "a.wav"}]})";
    files["retos.json"] = R"({"count": 3})";
    files["worldmap.json"] = R"({"cell_width": 10, "cell_height": 10, "surface": {"image": "s.png", "columns": 1, "rows": 1, "cells": []}})";
    files["terrain_art.json"] = R"({"art": [{"gfx": 2, "type": 1}]})";
    auto d = DataSet::Load(Source(files));
    ASSERT_TRUE(d.Ok()) << d.ErrorText();
    EXPECT_EQ(d->Sounds.Count(), 1);
    EXPECT_EQ(d->Retos->Count, 3);
    // Only retos.json was given, so Battle keeps its default of 0: the two share a type and an
    // empty default, not their content.
    EXPECT_EQ(d->Battle->Count, 0);
    EXPECT_TRUE(d->Atlas.has_value());
    EXPECT_EQ(d->Terrain->ArtType(2), 1);
}

TEST(DataSet, FailsOnAMissingRequiredOrABrokenFile) {
    // A nullopt content takes the file out of the set; any other content adds or replaces it.
    // Optional files such as doors.json may be absent, but once present they must be valid.
    struct Case { const char* file; std::optional<std::string> content; const char* message; };
    for (const Case& c : {Case{"gfx.lag", std::nullopt, "gfx.lag: falta (lo escribe morvek-pack import-map)"}, Case{"balance.json", std::nullopt, "balance.json: falta (lo escribe morvek-pack import-map)"},
                          Case{"chars.json", std::string("{"), "chars.json: invalid JSON"},
                          Case{"doors.json", std::string("[]"), "doors.json: $: expected an object"},
                          Case{"retos.json", std::string(R"({"count": -1})"), "retos.json: $.count"},
                          Case{"terrain_art.json", std::string(R"({"art": [{"gfx": 9, "type": 1}]})"), "terrain_art.json: $.art[0].gfx: graphic 9"},
                          Case{"occluders.json", std::string("{}"), "occluders.json: $: missing key \"masks\""}}) {
        // A fresh set for each case, so that one case's damage does not carry over into the next.
        auto files = Minimal();
        if (c.content) files[c.file] = *c.content; else files.erase(c.file);
        auto d = DataSet::Load(Source(files));
        ASSERT_FALSE(d.Ok()) << c.file;
        EXPECT_NE(d.ErrorText().find(c.message), std::string::npos) << d.ErrorText();
    }
}

TEST(DataSet, LoadsMapsOfTheLayout) {
    auto files = Minimal();
    auto d = *DataSet::Load(Source(files));
    auto m = DataSet::LoadMap(d.Layout, 1, Source(files));
    ASSERT_TRUE(m.Ok()) << m.ErrorText();
    EXPECT_EQ(m->Name, "Ciudad");
    EXPECT_NE(DataSet::LoadMap(d.Layout, 2, Source(files)).ErrorText().find("map2.map: offset 0: "), std::string::npos);
    // Number 3 is not in the layout, so there is no file name to blame and the message names the
    // map number instead.
    EXPECT_EQ(DataSet::LoadMap(d.Layout, 3, Source(files)).ErrorText(), "mapa 3: no figura en world.json");
    files.erase("map1.map");
    // Source is built again after the erase, because an earlier one would still hold map1.map.
    EXPECT_EQ(DataSet::LoadMap(d.Layout, 1, Source(files)).ErrorText(), "map1.map: falta (lo escribe morvek-pack import-map)");
}

TEST(DataSet, FolderSourceReadsFilesOfADirectory) {
    auto dir = std::filesystem::temp_directory_path() / ("morvek-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sub");
    for (const auto& [name, content] : Minimal()) std::ofstream(dir / name, std::ios::binary) << content;
    auto files = DataSet::Folder(dir.string());
    EXPECT_EQ(files("nope.json").Bytes, std::nullopt);
    EXPECT_EQ(files("nope.json").Problem, "");
    EXPECT_EQ(files("sub").Bytes, std::nullopt);  // a folder is no file, and is said to be something else
    EXPECT_NE(files("sub").Problem, "");
    EXPECT_EQ(files("map2.map").Bytes, "broken");
    // The folder has no optional files such as sounds.json, so this also shows that a missing file
    // on disk leads to the default and not to an error.
    auto d = DataSet::Load(files);
    ASSERT_TRUE(d.Ok()) << d.ErrorText();
    EXPECT_TRUE(DataSet::LoadMap(d->Layout, 1, files).Ok());
    std::filesystem::remove_all(dir);
}
