/*
 * Reads and writes the music plan as a JSON object with both members required and numbers limited
 * to 16 bits.
 */
#include "Core/Data/MusicPlan.h"

#include "Core/Data/Json.h"

namespace Morvek::Core::Data {

engine::Result<MusicPlan> MusicPlan::Parse(std::string_view json, const std::string& file) {
    return Json::Read<MusicPlan>(json, file, [](const Json::Value& root) {
        MusicPlan p;
        p.Login = uint16_t(root.Int("login", 0, 65535));
        // The first 0 accepts any number of tracks, even none.
        for (int64_t t : root.IntArray("tracks", 0, 0, 65535)) p.Tracks.push_back(uint16_t(t));
        return p;
    });
}

std::string MusicPlan::Write() const {
    Json::Writer j;
    j.BeginObject().Field("login", int64_t(Login)).IntArray("tracks", Tracks).EndObject();
    return j.Take();
}

}
