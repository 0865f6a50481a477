/*
 * Reads class icons from JSON into an ordered map keyed by class and writes them back. Because the
 * map is ordered, Write needs no sorting to give the same text for equal tables.
 */
#include "Core/Data/ClassIcons.h"

#include "Core/Data/Json.h"

#include <limits>

namespace Morvek::Core::Data {

engine::Result<ClassIcons> ClassIcons::Parse(std::string_view json, const std::string& file) {
    return Json::Read<ClassIcons>(json, file, [](const Json::Value& root) {
        ClassIcons c;
        root.Get("icons").ForEachItem([&](size_t, const Json::Value& v) {
            Json::Value idV = v.Get("class");
            // The class must fit 0..255, and a second icon for the same class is refused below
            // instead of replacing the first.
            int32_t id = int32_t(idV.Int(0, 255));
            ClassIcon icon{int32_t(v.Int("gfx", 0, std::numeric_limits<int32_t>::max())), v.StringOr("caption", "")};
            if (!c.Icons.emplace(id, std::move(icon)).second) idV.Fail("class " + std::to_string(id) + " listed twice");
        });
        return c;
    });
}

// The static object lives until the program ends, so DataSet can point at it without owning it.
const ClassIcons& ClassIcons::Empty() {
    static const ClassIcons empty;
    return empty;
}

std::string ClassIcons::Write() const {
    Json::Writer j;
    j.BeginObject().Key("icons").BeginArray();
    for (const auto& [id, icon] : Icons) j.BeginObject().Field("class", id).Field("gfx", icon.Gfx).Field("caption", icon.Caption).EndObject();
    j.EndArray().EndObject();
    return j.Take();
}

const ClassIcon* ClassIcons::Of(int32_t classId) const {
    auto it = Icons.find(classId);
    return it == Icons.end() ? nullptr : &it->second;
}

}
