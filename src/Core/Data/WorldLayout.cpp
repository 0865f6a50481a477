/*
 * Places numbered maps in one shared plane of world tiles and converts between map cells and world
 * tiles. The maps sit in a vector in layout order, with two indexes into it: one by map number,
 * and a grid of square buckets that narrows the search from a world tile. Both indexes hold vector
 * positions, so a change to the maps must update them, as Parse and AddMap do before they finish.
 */
#include "Core/Data/WorldLayout.h"
#include "engine/core/LogExcerpt.h"

#include "Core/Data/DataNames.h"
#include "Core/Data/Json.h"

#include <limits>

namespace Morvek::Core::Data {

namespace {
// Rounds toward minus infinity for a positive b, where plain division would round toward zero and
// merge the buckets on both sides of the origin. With b = 256, -1 and -256 give -1, and -257 gives
// -2.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((b - a - 1) / b); }
// The step through uint32_t keeps a negative bx from spreading its sign bits over the half that
// holds by.
uint64_t BucketKey(int32_t bx, int32_t by) { return uint64_t(uint32_t(bx)) | uint64_t(uint32_t(by)) << 32; }

MapPlace ReadPlace(const Json::Value& v, int64_t minMap) {
    MapPlace p;
    p.Map = uint16_t(v.Int("map", minMap, 65535));
    p.X = int32_t(v.Int("x", 0, 255));
    p.Y = int32_t(v.Int("y", 0, 255));
    return p;
}
}

engine::Result<WorldLayout> WorldLayout::Parse(std::string_view json, const std::string& file) {
    return Json::Read<WorldLayout>(json, file, [](const Json::Value& root) {
        WorldLayout w;
        w._chunkSize = int32_t(root.Int("chunk_size", 1, MaxChunkSize));
        if (auto s = root.Find("start")) w._start = ReadPlace(*s, 0);
        root.Get("maps").ForEachItem([&](size_t, const Json::Value& m) {
            LayoutMap r;
            r.Number = uint16_t(m.Int("number", 1, 65535));
            if (w._byNumber.count(r.Number)) m.Get("number").Fail("map " + std::to_string(r.Number) + " listed twice");
            Json::Value fileV = m.Get("file");
            r.File = fileV.String();
            if (!IsPlainFileName(r.File)) fileV.Fail("not a plain file name: \"" + engine::LogExcerpt(r.File) + "\"");
            r.Name = m.StringOr("name", "");
            r.Design = uint16_t(m.IntOr("design", r.Number, 0, 65535));
            r.Safe = m.BoolOr("safe", false);
            r.Battle = m.BoolOr("battle", false);
            r.OriginX = int32_t(m.Int("x", -MaxCoordinate, MaxCoordinate));
            r.OriginY = int32_t(m.Int("y", -MaxCoordinate, MaxCoordinate));
            // Taken before the push, the size is the position the new map is about to get.
            w._byNumber[r.Number] = w._maps.size();
            w._maps.push_back(std::move(r));
        });
        if (auto water = root.Find("water")) {
            water->ForEachItem([&](size_t, const Json::Value& r) {
                if (r.Size() != 2) r.Fail("expected a range [first, last]");
                GfxRange g;
                r.ForEachItem([&](size_t i, const Json::Value& n) { (i == 0 ? g.First : g.Last) = int32_t(n.Int(1, std::numeric_limits<int32_t>::max())); });
                if (g.First > g.Last) r.Fail("range ends before it starts");
                w._water.push_back(g);
            });
        }
        // Without this the buckets stay empty and WorldToMap finds nothing.
        w.Reindex();
        return w;
    });
}

std::string WorldLayout::Write() const {
    Json::Writer j;
    j.BeginObject().Field("chunk_size", _chunkSize);
    j.Key("start").BeginObject().Field("map", int64_t(_start.Map)).Field("x", _start.X).Field("y", _start.Y).EndObject();
    j.Key("maps").BeginArray();
    for (const auto& m : _maps) {
        j.BeginObject()
            .Field("number", int64_t(m.Number))
            .Field("file", m.File)
            .Field("name", m.Name)
            .Field("design", int64_t(m.Design))
            .Field("safe", m.Safe)
            .Field("battle", m.Battle)
            .Field("x", m.OriginX)
            .Field("y", m.OriginY)
            .EndObject();
    }
    j.EndArray().Key("water").BeginArray();
    for (const auto& g : _water) j.BeginArray().Int(g.First).Int(g.Last).EndArray();
    j.EndArray().EndObject();
    return j.Take();
}

bool WorldLayout::IsWaterGround(int32_t layer1) const {
    for (const auto& g : _water)
        if (layer1 >= g.First && layer1 <= g.Last) return true;
    return false;
}

// A known number is replaced in place, so the map keeps its rank where maps overlap. The buckets
// are rebuilt in either case, because a replaced map may have a new origin.
void WorldLayout::AddMap(LayoutMap map) {
    auto it = _byNumber.find(map.Number);
    if (it != _byNumber.end()) {
        _maps[it->second] = std::move(map);
    } else {
        _byNumber[map.Number] = _maps.size();
        _maps.push_back(std::move(map));
    }
    Reindex();
}

// Maps are added by rising position, which gives each bucket the layout order that WorldToMap
// relies on for its first match.
void WorldLayout::Reindex() {
    _buckets.clear();
    for (size_t i = 0; i < _maps.size(); ++i) {
        const auto& m = _maps[i];
        // A map spans at most MaxMapSize cells, so it touches at most 2 x 2 buckets.
        int32_t bx0 = FloorDiv(m.OriginX, Bucket), by0 = FloorDiv(m.OriginY, Bucket);
        // The - 1 makes the last tile inclusive: origin 1 ends at 255 and stays in bucket 0, while
        // origin 200 ends at 454 and reaches bucket 1.
        int32_t bx1 = FloorDiv(m.OriginX + MaxMapSize - 1, Bucket), by1 = FloorDiv(m.OriginY + MaxMapSize - 1, Bucket);
        for (int32_t by = by0; by <= by1; ++by)
            for (int32_t bx = bx0; bx <= bx1; ++bx) _buckets[BucketKey(bx, by)].push_back(i);
    }
}

// The pointer leads into the vector of maps, so a later AddMap can leave it dangling.
const LayoutMap* WorldLayout::Map(uint16_t number) const {
    auto it = _byNumber.find(number);
    return it == _byNumber.end() ? nullptr : &_maps[it->second];
}

uint16_t WorldLayout::DesignOf(uint16_t number) const {
    const LayoutMap* m = Map(number);
    return m ? m->Design : number;
}

WorldTile WorldLayout::MapToWorld(uint16_t map, int32_t x, int32_t y) const {
    const LayoutMap* m = Map(map);
    int32_t ox = m ? m->OriginX : 0, oy = m ? m->OriginY : 0;
    return {ox + x - 1, oy + y - 1};
}

std::optional<MapPlace> WorldLayout::WorldToMap(int32_t wx, int32_t wy, const SizeLookup& sizes) const {
    auto it = _buckets.find(BucketKey(FloorDiv(wx, Bucket), FloorDiv(wy, Bucket)));
    if (it == _buckets.end()) return std::nullopt;
    for (size_t i : it->second) {
        const auto& m = _maps[i];
        int32_t w = AssumedMapSize, h = AssumedMapSize;
        if (sizes) {
            if (auto s = sizes(m.Number)) {
                // Reindex registers a map for MaxMapSize cells only, so a larger size is cut to
                // match.
                w = std::min(s->Width, MaxMapSize);
                h = std::min(s->Height, MaxMapSize);
            }
        }
        // Reverses MapToWorld: with origin 200, world tile 210 is cell 11. The bucket only says
        // that a map may be near, so the cell still has to pass the bounds test.
        int32_t x = wx - m.OriginX + 1, y = wy - m.OriginY + 1;
        if (x >= 1 && y >= 1 && x <= w && y <= h) return MapPlace{m.Number, x, y};
    }
    return std::nullopt;
}

}
