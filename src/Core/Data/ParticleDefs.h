#pragma once
// Particle definitions (particles.json): what an ambient particle emitter shows and how its particles are
// emitted and move. Positions are in units of two pixels from the tile's centre (-16 and 16 are its edges).
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core::Data {

struct FloatRange {
    float Min = 0, Max = 0;
    bool operator==(const FloatRange&) const = default;
};

struct ParticleDef {
    std::vector<int32_t> Gfx;                 // graphics picked per particle
    bool Additive = false;
    std::array<uint8_t, 3> Tint{255, 255, 255};
    float Rate = 0;                            // particles emitted per second
    int32_t Max = 0;                           // particles alive at once
    std::array<int32_t, 2> LifeMs{1000, 1000}; // life of a particle, min..max
    FloatRange AreaX, AreaY;                   // spawn offset from the tile centre
    FloatRange VelocityX, VelocityY;           // units per second
    float Gravity = 0;                         // units per second squared, + is down
    FloatRange Spin;                           // degrees per second
    bool operator==(const ParticleDef&) const = default;
};

class ParticleDefs {
public:
    static constexpr int32_t MaxAlive = 256;
    static engine::Result<ParticleDefs> Parse(std::string_view json, const std::string& file = "particles.json");
    std::string Write() const;

    std::map<uint16_t, ParticleDef> Defs;
    const ParticleDef* Of(uint16_t id) const;
    bool operator==(const ParticleDefs&) const = default;
};

}
