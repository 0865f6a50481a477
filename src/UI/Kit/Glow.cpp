/*
 * Builds small square textures that fade outward from a point, by filling them with a three-stop
 * radial gradient; one white spot is made once and shared by reference.
 */
#include "UI/Kit/Glow.h"

#include "engine/core/Math.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/GradientTexture2D.h"

namespace Morvek::UI {

const Ref<Texture2D>& Glow::Texture() {
    static Ref<Texture2D> texture = Make();
    return texture;
}

// The fill runs from the middle to the top edge, half the texture's side, so with 64 pixels the
// spot has a radius of 32 and the corners stay clear.
Ref<Texture2D> Glow::Make() { return Radial(Color(1, 1, 1), 1, 0.4f, 0.4f, Side, {0.5f, 0.5f}, {0.5f, 0.0f}); }

Ref<Texture2D> Glow::Radial(Color colour, float inner, float midOffset, float mid, int side, Vector2 from, Vector2 to) {
    auto gradient = MakeRef<Gradient>();
    gradient->SetOffsets({0.0f, 1.0f});
    gradient->SetColors({Color(colour, inner), Color(colour, 0)});
    gradient->AddPoint(midOffset, Color(colour, mid));
    auto texture = MakeRef<GradientTexture2D>();
    texture->SetGradient(gradient);
    texture->SetWidth(side);
    texture->SetHeight(side);
    texture->SetFill(GradientTexture2D::FillEnum::Radial);
    texture->SetFillFrom(from);
    texture->SetFillTo(to);
    return texture;
}

}
