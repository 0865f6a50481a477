#pragma once
// The skin of the interface (res://assets/ui/skin.json): for each asset name, its texture under res://assets/ui/
// and its nine-patch margins.
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::Core::Data {

struct SkinEntry {
    std::string File;
    std::array<int32_t, 4> Margin{};                // left, top, right, bottom
    std::optional<std::array<int32_t, 4>> Content;  // none: the texture margins serve
    bool Tile = false;                              // middle parts repeat instead of stretching

    bool operator==(const SkinEntry&) const = default;
    std::string ToString() const;
};
using SkinMap = std::map<std::string, SkinEntry, std::less<>>;

// Reads the assets into `into` in file order; a malformed file keeps the assets read before the fault and names
// the fault in the result.
engine::Result<void> ReadSkin(std::string_view json, SkinMap& into, const std::string& file = "skin.json");

}
