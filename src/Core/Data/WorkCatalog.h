#pragma once
// The work catalogue (work.json): workbench decor ids, gathering tools and what they gather, recipe
// category names.
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Morvek::Core::Data {

class WorkCatalog {
public:
    static engine::Result<WorkCatalog> Parse(std::string_view json, const std::string& file = "work.json");
    static const WorkCatalog& Empty();
    std::string Write() const;

    std::set<uint16_t> Workbenches;                 // decor ids of workbenches
    std::map<int32_t, uint8_t> Tools;               // object number -> gather kind (1, 2, other)
    std::array<std::set<uint16_t>, 3> Resources;    // decor ids of resource lists 1..3
    std::map<int32_t, std::string> Categories;      // recipe category names by number

    bool IsWorkbench(uint16_t decor) const { return Workbenches.count(decor) != 0; }
    // Gather kind of an object number, 0 = not a gathering tool.
    uint8_t GatherKind(int32_t item) const;
    // Whether a gather of this kind may target a tile with that decor / water: kind 1 takes decor of lists
    // 1 and 2, kind 2 of list 3, any other non-zero kind takes water.
    bool Accepts(uint8_t kind, uint16_t decor, bool water) const;
    // The same test for the gathering tool held (object number; no tool accepts nothing).
    bool Test(int32_t tool, uint16_t decor, bool water) const { return Accepts(GatherKind(tool), decor, water); }
    const std::string* CategoryName(int32_t category) const;

    bool operator==(const WorkCatalog&) const = default;
};

}
