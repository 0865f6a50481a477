/*
 * Feeds GfxTable::Parse the raw input and then the input spliced into a small valid table,
 * trapping when an accepted table does not write back byte for byte.
 */
#include "Core/Data/GfxTable.h"
#include "Splice.h"

#include <span>

using namespace Morvek::Core::Data;

namespace {
std::string Valid() {
    GfxTable t;
    t.Set(1, GfxRecord{{}, 1, 0, 0, 64, 64, 0});
    t.Set(2, GfxRecord{{}, -3001, 64, 0, 64, 128, 0});
    // Only this record has a filled list and a nonzero last field, so splices can damage that form
    // too.
    t.Set(5, GfxRecord{{1, 2}, 1, 0, 0, 64, 64, 200});
    auto b = t.Write();
    return std::string(b.begin(), b.end());
}

void Try(const std::string& bytes) {
    auto r = GfxTable::Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!r.Ok()) return;
    // A table that parsed must answer every look-up and write back to the same bytes.
    for (int32_t g = -1; g <= r->Slots(); ++g) {
        r->FrameAt(g, 123.5);
        r->NextChange(g, 123.5);
        r->FirstFrame(g);
    }
    auto again = r->Write();
    if (std::string(again.begin(), again.end()) != bytes) __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process, since this function runs for every input.
    static const std::string valid = Valid();
    Try(std::string(reinterpret_cast<const char*>(data), size));
    Try(Morvek::Fuzz::Splice(valid, data, size));
    return 0;
}
