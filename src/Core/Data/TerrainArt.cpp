/*
 * Keeps three look-up tables: a graphic for a single map cell, a replacement graphic for a value
 * on a map, and an art type for a graphic. Parse fills them from JSON and checks the replacement
 * graphics against the graphics table. Look-ups that find nothing return the value they were
 * given, or art type 0. Page entries are spread over their graphics while parsing, so Write lists
 * them as single art entries.
 */
#include "Core/Data/TerrainArt.h"

#include "Core/Data/Json.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Morvek::Core::Data {

namespace {
constexpr int64_t MaxGfx = std::numeric_limits<int32_t>::max();

// One graphic without a record fails the whole file, because nothing in this parser catches the
// failure per entry.
int32_t KnownGfx(const Json::Value& v, const GfxTable& gfx) {
    int32_t g = int32_t(v.Int(1, MaxGfx));
    if (!gfx.Get(g)) v.Fail("graphic " + std::to_string(g) + " has no record in the graphics table");
    return g;
}
}

engine::Result<TerrainArt> TerrainArt::Parse(std::string_view json, const GfxTable& gfx, const std::string& file) {
    return Json::Read<TerrainArt>(json, file, [&](const Json::Value& root) {
        TerrainArt t;
        if (auto cells = root.Find("cells")) {
            cells->ForEachItem([&](size_t, const Json::Value& v) {
                // The limits match the key's fields, 16 bits for the map and 8 each for x and y,
                // so no two cells share a key. A repeated cell takes the later graphic.
                t.SetCell(uint16_t(v.Int("map", 1, 65535)), uint8_t(v.Int("x", 1, 255)), uint8_t(v.Int("y", 1, 255)), KnownGfx(v.Get("gfx"), gfx));
            });
        }
        if (auto remaps = root.Find("remaps")) {
            remaps->ForEachItem([&](size_t, const Json::Value& v) {
                // Only the target must have a record; the value being replaced may be one the
                // graphics table does not know.
                t.SetMapRemap(uint16_t(v.Int("map", 1, 65535)), int32_t(v.Int("from", 1, MaxGfx)), KnownGfx(v.Get("to"), gfx));
            });
        }
        // Pages first, so that an entry for a single graphic wins over its page's.
        if (auto pages = root.Find("pages")) {
            std::unordered_map<int32_t, int> byPage;
            pages->ForEachItem([&](size_t, const Json::Value& v) {
                int32_t page = int32_t(v.Int("page", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
                if (page == 0) v.Get("page").Fail("page 0 holds no image");
                byPage[page] = int(v.Int("type", 1, MaxArtType));
            });
            // Goes through the slots once and gives each graphic its page's type. If page 7 has
            // type 2 and graphic 120 lies on it, 120 gets 2, and a later art entry can still
            // overwrite that with 3.
            for (int32_t g = 0; g < gfx.Slots(); ++g) {
                const GfxRecord* r = gfx.Get(g);
                if (!r) continue;
                auto it = byPage.find(r->Page);
                if (it != byPage.end()) t._art[g] = it->second;
            }
        }
        if (auto art = root.Find("art")) {
            art->ForEachItem([&](size_t, const Json::Value& v) { t.SetArtType(KnownGfx(v.Get("gfx"), gfx), int(v.Int("type", 1, MaxArtType))); });
        }
        return t;
    });
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const TerrainArt& TerrainArt::Empty() {
    static const TerrainArt empty;
    return empty;
}

std::string TerrainArt::Write() const {
    Json::Writer j;
    j.BeginObject().Key("cells").BeginArray();
    std::vector<uint32_t> cells;
    for (const auto& [k, _] : _cells) cells.push_back(k);
    std::sort(cells.begin(), cells.end());
    // Unpacks CellKey: map 5, x 10, y 3 is stored as 0x030A0005. As y sits in the top bits, the
    // cells are sorted by y, then x, then map.
    for (uint32_t k : cells)
        j.BeginObject().Field("map", int64_t(k & 0xffff)).Field("x", int64_t(k >> 16 & 0xff)).Field("y", int64_t(k >> 24)).Field("gfx", _cells.at(k)).EndObject();
    j.EndArray().Key("remaps").BeginArray();
    std::vector<uint64_t> remaps;
    for (const auto& [k, _] : _remaps) remaps.push_back(k);
    std::sort(remaps.begin(), remaps.end());
    // The map is in the upper 32 bits, so it sorts first. The lower half goes back through
    // uint32_t to int32_t to restore the sign of the value.
    for (uint64_t k : remaps)
        j.BeginObject().Field("map", int64_t(k >> 32)).Field("from", int64_t(int32_t(uint32_t(k)))).Field("to", _remaps.at(k)).EndObject();
    j.EndArray().Key("art").BeginArray();
    std::vector<int32_t> art;
    for (const auto& [g, _] : _art) art.push_back(g);
    std::sort(art.begin(), art.end());
    for (int32_t g : art) j.BeginObject().Field("gfx", g).Field("type", _art.at(g)).EndObject();
    j.EndArray().EndObject();
    return j.Take();
}

// CellKey keeps only the low 8 bits of x and y, so without this test x = 257 would find the remap
// of x = 1.
int32_t TerrainArt::RemapLayer1(uint16_t map, int32_t x, int32_t y, int32_t value) const {
    if (_cells.empty() || x < 1 || x > 255 || y < 1 || y > 255) return value;
    auto it = _cells.find(CellKey(map, x, y));
    return it == _cells.end() ? value : it->second;
}

// 0 stays 0, even if a remap from 0 was set in code.
int32_t TerrainArt::RemapLayer(uint16_t map, int32_t value) const {
    if (_remaps.empty() || value == 0) return value;
    auto it = _remaps.find(RemapKey(map, value));
    return it == _remaps.end() ? value : it->second;
}

int TerrainArt::ArtType(int32_t gfx) const {
    if (_art.empty()) return 0;
    auto it = _art.find(gfx);
    return it == _art.end() ? 0 : it->second;
}

// The setters overwrite an earlier entry and check nothing against the graphics table; Parse does
// that before calling them.
void TerrainArt::SetCell(uint16_t map, uint8_t x, uint8_t y, int32_t gfx) { _cells[CellKey(map, x, y)] = gfx; }
void TerrainArt::SetMapRemap(uint16_t map, int32_t from, int32_t to) { _remaps[RemapKey(map, from)] = to; }
void TerrainArt::SetArtType(int32_t gfx, int type) { _art[gfx] = type; }

}
