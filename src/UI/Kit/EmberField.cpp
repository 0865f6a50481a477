/*
 * Computes every ember afresh from the elapsed time and four fixed random numbers, so no ember
 * keeps a state of its own. _Process only advances the clock, and _Draw paints what At returns.
 */
#include "UI/Kit/EmberField.h"

#include "UI/MorvekTheme.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/core/Ref.h"
#include "engine/scene/resources/CanvasItemMaterial.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

EmberField::EmberField() {
    RandomNumberGenerator rng(Seed);
    for (float& v : _e) v = rng.Randf();
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetAnchorsPreset(LayoutPreset::FullRect);
    auto material = MakeRef<CanvasItemMaterial>();
    material->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add);
    SetMaterial(material);
}

void EmberField::_Process(double delta) {
    _t += delta;
    QueueRedraw();
}

EmberField::Ember EmberField::At(int k) const {
    const float bx = Value(k, 0), sp = Value(k, 1), ph = Value(k, 2), br = Value(k, 3);
    const float w = Size().X, h = Size().Y;
    const float t = float(_t);
    // One life lasts 7 to 16 seconds by the speed value, and the phase spreads the embers over it.
    const float life = float(Mathf::PosMod(double(ph) + _t / (sp * 9 + 7), 1.0));
    const float sway = std::sin((br + 0.5f) * t + ph * 40);
    Ember e;
    e.Life = life;
    // Starts just below the bottom edge and ends between 0.47 and 0.07 of the height.
    e.Position = {w * (sway * 0.035f + bx), h * (1.02f - (br * 0.4f + 0.55f) * life)};
    e.Colour = P::Candle.Lerp(P::WaxHi, life);
    // The sine over life is zero at both ends, which hides the jump back to the bottom.
    e.Alpha = (br * 0.45f + 0.25f) * std::sin(life * Mathf::Pi) * (std::sin(t * 9 + bx * 50) * 0.25f + 0.75f);
    e.Radius = sp * 1.3f + 0.9f;
    return e;
}

void EmberField::_Draw() {
    for (int k = 0; k < Count; ++k) {
        const Ember e = At(k);
        DrawCircle(e.Position, e.Radius * 2.4f, Color(e.Colour, e.Alpha * 0.18f));
        DrawCircle(e.Position, e.Radius, Color(e.Colour, e.Alpha));
    }
}

}
