/*
 * Loads the world-map atlas from JSON, writes it back, and answers questions about it in sheet
 * pixels, map tiles and names. Each sheet is a grid of equal cells with at most one map in a cell,
 * and the pixel size of a cell is shared by all sheets. Pixel queries go from a point to a grid
 * cell, then to the map there and a tile within it; TilePoint goes the other way, and Toward
 * subtracts two of its results. FindHits works on the map entries and creature records alone,
 * without the sheets.
 */
#include "Core/Data/WorldMapAtlas.h"
#include "engine/core/LogExcerpt.h"

#include "Core/Data/DataNames.h"
#include "Core/Data/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Morvek::Core::Data {

namespace {
constexpr int64_t MaxI32 = std::numeric_limits<int32_t>::max();

AtlasSheet ReadSheet(const Json::Value& v, bool dungeon) {
    AtlasSheet s;
    s.SheetTitle = v.StringOr("title", "");
    Json::Value imageV = v.Get("image");
    s.ImagePath = imageV.String();
    if (!IsPlainAssetPath(s.ImagePath)) imageV.Fail("not a plain asset path: \"" + engine::LogExcerpt(s.ImagePath) + "\"");
    s.GridColumns = int32_t(v.Int("columns", 1, 256));
    s.GridRows = int32_t(v.Int("rows", 1, 256));
    s.IsDungeon = dungeon ? 1 : 0;
    // MapAt answers a single map for a grid cell, so a second map in the same cell could never be
    // picked.
    std::set<std::pair<int32_t, int32_t>> taken;
    v.Get("cells").ForEachItem([&](size_t, const Json::Value& c) {
        uint16_t map = uint16_t(c.Int("map", 1, 65535));
        // The bounds come from the grid size, which therefore has to be read before the cells:
        // with 16 columns, the last valid column is 15.
        AtlasCell cell{int32_t(c.Int("column", 0, s.GridColumns - 1)), int32_t(c.Int("row", 0, s.GridRows - 1))};
        if (!taken.insert({cell.Column, cell.Row}).second) c.Fail("grid cell taken by another map");
        if (!s.Cells.emplace(map, cell).second) c.Fail("map " + std::to_string(map) + " placed twice on the sheet");
    });
    if (auto e = v.Find("entrances")) e->ForEachItem([&](size_t, const Json::Value& m) { s.Entrances.push_back(uint16_t(m.Int(1, 65535))); });
    return s;
}

// IsDungeon is not written, because Parse sets it again from the section in which the sheet
// stands.
void WriteSheet(Json::Writer& j, const AtlasSheet& s) {
    j.BeginObject().Field("title", s.SheetTitle).Field("image", s.ImagePath).Field("columns", s.GridColumns).Field("rows", s.GridRows);
    j.Key("cells").BeginArray();
    for (const auto& [map, c] : s.Cells) j.BeginObject().Field("map", int64_t(map)).Field("column", c.Column).Field("row", c.Row).EndObject();
    j.EndArray().IntArray("entrances", s.Entrances).EndObject();
}

// Lower case for matching: ASCII and the Spanish accented capitals.
std::string Fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, since a plain char may be signed and would then never equal 0xC3.
        unsigned char c = uint8_t(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out += char(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            // In UTF-8 these letters are 0xC3 and a second byte, with the small letter 0x20 above
            // the capital: É is C3 89, é is C3 A9. The byte 0x97 is the multiplication sign, which
            // has no small form.
            unsigned char d = uint8_t(text[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) d = uint8_t(d + 0x20);  // À..Þ -> à..þ
            out += char(c);
            out += char(d);
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Cuts spaces and tabs only. The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}

// The order of the steps matters: the maps come last because they look up creatures in NpcRecords
// and search the dungeon sheets. It does not bind the file, since sections are found by name, and
// Write indeed puts the maps before the creatures.
engine::Result<WorldMapAtlas> WorldMapAtlas::Parse(std::string_view json, const std::string& file) {
    return Json::Read<WorldMapAtlas>(json, file, [](const Json::Value& root) {
        WorldMapAtlas a;
        a.CellPixelWidth = int32_t(root.Int("cell_width", 1, 4096));
        a.CellPixelHeight = int32_t(root.Int("cell_height", 1, 4096));
        a.SurfaceSheet = ReadSheet(root.Get("surface"), false);
        if (auto d = root.Find("dungeons")) d->ForEachItem([&](size_t, const Json::Value& s) { a.DungeonSheets.push_back(ReadSheet(s, true)); });
        if (auto npcs = root.Find("npcs")) {
            npcs->ForEachItem([&](size_t, const Json::Value& v) {
                Json::Value idV = v.Get("id");
                int32_t id = int32_t(idV.Int(0, MaxI32));
                AtlasNpc n;
                n.Name = v.Get("name").String();
                // Null counts as no picture, which is the form Write uses for a creature without
                // one.
                if (auto p = v.Find("picture"); p && !p->IsNull()) {
                    std::string path = p->String();
                    if (!IsPlainAssetPath(path)) p->Fail("not a plain asset path: \"" + engine::LogExcerpt(path) + "\"");
                    n.Picture = path;
                }
                n.Body = int32_t(v.IntOr("body", 0, 0, MaxI32));
                n.Head = int32_t(v.IntOr("head", 0, 0, MaxI32));
                n.HitPoints = int32_t(v.IntOr("hp", 0, 0, MaxI32));
                n.MinHit = int32_t(v.IntOr("min_hit", 0, 0, MaxI32));
                n.MaxHit = int32_t(v.IntOr("max_hit", 0, 0, MaxI32));
                n.Experience = int32_t(v.IntOr("exp", 0, 0, MaxI32));
                n.Gold = int32_t(v.IntOr("gold", 0, 0, MaxI32));
                n.Hostile = v.BoolOr("hostile", false);
                if (!a.NpcRecords.emplace(id, std::move(n)).second) idV.Fail("creature " + std::to_string(id) + " listed twice");
            });
        }
        if (auto maps = root.Find("maps")) {
            maps->ForEachItem([&](size_t, const Json::Value& v) {
                Json::Value mapV = v.Get("map");
                uint16_t map = uint16_t(mapV.Int(1, 65535));
                AtlasMap m;
                m.Title = v.StringOr("title", "");
                m.Subtitle = v.StringOr("subtitle", "");
                if (auto cs = v.Find("creatures")) {
                    cs->ForEachItem([&](size_t, const Json::Value& pair) {
                        if (pair.Size() != 2) pair.Fail("expected [creature, count]");
                        AtlasCreatureCount c;
                        pair.ForEachItem([&](size_t i, const Json::Value& n) { (i == 0 ? c.Creature : c.Count) = int32_t(n.Int(0, MaxI32)); });
                        if (!a.NpcRecords.count(c.Creature)) pair.Fail("unknown creature " + std::to_string(c.Creature));
                        m.Creatures.push_back(c);
                    });
                }
                // Derived from the sheets rather than read, so the flag is not a field of the
                // file.
                for (const auto& s : a.DungeonSheets)
                    if (s.Cells.count(map)) m.Dungeon = true;
                if (!a.MapEntries.emplace(map, std::move(m)).second) mapV.Fail("map " + std::to_string(map) + " listed twice");
            });
        }
        return a;
    });
}

std::string WorldMapAtlas::Write() const {
    Json::Writer j;
    j.BeginObject().Field("cell_width", CellPixelWidth).Field("cell_height", CellPixelHeight);
    j.Key("surface");
    WriteSheet(j, SurfaceSheet);
    j.Key("dungeons").BeginArray();
    for (const auto& s : DungeonSheets) WriteSheet(j, s);
    j.EndArray().Key("maps").BeginArray();
    for (const auto& [map, m] : MapEntries) {
        j.BeginObject().Field("map", int64_t(map)).Field("title", m.Title).Field("subtitle", m.Subtitle).Key("creatures").BeginArray();
        for (const auto& c : m.Creatures) j.BeginArray().Int(c.Creature).Int(c.Count).EndArray();
        j.EndArray().EndObject();
    }
    j.EndArray().Key("npcs").BeginArray();
    for (const auto& [id, n] : NpcRecords) {
        j.BeginObject().Field("id", id).Field("name", n.Name);
        if (n.Picture) j.Field("picture", *n.Picture); else j.Key("picture").Null();
        j.Field("body", n.Body).Field("head", n.Head).Field("hp", n.HitPoints).Field("min_hit", n.MinHit).Field("max_hit", n.MaxHit);
        j.Field("exp", n.Experience).Field("gold", n.Gold).Field("hostile", n.Hostile).EndObject();
    }
    j.EndArray().EndObject();
    return j.Take();
}

// The surface is searched first, then the dungeons in order. Only repeats within one sheet are
// refused on reading, so a map placed on several sheets resolves to the first of them.
const AtlasSheet* WorldMapAtlas::SheetOf(uint16_t map) const {
    if (SurfaceSheet.Cells.count(map)) return &SurfaceSheet;
    for (const auto& s : DungeonSheets)
        if (s.Cells.count(map)) return &s;
    return nullptr;
}

SheetPoint WorldMapAtlas::SheetPixelSize(const AtlasSheet& sheet) const {
    return {sheet.GridColumns * CellPixelWidth, sheet.GridRows * CellPixelHeight};
}

// Gives the top left pixel of the map's cell: column 3 with cells 64 pixels wide starts at x =
// 192.
std::optional<SheetPoint> WorldMapAtlas::CellOrigin(const AtlasSheet& sheet, uint16_t map) const {
    auto it = sheet.Cells.find(map);
    if (it == sheet.Cells.end()) return std::nullopt;
    return SheetPoint{it->second.Column * CellPixelWidth, it->second.Row * CellPixelHeight};
}

uint16_t WorldMapAtlas::MapAt(const AtlasSheet& sheet, double px, double py) const {
    // A default-built atlas has cell sizes of 0, which must not reach the divisions below.
    if (CellPixelWidth <= 0 || CellPixelHeight <= 0 || !std::isfinite(px) || !std::isfinite(py)) return 0;
    // Floor sends -0.5 to -1, which is refused, where a cast would make it column 0. The values
    // stay double until the range test, as a huge one would not fit an int32_t.
    double col = std::floor(px / CellPixelWidth), row = std::floor(py / CellPixelHeight);
    if (col < 0 || row < 0 || col >= sheet.GridColumns || row >= sheet.GridRows) return 0;
    for (const auto& [map, c] : sheet.Cells)
        if (c.Column == int32_t(col) && c.Row == int32_t(row)) return map;
    // 0 can stand for no map because Parse accepts map numbers from 1 up.
    return 0;
}

std::optional<AtlasTile> WorldMapAtlas::TileAt(const AtlasSheet& sheet, double px, double py) const {
    uint16_t map = MapAt(sheet, px, py);
    if (map == 0) return std::nullopt;
    // MapAt took the number from this same sheet's cells, so CellOrigin has a value here.
    SheetPoint o = *CellOrigin(sheet, map);
    auto tile = [](double offset, int32_t cell) {
        // Scales the offset within the cell to tiles counted from 1: pixel 32 of 64 gives 32 * 100
        // / 64 = 50, hence tile 51. The clamp catches a rounding up to 101 at the far edge.
        int32_t t = int32_t(std::floor(offset * MapCells / cell)) + 1;
        return std::clamp(t, 1, MapCells);
    };
    return AtlasTile{map, tile(px - o.X, CellPixelWidth), tile(py - o.Y, CellPixelHeight)};
}

std::optional<SheetPoint> WorldMapAtlas::TilePoint(const AtlasSheet& sheet, uint16_t map, int32_t x, int32_t y) const {
    auto o = CellOrigin(sheet, map);
    if (!o) return std::nullopt;
    // The - 0.5 aims at the middle of the tile: tile 51 in a 64 pixel cell gives 50.5 * 64 / 100 =
    // 32.32, so pixel 32. Where a cell has fewer pixels than tiles, the way back through TileAt
    // can be off: tile 50 gives pixel 31, which reads as tile 49.
    auto at = [](int32_t t, int32_t cell) { return int32_t(std::floor((double(t) - 0.5) * cell / MapCells)); };
    return SheetPoint{o->X + at(x, CellPixelWidth), o->Y + at(y, CellPixelHeight)};
}

std::optional<SheetPoint> WorldMapAtlas::Toward(uint16_t fromMap, int32_t fromX, int32_t fromY, uint16_t toMap, int32_t toX,
                                                int32_t toY) const {
    // Only the first sheet that holds fromMap is tried. On it, the same tile two columns to the
    // right, with cells 64 pixels wide, gives an X of 128.
    const AtlasSheet* sheet = SheetOf(fromMap);
    if (!sheet || !sheet->Cells.count(toMap)) return std::nullopt;
    auto a = TilePoint(*sheet, fromMap, fromX, fromY);
    auto b = TilePoint(*sheet, toMap, toX, toY);
    if (!a || !b) return std::nullopt;
    return SheetPoint{b->X - a->X, b->Y - a->Y};
}

std::vector<AtlasHit> WorldMapAtlas::FindHits(std::string_view text, size_t limit, const std::function<bool(uint16_t)>& open) const {
    std::vector<AtlasHit> hits;
    std::string needle = Fold(Trim(text));
    // An empty needle is found in every string, so a blank search would otherwise list everything.
    if (needle.empty() || limit == 0) return hits;
    // Without a predicate all maps count as open, and the second pass adds nothing.
    auto isOpen = [&](uint16_t map) { return !open || open(map); };
    // Open maps first, then those not yet enabled (the window shows them faded); in each, map names before
    // creatures. A creature hit's label is its map: the window names the creature beside it.
    for (const bool wantOpen : {true, false}) {
        for (const auto& [map, m] : MapEntries) {
            // The limit spans both passes and both loops, so early hits can crowd out the later
            // groups.
            if (hits.size() >= limit) return hits;
            if (isOpen(map) == wantOpen && Fold(m.Title).find(needle) != std::string::npos)
                hits.push_back(AtlasHit{m.Title, std::nullopt, map});
        }
        for (const auto& [map, m] : MapEntries) {
            if (isOpen(map) != wantOpen) continue;
            // One hit for each matching creature of each map: a creature that lives on three maps
            // appears three times.
            for (const auto& c : m.Creatures) {
                if (hits.size() >= limit) return hits;
                auto npc = NpcRecords.find(c.Creature);
                if (npc == NpcRecords.end() || Fold(npc->second.Name).find(needle) == std::string::npos) continue;
                hits.push_back(AtlasHit{m.Title, npc->second.Name, map});
            }
        }
    }
    return hits;
}

}
