#pragma once
// The simulation of one ambient particle emitter: particles emitted at the definition's rate around the tile's
// centre, moving, spinning and falling under gravity until their life runs out. Deterministic per seed.
#include "Core/Data/ParticleDefs.h"

#include <cstdint>
#include <vector>

namespace Morvek::Core {

class ParticleSim {
public:
    static constexpr double MaxStepMs = 250; // a longer frame is simulated as this much

    struct Particle {
        float X = 0, Y = 0;   // units of two pixels from the tile's centre (+-16 = the tile's edges)
        float Rotation = 0;   // degrees
        int32_t Life = 0;     // ms left; alive while above 0
        int32_t Gfx = 0;      // graphic number; 0 draws nothing
        float Vx = 0, Vy = 0; // units per second
        float Spin = 0;       // degrees per second
    };

    ParticleSim(const Data::ParticleDef& def, uint32_t seed);
    // Advances by ms; true when anything is alive or something just died (the emitter redraws).
    bool Step(double ms);
    const Data::ParticleDef& Definition() const { return _def; }
    const std::vector<Particle>& Particles() const { return _particles; }

private:
    float Uniform();
    float In(const Data::FloatRange& r);
    void Emit();

    Data::ParticleDef _def;
    std::vector<Particle> _particles;
    double _carry = 0;
    uint64_t _state;
};

} // namespace Morvek::Core
