/*
 * Runs one emitter in time steps: each Step ages and moves the particles, removes the dead, then
 * emits new ones into the room left. New particles therefore first move on the following step. All
 * randomness comes from one 64-bit state, so the order of the draws in Emit is part of what a seed
 * reproduces.
 */
#include "Core/Models/ParticleSim.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

ParticleSim::ParticleSim(const Data::ParticleDef& def, uint32_t seed) : _def(def), _state(seed * 0x9E3779B97F4A7C15ull + 1) {
    _particles.reserve(static_cast<size_t>(std::clamp(_def.Max, 0, Data::ParticleDefs::MaxAlive)));
}

float ParticleSim::Uniform() {
    // splitmix64: small, fast and the same on every machine.
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

float ParticleSim::In(const Data::FloatRange& r) { return r.Min + (r.Max - r.Min) * Uniform(); }

void ParticleSim::Emit() {
    Particle p;
    p.X = In(_def.AreaX);
    p.Y = In(_def.AreaY);
    p.Vx = In(_def.VelocityX);
    p.Vy = In(_def.VelocityY);
    p.Spin = In(_def.Spin);
    p.Rotation = 0;
    int32_t lo = std::min(_def.LifeMs[0], _def.LifeMs[1]), hi = std::max(_def.LifeMs[0], _def.LifeMs[1]);
    // The upper end is exclusive: 500 to 1000 gives 500 to 999. At least 1 keeps a new particle
    // alive.
    p.Life = std::max(1, lo + static_cast<int32_t>(std::floor(static_cast<double>(hi - lo) * Uniform())));
    if (!_def.Gfx.empty())
        p.Gfx = _def.Gfx[std::min(_def.Gfx.size() - 1, static_cast<size_t>(Uniform() * static_cast<float>(_def.Gfx.size())))];
    _particles.push_back(p);
}

bool ParticleSim::Step(double ms) {
    if (!std::isfinite(ms) || ms <= 0) return false;
    ms = std::min(ms, MaxStepMs);
    float s = static_cast<float>(ms / 1000.0);
    // Life is whole milliseconds, so even a very short frame takes off 1.
    int32_t dms = std::max(1, static_cast<int32_t>(std::lround(ms)));
    bool died = false;
    for (auto& p : _particles) {
        p.Life -= dms;
        p.Vy += _def.Gravity * s;
        p.X += p.Vx * s;
        p.Y += p.Vy * s;
        p.Rotation = std::fmod(p.Rotation + p.Spin * s, 360.0f);
    }
    auto dead = std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.Life <= 0; });
    if (dead != _particles.end()) {
        died = true;
        _particles.erase(dead, _particles.end());
    }
    size_t cap = static_cast<size_t>(std::clamp(_def.Max, 0, Data::ParticleDefs::MaxAlive));
    if (_def.Rate > 0 && std::isfinite(_def.Rate)) {
        // Fractions carry over: a rate of 10 over 250 ms adds 2.5, which emits two and keeps 0.5.
        _carry = std::min(_carry + static_cast<double>(_def.Rate) * ms / 1000.0, static_cast<double>(cap) + 1);
        while (_carry >= 1 && _particles.size() < cap) {
            Emit();
            _carry -= 1;
        }
        // While full, at most one emission is saved up, so freed places don't refill in a burst.
        if (_particles.size() >= cap) _carry = std::min(_carry, 1.0);
    }
    return died || !_particles.empty();
}

} // namespace Morvek::Core
