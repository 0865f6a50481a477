/*
 * Loads the sound list with its emitters and steps, and answers look-ups by key, by number and by
 * object graphic. The records sit in one vector in table order, and the key and number maps hold
 * positions in it. Parse reads the sounds first because emitters and steps are checked against
 * them. A bad entry costs only itself, while a failure outside the entries refuses the whole
 * table.
 */
#include "Core/Data/SoundTable.h"
#include "engine/core/LogExcerpt.h"

#include "Core/Data/DataNames.h"
#include "Core/Data/Json.h"

#include <algorithm>
#include <limits>

namespace Morvek::Core::Data {

engine::Result<SoundTable> SoundTable::Parse(std::string_view json, const std::string& file) {
    return Json::Read<SoundTable>(json, file, [](const Json::Value& root) {
        SoundTable t;
        // A bad entry is left out with why, the rest of the table stands.
        auto entry = [&](auto&& read) {
            // Catching here, inside the loop over the items, lets the loop go on with the next
            // entry. A failure outside this wrapper, such as an unusable root, passes on to
            // Json::Read.
            try {
                read();
            } catch (const ParseFailure& f) {
                t._rejected.push_back(f.Text);
            }
        };
        root.Get("sounds").ForEachItem([&](size_t, const Json::Value& v) { entry([&] {
            SoundRecord r;
            Json::Value keyV = v.Get("key");
            r.Key = keyV.String();
            if (r.Key.empty()) keyV.Fail("empty sound key");
            // Add would replace the earlier record, so the repeat is refused first: in a file the
            // first entry of a key wins.
            if (t._byKey.count(r.Key)) keyV.Fail("sound \"" + engine::LogExcerpt(r.Key) + "\" listed twice");
            Json::Value fileV = v.Get("file");
            r.File = fileV.String();
            if (!IsPlainAssetPath(r.File)) fileV.Fail("not a plain file name: \"" + engine::LogExcerpt(r.File) + "\"");
            r.LengthMs = int32_t(v.IntOr("length_ms", 0, 0, 3600000));
            r.Loop = v.BoolOr("loop", false);
            r.Number = uint16_t(v.IntOr("number", 0, 0, 65535));
            // 0 stands for no number, so many sounds may share it.
            if (r.Number != 0 && t._byNumber.count(r.Number)) v.Get("number").Fail("sound number " + std::to_string(r.Number) + " listed twice");
            // Comes after every check, so a refused sound leaves nothing behind but its reason.
            t.Add(std::move(r));
        }); });
        if (auto em = root.Find("emitters")) {
            em->ForEachItem([&](size_t, const Json::Value& v) { entry([&] {
                int32_t gfx = int32_t(v.Int("gfx", 0, std::numeric_limits<int32_t>::max()));
                Json::Value keyV = v.Get("key");
                std::string key = keyV.String();
                // A sound that was itself refused is unknown here, so its emitters are refused
                // too.
                if (!t._byKey.count(key)) keyV.Fail("unknown sound \"" + engine::LogExcerpt(key) + "\"");
                // When a graphic is listed twice, the later entry wins, unlike with sounds.
                t._emitters[gfx] = std::move(key);
            }); });
        }
        if (auto steps = root.Find("steps")) {
            steps->ForEachItem([&](size_t, const Json::Value& v) { entry([&] {
                std::string key = v.String();
                if (!t._byKey.count(key)) v.Fail("unknown sound \"" + engine::LogExcerpt(key) + "\"");
                t._steps.push_back(std::move(key));
            }); });
        }
        return t;
    });
}

// The flag tells this table from one that merely lost some entries. Equality ignores both the flag
// and the reasons, so it compares equal to a plain empty table.
SoundTable SoundTable::Unreadable(std::string why) {
    SoundTable t;
    t._rejected.push_back(std::move(why));
    t._refused = true;
    return t;
}

std::string SoundTable::Write() const {
    Json::Writer j;
    j.BeginObject().Key("sounds").BeginArray();
    for (const auto& r : _records) {
        j.BeginObject().Field("key", r.Key).Field("file", r.File).Field("length_ms", r.LengthMs).Field("loop", r.Loop);
        j.Field("number", int64_t(r.Number)).EndObject();
    }
    j.EndArray().Key("emitters").BeginArray();
    std::vector<int32_t> gfx;
    for (const auto& [g, _] : _emitters) gfx.push_back(g);
    // Sounds and steps keep their own order, but emitters come from a hash map and need sorting
    // for stable text.
    std::sort(gfx.begin(), gfx.end());
    for (int32_t g : gfx) j.BeginObject().Field("gfx", g).Field("key", _emitters.at(g)).EndObject();
    j.EndArray().Key("steps").BeginArray();
    for (const auto& s : _steps) j.String(s);
    j.EndArray().EndObject();
    return j.Take();
}

// A known key is replaced in place, which keeps its position and the table order; a new key goes
// to the end.
void SoundTable::Add(SoundRecord record) {
    auto it = _byKey.find(record.Key);
    size_t at;
    if (it != _byKey.end()) {
        at = it->second;
        _records[at] = std::move(record);
    } else {
        at = _records.size();
        // The key must be copied before the record is moved into the vector on the next line.
        _byKey[record.Key] = at;
        _records.push_back(std::move(record));
    }
    if (_records[at].Number != 0) _byNumber[_records[at].Number] = at;
}

void SoundTable::SetEmitter(int32_t gfx, std::string key) { _emitters[gfx] = std::move(key); }
void SoundTable::SetSteps(std::vector<std::string> steps) { _steps = std::move(steps); }

// The pointer refers into the record vector, so a later Add may invalidate it.
const SoundRecord* SoundTable::Find(std::string_view key) const {
    auto it = _byKey.find(std::string(key));
    return it == _byKey.end() ? nullptr : &_records[it->second];
}

std::optional<std::string> SoundTable::Name(std::string_view name, int variant) const {
    if (variant != 0) return std::nullopt;
    const SoundRecord* r = Find(name);
    if (!r) return std::nullopt;
    return r->Key;
}

// Add never enters 0 in the number map, as it marks a sound without a number.
std::optional<std::string> SoundTable::KeyOfNumber(uint16_t number) const {
    if (number == 0) return std::nullopt;
    auto it = _byNumber.find(number);
    if (it == _byNumber.end()) return std::nullopt;
    return _records[it->second].Key;
}

std::optional<std::string> SoundTable::EmitterOf(int32_t gfx) const {
    auto it = _emitters.find(gfx);
    if (it == _emitters.end()) return std::nullopt;
    return it->second;
}

// The caller keeps the foot, so one table can serve several walkers. With two steps and foot
// false, the calls give entry 0, then 1, then 0 again. A single step is repeated while the foot
// still flips, entries after the second are not used, and an empty list leaves the foot unchanged.
std::optional<std::string> SoundTable::PickStep(bool& foot) const {
    if (_steps.empty()) return std::nullopt;
    size_t i = foot && _steps.size() > 1 ? 1 : 0;
    foot = !foot;
    return _steps[i];
}

}
