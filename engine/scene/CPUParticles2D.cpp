/*
 * Runs a fixed pool of particle slots on a repeating emission timetable. A step first ages and
 * moves the live slots, then refills those whose emission time fell inside it, advanced by the
 * time since that moment. _time is the clock the timetable reads, so starting a cycle sets it back
 * to zero. Positions are in the node's space or in global space according to _localCoords, and
 * spawning, simulating and drawing all have to follow the same choice.
 */
#include "engine/scene/CPUParticles2D.h"

#include <atomic>

#include "engine/core/GD.h"
#include "engine/scene/Texture2D.h"

namespace engine {

namespace {
// Each emitter draws its own sequence, the same from run to run.
std::atomic<uint32_t> gNextSeed{0x5eed};
} // namespace

CPUParticles2D::CPUParticles2D() : _rng(gNextSeed.fetch_add(7919)) {
    SetName("CPUParticles2D");
    _particles.resize(size_t(_amount));
}

void CPUParticles2D::SetEmitting(bool emitting) {
    // Only the change from off to on rewinds the clock; repeating true must not restart a running
    // cycle.
    if (emitting && !_emitting) _time = 0;
    _emitting = emitting;
}

void CPUParticles2D::Restart() {
    for (auto& p : _particles) p.Alive = false;
    _time = 0;
    _emitting = true;
    QueueRedraw();
}

void CPUParticles2D::SetAmount(int amount) {
    if (amount < 1) {
        GD::PushError("[gfx] CPUParticles2D amount must be at least 1");
        return;
    }
    _amount = amount;
    // Replacing the whole pool drops live particles. The clock keeps running, so the new slots
    // join at their next emission times.
    _particles.assign(size_t(amount), Particle{});
}

void CPUParticles2D::SetLifetime(double seconds) {
    // Written as a negated test so that NaN is refused too. The lifetime is a divisor in
    // StepInternal and DrawInternal.
    if (!(seconds > 0)) {
        GD::PushError("[gfx] CPUParticles2D lifetime must be positive");
        return;
    }
    _lifetime = seconds;
}

float CPUParticles2D::Rand(float lo, float hi) {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return lo + (hi - lo) * d(_rng);
}

int CPUParticles2D::GetLiveParticleCountInternal() const {
    int n = 0;
    for (auto& p : _particles) n += p.Alive ? 1 : 0;
    return n;
}

void CPUParticles2D::Spawn(Particle& p, double age) {
    p = Particle{};
    p.Alive = true;
    float angle = _direction.Angle() + Mathf::DegToRad(Rand(-_spread, _spread));
    p.Velocity = Vector2::FromAngle(angle) * Rand(_velocityMin, _velocityMax);
    switch (_shape) {
    case EmissionShapeEnum::Point: break;
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // and that inner circle holds a quarter of the area.
    case EmissionShapeEnum::Sphere: p.Position = Vector2::FromAngle(Rand(0, Mathf::Tau)) * (_sphereRadius * std::sqrt(Rand(0, 1))); break;
    case EmissionShapeEnum::SphereSurface: p.Position = Vector2::FromAngle(Rand(0, Mathf::Tau)) * _sphereRadius; break;
    case EmissionShapeEnum::Rectangle: p.Position = {Rand(-_rectExtents.X, _rectExtents.X), Rand(-_rectExtents.Y, _rectExtents.Y)}; break;
    }
    if (!_localCoords) p.Position = GetGlobalTransform().Xform(p.Position);
    p.AngularVelocity = Mathf::DegToRad(Rand(_angularMin, _angularMax));
    p.Damping = Rand(_dampingMin, _dampingMax);
    p.Tangential = Rand(_tangentialMin, _tangentialMax);
    p.BaseScale = Rand(_scaleMin, _scaleMax);
    // Catches up on the time since the emission moment; an age of a full lifetime or more leaves
    // the slot dead at once.
    if (age > 0) Simulate(p, age);
}

void CPUParticles2D::Simulate(Particle& p, double delta) {
    p.Age += delta;
    if (p.Age >= _lifetime) {
        p.Alive = false;
        return;
    }
    float dt = float(delta);
    Vector2 origin = _localCoords ? Vector2() : GetGlobalTransform().Origin;
    Vector2 radial = (p.Position - origin).Normalized();
    // Swapping the components and negating one turns the radial direction a quarter turn: (1, 0)
    // becomes (0, 1).
    p.Velocity += (_gravity + Vector2(-radial.Y, radial.X) * p.Tangential) * dt;
    if (p.Damping > 0) {
        // Damping takes off speed, not a fraction of it: speed 10 with damping 4 over 0.5 s leaves
        // 8. It stops at zero so a particle never reverses.
        float speed = p.Velocity.Length() - p.Damping * dt;
        p.Velocity = speed <= 0 ? Vector2() : p.Velocity.Normalized() * speed;
    }
    p.Position += p.Velocity * dt;
    p.Angle += p.AngularVelocity * dt;
}

void CPUParticles2D::StepInternal(double delta) {
    if (delta <= 0) return;
    double before = _time, after = _time + delta;
    // Slot i is emitted at phase_i, then every lifetime while emitting (once for a one-shot).
    double spreadOver = _lifetime * (1.0 - _explosiveness);
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        // Has to come before the spawn below, or a new particle would be moved twice in the same
        // step.
        if (p.Alive) Simulate(p, delta);
        if (!_emitting) continue;
        // With lifetime 1, explosiveness 0 and 8 slots, slot 2 has phase 0.25. A step from 1.20 to
        // 1.30 gives k = 1 and a time of 1.25, so it spawns with age 0.05.
        double phase = spreadOver * double(i) / double(_particles.size());
        // The latest emission time of this slot inside (before, after].
        double k = std::floor((after - phase) / _lifetime);
        if (k < 0) continue;
        // Pins a one-shot slot to its first emission time, which later steps find already behind
        // `before`.
        if (_oneShot && k > 0) k = 0;
        double at = phase + k * _lifetime;
        // The interval leaves out its start, so a slot due exactly at 0 needs the second test to
        // be emitted in the first step.
        if (at > before || (before == 0 && at == 0)) {
            if (at <= after) Spawn(p, after - at);
        }
    }
    _time = after;
    bool alive = GetLiveParticleCountInternal() > 0;
    // Having no live particles is not enough, as a gap between two emissions looks the same; the
    // clock must also be past the last phase. _emitting is cleared before the event, so a handler
    // can start a new cycle.
    if (_oneShot && _emitting && !alive && _time > spreadOver) {
        _emitting = false;
        Finished.Emit();
    }
    // The extra redraw after the last particle dies wipes its final picture.
    if (alive || _wasAlive) QueueRedraw();
    _wasAlive = alive;
}

void CPUParticles2D::_Process(double delta) { StepInternal(delta); }

void CPUParticles2D::DrawInternal() {
    // Global positions are brought back through the inverse, cancelling the node's own transform.
    Transform2D toLocal = _localCoords ? Transform2D() : GetGlobalTransform().AffineInverse();
    Vector2 size = _texture ? _texture->GetSize() : Vector2(1, 1);
    for (const Particle& p : _particles) {
        if (!p.Alive) continue;
        float life = float(p.Age / _lifetime);
        float scale = p.BaseScale * (_scaleCurve ? _scaleCurve->Sample(life) : 1.0f);
        engine::Color tint = _color * (_colorRamp ? _colorRamp->Sample(life) : engine::Color::White());
        DrawSetTransformMatrix(toLocal * Transform2D::FromParts(p.Position, p.Angle, {scale, scale}));
        if (_texture) DrawTextureRect(_texture, Rect2(size * -0.5f, size), false, tint);
        else DrawRect(Rect2(-0.5f, -0.5f, 1, 1), tint);
    }
    DrawSetTransformMatrix(Transform2D());
}

} // namespace engine
