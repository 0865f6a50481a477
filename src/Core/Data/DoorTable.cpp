/*
 * Keeps one door graphic per map cell in an ordered map whose key packs map, x and y into 32 bits.
 * Parse fills it through Set, DoorAt looks cells up, and Write unpacks the keys again.
 */
#include "Core/Data/DoorTable.h"

#include "Core/Data/Json.h"

#include <limits>

namespace Morvek::Core::Data {

engine::Result<DoorTable> DoorTable::Parse(std::string_view json, const std::string& file) {
    return Json::Read<DoorTable>(json, file, [](const Json::Value& root) {
        DoorTable d;
        root.Get("doors").ForEachItem([&](size_t, const Json::Value& v) {
            // The ranges match the key's bit fields, so distinct cells get distinct keys. A cell
            // listed twice keeps the last graphic.
            d.Set(uint16_t(v.Int("map", 1, 65535)), uint8_t(v.Int("x", 1, 255)), uint8_t(v.Int("y", 1, 255)),
                  int32_t(v.Int("gfx", 1, std::numeric_limits<int32_t>::max())));
        });
        return d;
    });
}

const DoorTable& DoorTable::Empty() {
    static const DoorTable empty;
    return empty;
}

std::string DoorTable::Write() const {
    Json::Writer j;
    j.BeginObject().Key("doors").BeginArray();
    // Map 1, x 2, y 3 is stored as 0x03020001. Entries therefore come out ordered by y, then x,
    // then map.
    for (const auto& [key, gfx] : _doors)
        j.BeginObject().Field("map", int64_t(key & 0xffff)).Field("x", int64_t(key >> 16 & 0xff)).Field("y", int64_t(key >> 24)).Field("gfx", gfx).EndObject();
    j.EndArray().EndObject();
    return j.Take();
}

void DoorTable::Set(uint16_t map, uint8_t x, uint8_t y, int32_t gfx) { _doors[Key(map, x, y)] = gfx; }

int32_t DoorTable::DoorAt(uint16_t map, int32_t x, int32_t y) const {
    // Key keeps only the low 8 bits, so without this test x 257 would find the door at x 1.
    if (x < 1 || x > 255 || y < 1 || y > 255) return 0;
    auto it = _doors.find(Key(map, x, y));
    return it == _doors.end() ? 0 : it->second;
}

}
