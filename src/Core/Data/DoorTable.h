#pragma once
// Static doors (doors.json): the door graphic drawn at a map cell in the dioramas.
#include "engine/core/Result.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Morvek::Core::Data {

class DoorTable {
public:
    static engine::Result<DoorTable> Parse(std::string_view json, const std::string& file = "doors.json");
    static const DoorTable& Empty();
    std::string Write() const;

    void Set(uint16_t map, uint8_t x, uint8_t y, int32_t gfx);
    // Door graphic at a map cell, 0 = none.
    int32_t DoorAt(uint16_t map, int32_t x, int32_t y) const;
    size_t Count() const { return _doors.size(); }
    bool operator==(const DoorTable&) const = default;

private:
    static uint32_t Key(uint16_t map, int32_t x, int32_t y) { return uint32_t(map) | uint32_t(x & 0xff) << 16 | uint32_t(y & 0xff) << 24; }
    std::map<uint32_t, int32_t> _doors;
};

}
