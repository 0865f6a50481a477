#include "UI/Kit/Glow.h"

#include "engine/core/Math.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/GradientTexture2D.h"

namespace Morvek::UI {

const Ref<Texture2D>& Glow::Texture() {
    static Ref<Texture2D> texture = Make();
    return texture;
}

Ref<Texture2D> Glow::Make() {
    auto gradient = MakeRef<Gradient>();
    gradient->SetOffsets({0.0f, 1.0f});
    gradient->SetColors({Color(1, 1, 1, 1), Color(1, 1, 1, 0)});
    gradient->AddPoint(0.4f, Color(1, 1, 1, 0.4f));
    auto texture = MakeRef<GradientTexture2D>();
    texture->SetGradient(gradient);
    texture->SetWidth(Side);
    texture->SetHeight(Side);
    texture->SetFill(GradientTexture2D::FillEnum::Radial);
    texture->SetFillFrom({0.5f, 0.5f});
    texture->SetFillTo({0.5f, 0.0f});
    return texture;
}

}
