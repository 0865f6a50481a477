/*
 * Turns the list of occluder masks into a table by graphic number and back into JSON. Parse reads
 * each mask's text of '0' and '1' into a row-major grid, and the first bad entry fails the whole
 * file. Write produces the same form, sorted by graphic.
 */
#include "Core/Data/OccluderMasks.h"

#include "Core/Data/Json.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Morvek::Core::Data {

engine::Result<OccluderMasks> OccluderMasks::Parse(std::string_view json, const std::string& file) {
    return Json::Read<OccluderMasks>(json, file, [](const Json::Value& root) {
        OccluderMasks o;
        root.Get("masks").ForEachItem([&](size_t, const Json::Value& v) {
            Json::Value gfxV = v.Get("gfx");
            int32_t gfx = int32_t(gfxV.Int(1, std::numeric_limits<int32_t>::max()));
            OccluderMask m;
            m.Columns = int32_t(v.Int("columns", 1, MaxCells));
            m.Rows = int32_t(v.Int("rows", 1, MaxCells));
            Json::Value solidV = v.Get("solid");
            std::string solid = solidV.String();
            // OccluderMask::At does no bounds check and relies on this length. With 3 columns and
            // 2 rows the text needs 6 characters, and character 4, counted from 0, is column 1 of
            // row 1.
            if (solid.size() != size_t(m.Columns) * size_t(m.Rows))
                solidV.Fail("expected " + std::to_string(m.Columns * m.Rows) + " characters, found " + std::to_string(solid.size()));
            m.Solid.reserve(solid.size());
            for (char c : solid) {
                if (c != '0' && c != '1') solidV.Fail("only '0' and '1' allowed");
                m.Solid.push_back(c == '1');
            }
            if (!o.Masks.emplace(gfx, std::move(m)).second) gfxV.Fail("graphic " + std::to_string(gfx) + " listed twice");
        });
        return o;
    });
}

std::string OccluderMasks::Write() const {
    std::vector<int32_t> ids;
    // The hash map has no fixed order, so the numbers are sorted to give equal tables the same
    // text.
    for (const auto& [g, _] : Masks) ids.push_back(g);
    std::sort(ids.begin(), ids.end());
    Json::Writer j;
    j.BeginObject().Key("masks").BeginArray();
    for (int32_t g : ids) {
        const auto& m = Masks.at(g);
        std::string solid;
        for (bool b : m.Solid) solid += b ? '1' : '0';
        j.BeginObject().Field("gfx", g).Field("columns", m.Columns).Field("rows", m.Rows).Field("solid", solid).EndObject();
    }
    j.EndArray().EndObject();
    return j.Take();
}

// Null means the graphic has no mask, which an OccluderRecord takes as a wholly solid image.
const OccluderMask* OccluderMasks::Of(int32_t gfx) const {
    auto it = Masks.find(gfx);
    return it == Masks.end() ? nullptr : &it->second;
}

}
