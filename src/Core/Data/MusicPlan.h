#pragma once
// The music plan (music.json): the login track and the game's tracks.
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

struct MusicPlan {
    static constexpr uint16_t DefaultLogin = 6;
    static engine::Result<MusicPlan> Parse(std::string_view json, const std::string& file = "music.json");
    std::string Write() const;

    uint16_t Login = DefaultLogin;
    std::vector<uint16_t> Tracks;
    bool operator==(const MusicPlan&) const = default;
};

}
