/*
 * Converts particle definitions between JSON and a map ordered by id. Parse checks ranges and
 * limits while it fills each definition, and a single failure refuses the whole file. Optional
 * keys keep the defaults of ParticleDef, and Write spells out every field, defaults included.
 */
#include "Core/Data/ParticleDefs.h"

#include "Core/Data/Json.h"

#include <cmath>
#include <limits>

namespace Morvek::Core::Data {

namespace {
constexpr double MaxMagnitude = 1e6;

// The bound applies to both signs and keeps the cast to float from overflowing. The finite test is
// needed on its own because NaN compares false with any bound and would pass the second test.
float ReadFloat(const Json::Value& v) {
    double d = v.Number();
    if (!std::isfinite(d) || std::fabs(d) > MaxMagnitude) v.Fail("number out of range");
    return float(d);
}

// A missing key gives the range 0 to 0. The size must be checked before the loop, since the loop
// puts every entry after the first into Max and a third would silently replace the second. Equal
// ends are allowed: [5, 5] passes, [5, 4] fails.
FloatRange ReadRange(const Json::Value& obj, std::string_view key) {
    auto v = obj.Find(key);
    if (!v) return {};
    if (v->Size() != 2) v->Fail("expected a range [min, max]");
    FloatRange r;
    v->ForEachItem([&](size_t i, const Json::Value& n) { (i == 0 ? r.Min : r.Max) = ReadFloat(n); });
    if (r.Min > r.Max) v->Fail("range ends before it starts");
    return r;
}

void WriteRange(Json::Writer& j, std::string_view key, const FloatRange& r) {
    j.Key(key).BeginArray().Number(r.Min).Number(r.Max).EndArray();
}
}

engine::Result<ParticleDefs> ParticleDefs::Parse(std::string_view json, const std::string& file) {
    return Json::Read<ParticleDefs>(json, file, [](const Json::Value& root) {
        ParticleDefs p;
        root.Get("definitions").ForEachItem([&](size_t, const Json::Value& v) {
            Json::Value idV = v.Get("id");
            uint16_t id = uint16_t(idV.Int(0, 65535));
            ParticleDef d;
            for (int64_t g : v.IntArray("gfx", 0, 1, std::numeric_limits<int32_t>::max())) d.Gfx.push_back(int32_t(g));
            // Graphics are picked from this list per particle, so it must hold at least one.
            if (d.Gfx.empty()) v.Get("gfx").Fail("no graphics");
            d.Additive = v.BoolOr("additive", false);
            // Without the key the tint stays 255, 255, 255. The limits 0 to 255 make the casts to
            // uint8_t exact.
            if (v.Find("tint")) {
                auto t = v.IntArray("tint", 3, 0, 255);
                d.Tint = {uint8_t(t[0]), uint8_t(t[1]), uint8_t(t[2])};
            }
            if (auto rate = v.Find("rate")) {
                d.Rate = ReadFloat(*rate);
                if (d.Rate < 0) rate->Fail("negative rate");
            }
            d.Max = int32_t(v.Int("max", 1, MaxAlive));
            // Without the key a particle lives 1000 ms. The upper limit of 600000 ms is ten
            // minutes.
            if (v.Find("life_ms")) {
                auto l = v.IntArray("life_ms", 2, 1, 600000);
                if (l[0] > l[1]) v.Get("life_ms").Fail("range ends before it starts");
                d.LifeMs = {int32_t(l[0]), int32_t(l[1])};
            }
            d.AreaX = ReadRange(v, "area_x");
            d.AreaY = ReadRange(v, "area_y");
            d.VelocityX = ReadRange(v, "velocity_x");
            d.VelocityY = ReadRange(v, "velocity_y");
            if (auto g = v.Find("gravity")) d.Gravity = ReadFloat(*g);
            d.Spin = ReadRange(v, "spin");
            // emplace keeps the first definition of an id, so a repeat shows up as a failed
            // insertion and is reported at its id.
            if (!p.Defs.emplace(id, std::move(d)).second) idV.Fail("definition " + std::to_string(id) + " listed twice");
        });
        return p;
    });
}

std::string ParticleDefs::Write() const {
    Json::Writer j;
    j.BeginObject().Key("definitions").BeginArray();
    // Defs is an ordered map, so the output ascends by id without a separate sort.
    for (const auto& [id, d] : Defs) {
        j.BeginObject().Field("id", int64_t(id)).IntArray("gfx", d.Gfx).Field("additive", d.Additive).IntArray("tint", d.Tint);
        j.Field("rate", double(d.Rate)).Field("max", d.Max).IntArray("life_ms", d.LifeMs);
        WriteRange(j, "area_x", d.AreaX);
        WriteRange(j, "area_y", d.AreaY);
        WriteRange(j, "velocity_x", d.VelocityX);
        WriteRange(j, "velocity_y", d.VelocityY);
        j.Field("gravity", double(d.Gravity));
        WriteRange(j, "spin", d.Spin);
        j.EndObject();
    }
    j.EndArray().EndObject();
    return j.Take();
}

// The pointer refers into Defs and holds until that definition is erased; an unknown id gives
// null.
const ParticleDef* ParticleDefs::Of(uint16_t id) const {
    auto it = Defs.find(id);
    return it == Defs.end() ? nullptr : &it->second;
}

}
