/*
 * Parses the raw input and a spliced copy of a small valid map; an accepted map is queried cell by
 * cell, then must write back to the same bytes or the run traps.
 */
#include "Core/Data/MapRecord.h"
#include "Core/Data/RoofIndex.h"
#include "Splice.h"

#include <span>

using namespace Morvek::Core::Data;

namespace {
std::string Valid() {
    MapRecord m(3, "Bosque", 6, 5);
    m.Layers[3][m.Index(2, 2)] = 900;
    m.Building[m.Index(3, 3)] = 2;
    m.Flags[m.Index(1, 1)] = MapRecord::FlagWater;
    m.Decor = {{2, 2, 600, 1500}};
    m.Particles = {{1, 1, 104}};
    auto b = m.Write();
    return std::string(b.begin(), b.end());
}

void Try(const std::string& bytes) {
    auto r = MapRecord::Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 3);
    if (!r.Ok()) return;
    RoofIndex roofs(*r, 3);
    // Both loops go from 0 to one past the size, so a width of 6 gives x from 0 to 7 and look-ups
    // beyond the edge are tried too.
    for (int32_t y = 0; y <= r->Height + 1; ++y)
        for (int32_t x = 0; x <= r->Width + 1; ++x) {
            roofs.Covers(x, y, 2);
            r->GroundKindAt(x, y);
        }
    auto again = r->Write();
    if (std::string(again.begin(), again.end()) != bytes) __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string valid = Valid();
    Try(std::string(reinterpret_cast<const char*>(data), size));
    Try(Morvek::Fuzz::Splice(valid, data, size));
    return 0;
}
