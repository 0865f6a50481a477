/*
 * Turns a set of plain numbers into a configured particle node, drawing its texture, material,
 * ramp and curve from the caches in Fx. The caller gets a raw node with no parent and has to add
 * it to the tree.
 */
#include "Game/Fx/Emitter.h"

#include "Game/Fx/Fx.h"

namespace Morvek::Game {

CPUParticles2D* Emitter::Make(bool emitting) const {
    auto* p = new CPUParticles2D();
    // Kept off while the settings go in; the last step starts it if the caller asked for that.
    p->SetEmitting(false);
    p->SetAmount(Amount);
    p->SetLifetime(Lifetime);
    p->SetOneShot(OneShot);
    p->SetExplosiveness(Explosiveness);
    p->SetLocalCoords(true);
    p->SetTexture(Fx::SoftDot(Dot.Size, Dot.Mid, Dot.MidAlpha));
    if (Additive) p->SetMaterial(Fx::Additive());
    p->SetDirection(Direction);
    p->SetSpread(Spread);
    p->SetGravity(Gravity);
    p->SetInitialVelocityMin(SpeedMin);
    p->SetInitialVelocityMax(SpeedMax);
    p->SetDampingMin(DampingMin);
    p->SetDampingMax(DampingMax);
    p->SetScaleAmountMin(ScaleMin);
    p->SetScaleAmountMax(ScaleMax);
    if (Curve) p->SetScaleAmountCurve(Fx::Curve(Curve->X, Curve->Y));
    // With ThreeColours false, RampMiddle is ignored.
    p->SetColorRamp(ThreeColours ? Fx::Ramp(RampFirst, RampMiddle, RampLast) : Fx::Ramp(RampFirst, RampLast));
    if (Box) {
        p->SetEmissionShape(CPUParticles2D::EmissionShapeEnum::Rectangle);
        p->SetEmissionRectExtents(*Box);
    }
    p->SetAngularVelocityMin(AngularMin);
    p->SetAngularVelocityMax(AngularMax);
    p->SetTangentialAccelMin(TangentialMin);
    p->SetTangentialAccelMax(TangentialMax);
    p->SetPosition(Position);
    if (emitting) p->SetEmitting(true);
    return p;
}

} // namespace Morvek::Game
