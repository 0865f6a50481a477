/*
 * Turns the character part tables from JSON into maps keyed by id, and back. Parse runs each list
 * through ReadList with a small function that builds one record, so the range checks and the
 * refusal of repeated ids are the same for all seven lists. Write emits the same keys in ascending
 * id order, and the lookups hand out pointers into the maps. CreatureGfx joins two of the tables
 * to find what a creature is drawn with.
 */
#include "Core/Data/CharTables.h"

#include "Core/Data/Json.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Morvek::Core::Data {

namespace {
// The limits are 64-bit because values are range-checked as int64_t before they are narrowed;
// staying within the int32_t maximum is what makes the casts below lossless.
constexpr int64_t MaxId = std::numeric_limits<int32_t>::max();
constexpr int64_t MaxGfx = std::numeric_limits<int32_t>::max();
constexpr int64_t MaxOffset = 32768;

// Asks for exactly four values, so the indexing by heading below stays in range.
HeadingGfx ReadHeadings(const Json::Value& v, std::string_view key) {
    auto a = v.IntArray(key, 4, 0, MaxGfx);
    return {int32_t(a[0]), int32_t(a[1]), int32_t(a[2]), int32_t(a[3])};
}

// Reads an optional list of {"id": ...} objects into a map, refusing repeated ids.
template <class T, class F>
void ReadList(const Json::Value& root, std::string_view key, std::unordered_map<int32_t, T>& out, F read) {
    auto list = root.Find(key);
    // An absent list leaves the map empty and is not an error.
    if (!list) return;
    list->ForEachItem([&](size_t, const Json::Value& item) {
        Json::Value idV = item.Get("id");
        int32_t id = int32_t(idV.Int(0, MaxId));
        // The record is built before emplace looks for the id, so each item is read in full even
        // when its id is a repeat. emplace keeps the first entry and returns false for the second,
        // and the failure is raised on the id value itself.
        if (!out.emplace(id, read(item)).second) idV.Fail("id " + std::to_string(id) + " listed twice");
    });
}

// The maps are unordered, so their ids are sorted before writing; without this, equal tables could
// produce differently ordered files.
template <class T>
std::vector<int32_t> SortedIds(const std::unordered_map<int32_t, T>& m) {
    std::vector<int32_t> ids;
    ids.reserve(m.size());
    for (const auto& [id, _] : m) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The pointer goes into the map itself. Inserting other ids leaves it valid, but erasing the entry
// or destroying the table does not.
template <class T>
const T* Lookup(const std::unordered_map<int32_t, T>& m, int32_t id) {
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}
}

engine::Result<CharTables> CharTables::Parse(std::string_view json, const std::string& file) {
    return Json::Read<CharTables>(json, file, [](const Json::Value& root) {
        CharTables t;
        ReadList(root, "bodies", t.Bodies, [](const Json::Value& v) {
            BodyRecord b;
            b.Walk = ReadHeadings(v, "walk");
            b.HeadX = int32_t(v.IntOr("head_x", 0, -MaxOffset, MaxOffset));
            b.HeadY = int32_t(v.IntOr("head_y", 0, -MaxOffset, MaxOffset));
            return b;
        });
        // These four lists share one record shape, so one reader serves them all.
        auto headings = [](const Json::Value& v) { return ReadHeadings(v, "gfx"); };
        ReadList(root, "heads", t.Heads, headings);
        ReadList(root, "helmets", t.Helmets, headings);
        ReadList(root, "weapons", t.Weapons, headings);
        ReadList(root, "shields", t.Shields, headings);
        ReadList(root, "effects", t.Fxs, [](const Json::Value& v) {
            FxRecord f;
            f.Gfx = int32_t(v.Int("gfx", 0, MaxGfx));
            f.OffsetX = int32_t(v.IntOr("x", 0, -MaxOffset, MaxOffset));
            f.OffsetY = int32_t(v.IntOr("y", 0, -MaxOffset, MaxOffset));
            return f;
        });
        ReadList(root, "creatures", t.Creatures, [](const Json::Value& v) {
            CreatureRecord c;
            // Both fields may be left out and then read as 0. A graphic of 0 sends CreatureGfx on
            // to the body.
            c.Gfx = int32_t(v.IntOr("gfx", 0, 0, MaxGfx));
            c.Body = int32_t(v.IntOr("body", 0, 0, MaxId));
            return c;
        });
        return t;
    });
}

// Writes each field even when it holds its default, so an offset of 0 that was absent from the
// input appears in the output. The key names must stay in step with those Parse reads.
std::string CharTables::Write() const {
    Json::Writer j;
    j.BeginObject();
    j.Key("bodies").BeginArray();
    for (int32_t id : SortedIds(Bodies)) {
        const auto& b = Bodies.at(id);
        j.BeginObject().Field("id", id).IntArray("walk", b.Walk).Field("head_x", b.HeadX).Field("head_y", b.HeadY).EndObject();
    }
    j.EndArray();
    auto headings = [&](const char* key, const std::unordered_map<int32_t, HeadingGfx>& m) {
        j.Key(key).BeginArray();
        for (int32_t id : SortedIds(m)) j.BeginObject().Field("id", id).IntArray("gfx", m.at(id)).EndObject();
        j.EndArray();
    };
    headings("heads", Heads);
    headings("helmets", Helmets);
    headings("weapons", Weapons);
    headings("shields", Shields);
    j.Key("effects").BeginArray();
    for (int32_t id : SortedIds(Fxs)) {
        const auto& f = Fxs.at(id);
        j.BeginObject().Field("id", id).Field("gfx", f.Gfx).Field("x", f.OffsetX).Field("y", f.OffsetY).EndObject();
    }
    j.EndArray();
    j.Key("creatures").BeginArray();
    for (int32_t id : SortedIds(Creatures)) {
        const auto& c = Creatures.at(id);
        j.BeginObject().Field("id", id).Field("gfx", c.Gfx).Field("body", c.Body).EndObject();
    }
    j.EndArray();
    j.EndObject();
    return j.Take();
}

const BodyRecord* CharTables::Body(int32_t id) const { return Lookup(Bodies, id); }
const HeadingGfx* CharTables::Head(int32_t id) const { return Lookup(Heads, id); }
const HeadingGfx* CharTables::Helmet(int32_t id) const { return Lookup(Helmets, id); }
const HeadingGfx* CharTables::Weapon(int32_t id) const { return Lookup(Weapons, id); }
const HeadingGfx* CharTables::Shield(int32_t id) const { return Lookup(Shields, id); }
const FxRecord* CharTables::Fx(int32_t id) const { return Lookup(Fxs, id); }
const CreatureRecord* CharTables::Creature(int32_t id) const { return Lookup(Creatures, id); }

// A creature with graphic 0 and body 5, whose walk graphics are 10, 11, 12, 13, gives 12. Body 0
// is looked up like any other id, since ids start at 0.
int32_t CharTables::CreatureGfx(int32_t creature) const {
    const CreatureRecord* c = Creature(creature);
    if (!c) return 0;
    if (c->Gfx != 0) return c->Gfx;
    const BodyRecord* b = Body(c->Body);
    return b ? b->Walk[2] : 0;
}

}
