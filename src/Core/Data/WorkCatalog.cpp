/*
 * Reads and writes the work catalogue as JSON and answers which tiles a gathering tool may be used
 * on. Parse fills the sets and maps from four optional sections, and Write puts the same sections
 * out again. For a query, GatherKind turns the object number into a kind, and Accepts tests that
 * kind against the resource lists or the water flag.
 */
#include "Core/Data/WorkCatalog.h"

#include "Core/Data/Json.h"

#include <charconv>
#include <limits>

namespace Morvek::Core::Data {

engine::Result<WorkCatalog> WorkCatalog::Parse(std::string_view json, const std::string& file) {
    return Json::Read<WorkCatalog>(json, file, [](const Json::Value& root) {
        WorkCatalog w;
        // A missing section leaves its container empty. A repeated decor id merges into the set,
        // whereas a repeated tool is refused because its two kinds could disagree.
        if (auto wb = root.Find("workbenches"))
            wb->ForEachItem([&](size_t, const Json::Value& v) { w.Workbenches.insert(uint16_t(v.Int(0, 65535))); });
        if (auto tools = root.Find("tools")) {
            tools->ForEachItem([&](size_t, const Json::Value& v) {
                Json::Value itemV = v.Get("item");
                int32_t item = int32_t(itemV.Int(1, std::numeric_limits<int32_t>::max()));
                uint8_t kind = uint8_t(v.Int("kind", 1, 255));
                if (!w.Tools.emplace(item, kind).second) itemV.Fail("tool " + std::to_string(item) + " listed twice");
            });
        }
        if (auto res = root.Find("resources")) {
            // The position of a list picks its slot in Resources, so this check keeps i below the
            // array's three sets.
            if (res->Size() > 3) res->Fail("at most 3 resource lists");
            res->ForEachItem([&](size_t i, const Json::Value& list) {
                list.ForEachItem([&](size_t, const Json::Value& v) { w.Resources[i].insert(uint16_t(v.Int(0, 65535))); });
            });
        }
        if (auto cats = root.Find("categories")) {
            cats->ForEachMember([&](std::string_view key, const Json::Value& v) {
                int n = -1;
                auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
                // from_chars stops at the first character it cannot use: "12a" yields 12 but fails
                // the end test. "300" fails the range, and "07" the leading-zero test.
                if (ec != std::errc() || end != key.data() + key.size() || n < 0 || n > 255 || key.empty() ||
                    (key.size() > 1 && key[0] == '0'))
                    v.Fail("category key is not a number 0..255");
                w.Categories[n] = v.String();
            });
        }
        return w;
    });
}

const WorkCatalog& WorkCatalog::Empty() {
    static const WorkCatalog empty;
    return empty;
}

std::string WorkCatalog::Write() const {
    Json::Writer j;
    j.BeginObject().IntArray("workbenches", Workbenches);
    j.Key("tools").BeginArray();
    for (const auto& [item, kind] : Tools) j.BeginObject().Field("item", item).Field("kind", int64_t(kind)).EndObject();
    j.EndArray().Key("resources").BeginArray();
    // Empty lists are written too, since a list is known only by its position.
    for (const auto& list : Resources) {
        j.BeginArray();
        for (uint16_t d : list) j.Int(d);
        j.EndArray();
    }
    j.EndArray().Key("categories").BeginObject();
    for (const auto& [n, name] : Categories) j.Field(std::to_string(n), name);
    j.EndObject().EndObject();
    return j.Take();
}

uint8_t WorkCatalog::GatherKind(int32_t item) const {
    auto it = Tools.find(item);
    return it == Tools.end() ? 0 : it->second;
}

// Kind 0, which GatherKind gives for anything that is not a tool, must be refused before the
// default branch, or bare hands could gather from water.
bool WorkCatalog::Accepts(uint8_t kind, uint16_t decor, bool water) const {
    switch (kind) {
    case 0: return false;
    case 1: return Resources[0].count(decor) != 0 || Resources[1].count(decor) != 0;
    case 2: return Resources[2].count(decor) != 0;
    default: return water;
    }
}

const std::string* WorkCatalog::CategoryName(int32_t category) const {
    auto it = Categories.find(category);
    return it == Categories.end() ? nullptr : &it->second;
}

}
