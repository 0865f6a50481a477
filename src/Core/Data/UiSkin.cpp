/*
 * Reads the "assets" object of a skin file into a map from asset name to image file, margins and
 * tiling. Entries go straight into the caller's map, so reading several files into one map lays
 * each over those before. If a file fails part way, the assets read before the bad one stay in the
 * map.
 */
#include "Core/Data/UiSkin.h"

#include "Core/Data/Json.h"

#include <climits>

namespace Morvek::Core::Data {

namespace {

// Four zeros, then the array's entries in order.
std::array<int32_t, 4> IntArray(const Json::Value& v) {
    // A short array is filled up with zeros: [4, 8] gives 4, 8, 0, 0.
    std::array<int32_t, 4> out{};
    v.ForEachItem([&](size_t i, const Json::Value& item) {
        if (i >= out.size()) item.Fail("more than four entries");
        out[i] = int32_t(item.Int(INT32_MIN, INT32_MAX));
    });
    return out;
}

std::string Four(const std::array<int32_t, 4>& a) {
    return "[" + std::to_string(a[0]) + ", " + std::to_string(a[1]) + ", " + std::to_string(a[2]) + ", " + std::to_string(a[3]) + "]";
}

}

std::string SkinEntry::ToString() const {
    return "SkinEntry { File = " + File + ", Margin = " + Four(Margin) + ", Content = " + (Content ? Four(*Content) : "none") +
           ", Tile = " + (Tile ? "true" : "false") + " }";
}

engine::Result<void> ReadSkin(std::string_view json, SkinMap& into, const std::string& file) {
    return Json::Visit(json, file, [&](const Json::Value& root) {
        root.Get("assets").ForEachMember([&](std::string_view name, const Json::Value& asset) {
            Json::Value content = asset.Get("content");
            SkinEntry entry;
            entry.File = asset.Get("file").String();
            entry.Margin = IntArray(asset.Get("margin"));
            // Any other value, such as null, leaves Content unset, which is distinct from four
            // zeros.
            if (content.IsArray()) entry.Content = IntArray(content);
            auto tile = asset.Find("tile");
            // Only the JSON literal true counts.
            entry.Tile = tile && tile->IsBool() && tile->Bool();
            // Replaces the whole entry of a known name; no field of the old one carries over.
            into.insert_or_assign(std::string(name), std::move(entry));
        });
    });
}

}
