/*
 * Holds map exits in file order, with an index from each origin map to the positions of its exits.
 * Parse adds them one at a time, Query and At scan only the exits of the asked map, and Write goes
 * through the plain list so order survives a round trip.
 */
#include "Core/Data/ExitIndex.h"

#include "Core/Data/Json.h"

#include <algorithm>
#include <cstdlib>

namespace Morvek::Core::Data {

namespace {
MapPlace ReadCell(const Json::Value& v) {
    return MapPlace{uint16_t(v.Int("map", 1, 65535)), int32_t(v.Int("x", 1, 255)), int32_t(v.Int("y", 1, 255))};
}
void WritePlace(Json::Writer& j, const char* key, const MapPlace& p) {
    j.Key(key).BeginObject().Field("map", int64_t(p.Map)).Field("x", p.X).Field("y", p.Y).EndObject();
}
}

engine::Result<ExitIndex> ExitIndex::Parse(std::string_view json, const std::string& file) {
    return Json::Read<ExitIndex>(json, file, [](const Json::Value& root) {
        ExitIndex x;
        root.Get("exits").ForEachItem([&](size_t, const Json::Value& v) { x.Add(ExitRecord{ReadCell(v.Get("from")), ReadCell(v.Get("to"))}); });
        return x;
    });
}

const ExitIndex& ExitIndex::Empty() {
    static const ExitIndex empty;
    return empty;
}

std::string ExitIndex::Write() const {
    Json::Writer j;
    j.BeginObject().Key("exits").BeginArray();
    for (const auto& e : _exits) {
        j.BeginObject();
        WritePlace(j, "from", e.From);
        WritePlace(j, "to", e.To);
        j.EndObject();
    }
    j.EndArray().EndObject();
    return j.Take();
}

void ExitIndex::Add(ExitRecord exit) {
    // Must come before the push below: the list's current size is the position the new exit will
    // take. Positions stay valid when the list grows, which pointers would not.
    _byMap[exit.From.Map].push_back(_exits.size());
    _exits.push_back(exit);
}

std::vector<MapPlace> ExitIndex::Query(MapPlace place, int32_t radius) const {
    std::vector<MapPlace> out;
    auto it = _byMap.find(place.Map);
    if (it == _byMap.end()) return out;
    for (size_t i : it->second) {
        const ExitRecord& e = _exits[i];
        // Both axes must be within the radius. With radius 7 and a place at x 10, an exit at x 17
        // counts and one at x 18 does not.
        if (std::abs(e.From.X - place.X) > radius || std::abs(e.From.Y - place.Y) > radius) continue;
        // Several cells often lead to one place, so a destination already found is skipped.
        if (std::find(out.begin(), out.end(), e.To) == out.end()) out.push_back(e.To);
    }
    return out;
}

// When two exits share a cell, the one added first wins. The pointer goes into the list, so a
// later Add may invalidate it.
const MapPlace* ExitIndex::At(MapPlace place) const {
    auto it = _byMap.find(place.Map);
    if (it == _byMap.end()) return nullptr;
    for (size_t i : it->second)
        if (_exits[i].From == place) return &_exits[i].To;
    return nullptr;
}

}
