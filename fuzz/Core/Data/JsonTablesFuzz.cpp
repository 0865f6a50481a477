/*
 * Runs one JSON table reader per input. The first byte picks a row of Tables, and the remaining
 * bytes go to that row's function twice: as they are, then spliced into the row's valid sample.
 * Rows that use RoundTrip trap when an accepted table does not survive being written and parsed
 * again, while the terrain and skin rows only have to get through reading.
 */
#include "Core/Data/Balance.h"
#include "Core/Data/BattleConfig.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/ClassIcons.h"
#include "Core/Data/DoorTable.h"
#include "Core/Data/ExitIndex.h"
#include "Core/Data/MusicPlan.h"
#include "Core/Data/ParticleDefs.h"
#include "Core/Data/OccluderMasks.h"
#include "Core/Data/SoundTable.h"
#include "Core/Data/TerrainArt.h"
#include "Core/Data/UiSkin.h"
#include "Core/Data/WorkCatalog.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Data/WorldMapAtlas.h"
#include "Splice.h"

using namespace Morvek::Core::Data;

namespace {

// Terrain art is parsed against a graphics table, so one is built on first use and shared by later
// runs. Numbers 1 to 8 include every graphic the terrain sample names, and the even ones carry
// -3001, the same value as its "page" entry.
const GfxTable& Gfx() {
    static const GfxTable gfx = [] {
        GfxTable t;
        for (int32_t g = 1; g <= 8; ++g) t.Set(g, GfxRecord{{}, g % 2 ? 1 : -3001, 0, 0, 64, 96, 0});
        return t;
    }();
    return gfx;
}

// A parsed table must write text that parses back to an equal table.
template <class T>
void RoundTrip(const engine::Result<T>& r) {
    // Rejected input is a normal outcome. For accepted input the tables are compared, not the
    // texts, because the input's spacing or key order may differ from what Write produces.
    if (!r.Ok()) return;
    auto back = T::Parse(r->Write());
    if (!back.Ok() || !(*back == *r)) __builtin_trap();
}

// Pairs a valid sample with the function that reads that kind of text. `run` is a plain function
// pointer, so the lambdas below cannot capture anything.
struct Table {
    const char* valid;
    void (*run)(const std::string&);
};

const Table Tables[] = {
    {R"({"chunk_size": 32, "start": {"map": 1, "x": 5, "y": 5}, "maps": [{"number": 1, "file": "m.map", "x": 0, "y": 0}]})",
     [](const std::string& s) {
         auto r = WorldLayout::Parse(s);
         if (r.Ok()) r->WorldToMap(3, 3);
         RoundTrip(r);
     }},
    {R"({"bodies": [{"id": 1, "walk": [1, 2, 3, 4]}], "heads": [{"id": 1, "gfx": [1, 2, 3, 4]}], "effects": [{"id": 2, "gfx": 3}], "creatures": [{"id": 1, "body": 1}]})",
     [](const std::string& s) { RoundTrip(CharTables::Parse(s)); }},
    {R"({"sounds": [{"key": "a", "file": "a.wav", "number": 2}], "emitters": [{"gfx": 1, "key": "a"}], "steps": ["a"]})",
     [](const std::string& s) { RoundTrip(SoundTable::Parse(s)); }},
    {R"({"base_attribute": 18, "classes": [{"id": 1, "name": "M", "key": "m", "life_per_level": 1.5, "energy_per_level": 1, "modifiers": [1,1,1,1,1,1,1,1]}], "races": [{"id": 1, "name": "H", "key": "h", "modifiers": [0,0,0,0,0], "heads": {"1": [1]}}]})",
     [](const std::string& s) { RoundTrip(Balance::Parse(s)); }},
    {R"({"icons": [{"class": 1, "gfx": 2, "caption": "x"}]})", [](const std::string& s) { RoundTrip(ClassIcons::Parse(s)); }},
    {R"({"exits": [{"from": {"map": 1, "x": 1, "y": 1}, "to": {"map": 2, "x": 3, "y": 4}}]})", [](const std::string& s) { RoundTrip(ExitIndex::Parse(s)); }},
    {R"({"doors": [{"map": 1, "x": 1, "y": 1, "gfx": 5}]})", [](const std::string& s) { RoundTrip(DoorTable::Parse(s)); }},
    {R"({"workbenches": [1], "tools": [{"item": 1, "kind": 1}], "resources": [[1], [2], [3]], "categories": {"1": "a"}})",
     [](const std::string& s) { RoundTrip(WorkCatalog::Parse(s)); }},
    {R"({"count": 1, "arenas": [{"map": 1, "team_size": 1, "red": [[1, 1]], "blue": [[2, 2]], "title": [1.5, 2]}], "hall": {"map": 2, "free_arena": [1, 1, 2, 2], "cubicles": [{"players": 1, "rect": [1, 1, 1, 1]}], "duel_rooms": [3]}})",
     [](const std::string& s) { RoundTrip(BattleConfig::Parse(s)); }},
    {R"({"cell_width": 10, "cell_height": 10, "surface": {"image": "a.png", "columns": 2, "rows": 1, "cells": [{"map": 1, "column": 1, "row": 0}]}, "maps": [{"map": 1, "title": "A", "creatures": [[1, 2]]}], "npcs": [{"id": 1, "name": "Lobo"}]})",
     [](const std::string& s) {
         auto r = WorldMapAtlas::Parse(s);
         if (r.Ok()) {
             // Both look-ups suit the sample: "lo" begins the name "Lobo" apart from case, and
             // with cells 10 by 10 the point (15, 5) falls in column 1, row 0, the one cell
             // listed.
             r->FindHits("lo", 5, {});
             r->TileAt(r->SurfaceSheet, 15, 5);
         }
         RoundTrip(r);
     }},
    {R"({"cells": [{"map": 1, "x": 1, "y": 1, "gfx": 2}], "remaps": [{"map": 1, "from": 3, "to": 4}], "art": [{"gfx": 5, "type": 1}], "pages": [{"page": -3001, "type": 3}]})",
     [](const std::string& s) { (void)TerrainArt::Parse(s, Gfx()); }},
    {R"({"masks": [{"gfx": 1, "columns": 2, "rows": 2, "solid": "1001"}]})", [](const std::string& s) { RoundTrip(OccluderMasks::Parse(s)); }},
    {R"({"login": 6, "tracks": [1, 2]})", [](const std::string& s) { RoundTrip(MusicPlan::Parse(s)); }},
    {R"({"definitions": [{"id": 104, "gfx": [1, 2], "additive": true, "tint": [1, 2, 3], "rate": 2.5, "max": 4, "life_ms": [1, 2], "spin": [-1, 1]}]})",
     [](const std::string& s) { RoundTrip(ParticleDefs::Parse(s)); }},
    {R"({"assets": {"panel": {"file": "panel.png", "margin": [4, 4, 4, 4], "content": [6, 6, 6, 6], "tile": true}, "bar": {"file": "bar.png", "margin": [2, 0, 2, 0]}}})",
     [](const std::string& s) {
         // A new map for each call keeps entries of one input from reaching the next.
         SkinMap skin;
         (void)ReadSkin(s, skin);
     }},
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // With 15 rows, a first byte of 17 gives 17 % 15 = 2, the sound table.
    const Table& t = Tables[data[0] % (sizeof Tables / sizeof Tables[0])];
    t.run(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // Splice takes its offset from the two bytes after the selector, so an input shorter than
    // three bytes runs the sample unchanged.
    t.run(Morvek::Fuzz::Splice(t.valid, data + 1, size - 1));
    return 0;
}
