/*
 * Reads the balance tables from JSON into plain records, writes them back under the same keys and
 * answers lookups by id. Parse checks ranges, counts and duplicate ids while it reads and reports
 * a bad entry through Fail on the value concerned. The lookups scan the vectors in file order and
 * answer an unknown id with null, an empty list or 0; HeadsFor and RaceModifier both go through
 * Race.
 */
#include "Core/Data/Balance.h"

#include "Core/Data/Json.h"

#include <cmath>
#include <limits>
#include <set>

namespace Morvek::Core::Data {

namespace {
// Rejects infinity and NaN. A NaN is not even equal to itself, so one in the tables would make a
// Balance compare unequal to its own copy.
double Finite(const Json::Value& v) {
    double d = v.Number();
    if (!std::isfinite(d)) v.Fail("number out of range");
    return d;
}

// What every class and race has: an id from 1 to 255 that no other of its kind has, a name and a key.
template <class Record> void ReadIdNameKey(const Json::Value& v, const char* kind, std::set<int32_t>& ids, Record& r) {
    Json::Value idV = v.Get("id");
    r.Id = int32_t(idV.Int(1, 255));
    // The insert reports false when the id is already there, so a second class with id 3 fails as
    // "class 3 listed twice". The failure is raised on the id value, not on the whole record.
    if (!ids.insert(r.Id).second) idV.Fail(std::string(kind) + " " + std::to_string(r.Id) + " listed twice");
    r.Name = v.Get("name").String();
    r.Key = v.Get("key").String();
}
}

// Compares exact text, so upper and lower case must match the spell names in the file.
bool ClassRecord::Knows(std::string_view spell) const {
    for (const auto& s : Spells)
        if (s == spell) return true;
    return false;
}

engine::Result<Balance> Balance::Parse(std::string_view json, const std::string& file) {
    return Json::Read<Balance>(json, file, [](const Json::Value& root) {
        Balance b;
        // Required in the file, although the member has a default; the two limits that follow may
        // be left out.
        b.BaseAttribute = int32_t(root.Int("base_attribute", 1, 100));
        b.TraitMax = int32_t(root.IntOr("trait_max", 0, 0, 100));
        b.MaxCharacters = int32_t(root.IntOr("max_characters", 10, 1, 100));
        std::set<int32_t> ids;
        Json::Value classes = root.Get("classes");
        if (classes.Size() == 0) classes.Fail("no classes");
        classes.ForEachItem([&](size_t, const Json::Value& v) {
            ClassRecord c;
            ReadIdNameKey(v, "class", ids, c);
            c.MagicResist = int32_t(v.IntOr("magic_resist", 0, 0, 100));
            c.LifePerLevel = Finite(v.Get("life_per_level"));
            c.EnergyPerLevel = int32_t(v.Int("energy_per_level", -100000, 100000));
            c.StartingMana = int32_t(v.IntOr("starting_mana", 0, 0, 1000000));
            // A class without this key keeps an empty list and so knows no spells.
            if (auto spells = v.Find("spells")) spells->ForEachItem([&](size_t, const Json::Value& s) { c.Spells.push_back(s.String()); });
            Json::Value mods = v.Get("modifiers");
            // The count is checked before the loop because the loop writes by index into a fixed
            // array of eight.
            if (mods.Size() != 8) mods.Fail("expected 8 entries, found " + std::to_string(mods.Size()));
            mods.ForEachItem([&](size_t i, const Json::Value& m) { c.Modifiers[i] = Finite(m); });
            b.Classes.push_back(std::move(c));
        });
        // Classes and races share this set. Without the clear, a race with id 1 would be refused
        // whenever a class has id 1.
        ids.clear();
        Json::Value races = root.Get("races");
        if (races.Size() == 0) races.Fail("no races");
        races.ForEachItem([&](size_t, const Json::Value& v) {
            RaceRecord r;
            ReadIdNameKey(v, "race", ids, r);
            // Five whole numbers, one for each attribute, in the order that RaceModifier indexes.
            auto mods = v.IntArray("modifiers", 5, -100, 100);
            for (size_t i = 0; i < 5; ++i) r.Modifiers[i] = int32_t(mods[i]);
            if (auto heads = v.Find("heads")) {
                // The JSON keys are the genders "1" and "2", stored at index 0 and 1. A missing
                // gender leaves its list empty.
                for (int g = 1; g <= 2; ++g) {
                    if (auto list = heads->Find(std::to_string(g)))
                        list->ForEachItem([&](size_t, const Json::Value& h) { r.Heads[size_t(g - 1)].push_back(int32_t(h.Int(1, std::numeric_limits<int32_t>::max()))); });
                }
            }
            b.Races.push_back(std::move(r));
        });
        // Cities may be missing altogether, while an absent or empty class or race table is
        // refused.
        if (auto cities = root.Find("cities")) {
            cities->ForEachItem([&](size_t, const Json::Value& v) {
                CityRecord c;
                c.Name = v.Get("name").String();
                c.Map = uint16_t(v.Int("map", 1, 65535));
                c.X = int32_t(v.Int("x", 1, 255));
                c.Y = int32_t(v.Int("y", 1, 255));
                c.Locked = v.BoolOr("locked", false);
                b.Cities.push_back(std::move(c));
            });
        }
        return b;
    });
}

// Writes optional fields even at their defaults. A Balance without classes or races can be
// written, but Parse refuses the result.
std::string Balance::Write() const {
    Json::Writer j;
    j.BeginObject().Field("base_attribute", BaseAttribute).Field("trait_max", TraitMax).Field("max_characters", MaxCharacters);
    j.Key("classes").BeginArray();
    for (const auto& c : Classes) {
        j.BeginObject().Field("id", c.Id).Field("name", c.Name).Field("key", c.Key).Field("magic_resist", c.MagicResist);
        j.Field("life_per_level", c.LifePerLevel).Field("energy_per_level", c.EnergyPerLevel).Field("starting_mana", c.StartingMana);
        j.Key("spells").BeginArray();
        for (const auto& s : c.Spells) j.String(s);
        j.EndArray().Key("modifiers").BeginArray();
        for (double m : c.Modifiers) j.Number(m);
        j.EndArray().EndObject();
    }
    j.EndArray().Key("races").BeginArray();
    for (const auto& r : Races) {
        j.BeginObject().Field("id", r.Id).Field("name", r.Name).Field("key", r.Key).IntArray("modifiers", r.Modifiers);
        // Both genders are written even when a list is empty, which reads back as the same empty
        // list.
        j.Key("heads").BeginObject().IntArray("1", r.Heads[0]).IntArray("2", r.Heads[1]).EndObject();
        j.EndObject();
    }
    j.EndArray().Key("cities").BeginArray();
    for (const auto& c : Cities)
        j.BeginObject().Field("name", c.Name).Field("map", int64_t(c.Map)).Field("x", c.X).Field("y", c.Y).Field("locked", c.Locked).EndObject();
    j.EndArray().EndObject();
    return j.Take();
}

// The pointer leads into the Classes vector, so adding or removing classes can leave it dangling.
const ClassRecord* Balance::Class(int32_t id) const {
    for (const auto& c : Classes)
        if (c.Id == id) return &c;
    return nullptr;
}

const RaceRecord* Balance::Race(int32_t id) const {
    for (const auto& r : Races)
        if (r.Id == id) return &r;
    return nullptr;
}

const std::vector<int32_t>& Balance::HeadsFor(int32_t race, int32_t gender) const {
    // Static because the function returns a reference, and a local vector would be gone by the
    // time the caller used it.
    static const std::vector<int32_t> none;
    const RaceRecord* r = Race(race);
    // Gender is checked before the subtraction below, as gender 0 would turn into a huge unsigned
    // index.
    if (!r || gender < 1 || gender > 2) return none;
    return r->Heads[size_t(gender - 1)];
}

int32_t Balance::RaceModifier(int32_t race, int attribute) const {
    const RaceRecord* r = Race(race);
    // An unknown race or attribute answers 0, which a caller cannot tell from a real modifier of
    // 0.
    if (!r || attribute < 0 || attribute >= AttributeCount) return 0;
    return r->Modifiers[size_t(attribute)];
}

}
