// PNG files come from the pack and from screenshots a user may replace: any bytes decode to pixels of the size
// they claim or to an error, and never past the side limit.
#include "Core/Data/Splice.h"
#include "engine/core/io/PngCodec.h"

#include <string>
#include <vector>

namespace {

constexpr int MaxSide = 512;

const std::string& Valid() {
    static const std::string bytes = [] {
        std::vector<uint8_t> rgba(7 * 5 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37);
        auto png = engine::PngCodec::Encode(7, 5, 4, rgba.data());
        return std::string(png.begin(), png.end());
    }();
    return bytes;
}

void Decode(const std::string& bytes) {
    auto px = engine::PngCodec::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), MaxSide);
    if (!px) return;
    if (px->Width <= 0 || px->Height <= 0 || px->Width > MaxSide || px->Height > MaxSide) __builtin_trap();
    if (px->Data.size() != size_t(px->Width) * size_t(px->Height) * size_t(px->Channels)) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Decode(std::string(reinterpret_cast<const char*>(data), size));
    Decode(Morvek::Fuzz::Splice(Valid(), data, size));
    return 0;
}
