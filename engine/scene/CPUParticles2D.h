#pragma once
// Particles simulated on the CPU and drawn as textured quads (a 1-pixel square without a texture),
// tinted by the colour ramp over their life and by the inherited modulate.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Curve.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/Node2D.h"

namespace engine {

class Texture2D;

class CPUParticles2D : public Node2D {
public:
    enum class EmissionShapeEnum { Point = 0, Sphere = 1, SphereSurface = 2, Rectangle = 3 };

    CPUParticles2D();

    // Setting it true starts a cycle (a one-shot emitter emits again); false stops new particles
    // while live ones finish. Repeating either value is harmless.
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool emitting);
    void Restart();
    int Amount() const { return _amount; }
    void SetAmount(int amount);
    double Lifetime() const { return _lifetime; }
    void SetLifetime(double seconds);
    bool OneShot() const { return _oneShot; }
    void SetOneShot(bool oneShot) { _oneShot = oneShot; }
    // 0 spreads emission over the lifetime; 1 emits all particles at once.
    float Explosiveness() const { return _explosiveness; }
    void SetExplosiveness(float e) { _explosiveness = Mathf::Clamp(e, 0.0f, 1.0f); }
    // Particles move with the emitter (true) or stay where they were emitted.
    bool LocalCoords() const { return _localCoords; }
    void SetLocalCoords(bool local) { _localCoords = local; }

    const Ref<Texture2D>& Texture() const { return _texture; }
    void SetTexture(const Ref<Texture2D>& texture) { _texture = texture; }
    Vector2 Direction() const { return _direction; }
    void SetDirection(Vector2 direction) { _direction = direction; }
    // Degrees either side of the direction.
    float Spread() const { return _spread; }
    void SetSpread(float degrees) { _spread = degrees; }
    Vector2 Gravity() const { return _gravity; }
    void SetGravity(Vector2 gravity) { _gravity = gravity; }
    float InitialVelocityMin() const { return _velocityMin; }
    void SetInitialVelocityMin(float v) { _velocityMin = v; }
    float InitialVelocityMax() const { return _velocityMax; }
    void SetInitialVelocityMax(float v) { _velocityMax = v; }
    // Degrees per second.
    float AngularVelocityMin() const { return _angularMin; }
    void SetAngularVelocityMin(float v) { _angularMin = v; }
    float AngularVelocityMax() const { return _angularMax; }
    void SetAngularVelocityMax(float v) { _angularMax = v; }
    float TangentialAccelMin() const { return _tangentialMin; }
    void SetTangentialAccelMin(float v) { _tangentialMin = v; }
    float TangentialAccelMax() const { return _tangentialMax; }
    void SetTangentialAccelMax(float v) { _tangentialMax = v; }
    float DampingMin() const { return _dampingMin; }
    void SetDampingMin(float v) { _dampingMin = v; }
    float DampingMax() const { return _dampingMax; }
    void SetDampingMax(float v) { _dampingMax = v; }
    float ScaleAmountMin() const { return _scaleMin; }
    void SetScaleAmountMin(float v) { _scaleMin = v; }
    float ScaleAmountMax() const { return _scaleMax; }
    void SetScaleAmountMax(float v) { _scaleMax = v; }
    // Multiplies the scale over the particle's life (0..1).
    const Ref<engine::Curve>& ScaleAmountCurve() const { return _scaleCurve; }
    void SetScaleAmountCurve(const Ref<engine::Curve>& curve) { _scaleCurve = curve; }
    engine::Color Color() const { return _color; }
    void SetColor(engine::Color color) { _color = color; }
    // Multiplies the colour over the particle's life.
    const Ref<engine::Gradient>& ColorRamp() const { return _colorRamp; }
    void SetColorRamp(const Ref<engine::Gradient>& ramp) { _colorRamp = ramp; }
    EmissionShapeEnum EmissionShape() const { return _shape; }
    void SetEmissionShape(EmissionShapeEnum shape) { _shape = shape; }
    Vector2 EmissionRectExtents() const { return _rectExtents; }
    void SetEmissionRectExtents(Vector2 extents) { _rectExtents = extents; }
    float EmissionSphereRadius() const { return _sphereRadius; }
    void SetEmissionSphereRadius(float radius) { _sphereRadius = radius; }

    // A one-shot emitter whose last particle has died.
    Event<> Finished;

    int GetLiveParticleCountInternal() const;
    // Restarts the emitter's random sequence (pictures that must not depend on emitters made before).
    void SetSeedInternal(uint32_t seed) { _rng.seed(seed); }
    // Advances the simulation (the frame does it from _Process).
    void StepInternal(double delta);

    void _Process(double delta) override;

protected:
    void DrawInternal() override;

private:
    struct Particle {
        bool Alive = false;
        double Age = 0;
        Vector2 Position;
        Vector2 Velocity;
        float Angle = 0;
        float AngularVelocity = 0; // radians per second
        float Damping = 0;
        float Tangential = 0;
        float BaseScale = 1;
    };
    float Rand(float lo, float hi);
    void Spawn(Particle& p, double age);
    void Simulate(Particle& p, double delta);

    std::vector<Particle> _particles;
    std::mt19937 _rng;
    double _time = 0; // since the cycle started
    bool _emitting = true;
    bool _wasAlive = false;
    int _amount = 8;
    double _lifetime = 1;
    bool _oneShot = false;
    float _explosiveness = 0;
    bool _localCoords = false;
    Ref<Texture2D> _texture;
    Vector2 _direction{1, 0};
    float _spread = 45;
    Vector2 _gravity{0, 980};
    float _velocityMin = 0, _velocityMax = 0;
    float _angularMin = 0, _angularMax = 0;
    float _tangentialMin = 0, _tangentialMax = 0;
    float _dampingMin = 0, _dampingMax = 0;
    float _scaleMin = 1, _scaleMax = 1;
    Ref<engine::Curve> _scaleCurve;
    engine::Color _color = engine::Color::White();
    Ref<engine::Gradient> _colorRamp;
    EmissionShapeEnum _shape = EmissionShapeEnum::Point;
    Vector2 _rectExtents{1, 1};
    float _sphereRadius = 1;
};

} // namespace engine
