// The update manifest is read only after its signature checks, but a signed manifest is still outside input:
// every file it accepts has a path that stays inside the install folder, and a digest of 64 hex digits.
#include "Core/Data/Splice.h"
#include "Core/Platform/Updater.h"

#include <string>

using namespace Morvek::Core::Update;

namespace {

const std::string Valid = R"({"version":"1.2.3","files":[{"path":"bin/morvek","size":3,"sha256":")" + std::string(64, 'a') +
                          R"("},{"path":"pack/data/maps.json","size":0,"sha256":")" + std::string(64, '0') + R"("}]})";

void Parse(const std::string& json) {
    auto manifest = ParseManifest(json);
    if (!manifest) return;
    for (const auto& file : manifest->Files) {
        if (!IsSafeRelativePath(file.Path)) __builtin_trap();
        if (file.Sha256.size() != 64) __builtin_trap();
        for (char c : file.Sha256)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) __builtin_trap();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Parse(std::string(reinterpret_cast<const char*>(data), size));
    Parse(Morvek::Fuzz::Splice(Valid, data, size));
    return 0;
}
