#pragma once
// Fuzz inputs are tried as they are and spliced into a valid file (first two bytes = offset), so that the
// fuzzer reaches the deep checks of a format without having to rediscover its header.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Morvek::Fuzz {

inline std::string Splice(const std::string& valid, const uint8_t* data, size_t size) {
    if (size < 2 || valid.empty()) return valid;
    size_t at = (size_t(data[0]) | size_t(data[1]) << 8) % valid.size();
    std::string out = valid;
    std::string patch(reinterpret_cast<const char*>(data + 2), size - 2);
    // Odd offsets overwrite, even offsets insert, so both corruptions and length changes occur.
    if (at % 2) out.replace(at, std::min(patch.size(), out.size() - at), patch);
    else out.insert(at, patch);
    return out;
}

}
