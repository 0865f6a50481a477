#pragma once
// What the place stage and the login backdrop share: an off-screen viewport the world streams into, the
// texture rect that shows it through a shader, the viewport's size for a control and the eased fade.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace engine {
class Control;
class SubViewport;
class TextureRect;
} // namespace engine

namespace Morvek::UI {

struct OffscreenWorld {
    static constexpr int MaxWidth = 2560;
    static constexpr int MinSide = 16;

    // Transparent, 2D only, no input, drawn every frame, linear filtering.
    static engine::SubViewport* MakeViewport();
    // Fills its parent and shows `vp` through the material.
    static engine::TextureRect* MakeView(const Ref<ShaderMaterial>& material);
    // The viewport's size for a control of `size` pixels: the screen's physical resolution (through the
    // window's stretch `scale`), at most MaxWidth wide keeping the aspect, at least MinSide each way.
    static Vector2i ViewportSize(Vector2 size, Vector2 scale);
    // The physical scale of the control's window (1 outside a window).
    static Vector2 WindowScale(const engine::Control& control);
    // f² (3 - 2f) of the fade clamped to 0..1.
    static float Ease(float fade);
    static float Toward(float value, float target, float step);
};

} // namespace Morvek::UI
