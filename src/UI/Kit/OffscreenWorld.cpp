/*
 * Stateless helpers to show a world drawn off-screen inside the interface: they make the two
 * nodes, work out the viewport's size and shape the fade. The made nodes have no parent yet, so
 * the caller must add them to the tree or delete them.
 */
#include "UI/Kit/OffscreenWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SubViewport.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

engine::SubViewport* OffscreenWorld::MakeViewport() {
    auto* vp = new engine::SubViewport();
    vp->SetName("View");
    vp->SetTransparentBg(true);
    vp->SetDisable3D(true);
    vp->SetGuiDisableInput(true);
    vp->SetHandleInputLocally(false);
    vp->SetRenderTargetUpdateMode(engine::SubViewport::UpdateMode::Always);
    vp->SetCanvasItemDefaultTextureFilter(CanvasItem::TextureFilterEnum::Linear);
    return vp;
}

engine::TextureRect* OffscreenWorld::MakeView(const Ref<ShaderMaterial>& material) {
    auto* view = new engine::TextureRect();
    view->SetName("Picture");
    view->SetExpandMode(engine::TextureRect::ExpandModeEnum::IgnoreSize);
    view->SetStretchMode(engine::TextureRect::StretchModeEnum::Scale);
    view->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    view->SetTextureFilter(CanvasItem::TextureFilterEnum::Linear);
    view->SetMaterial(material);
    view->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    return view;
}

Vector2i OffscreenWorld::ViewportSize(Vector2 size, Vector2 scale) {
    const float w = size.X * scale.X;
    float vw = w, vh = size.Y * scale.Y;
    // A control of 1920 by 1080 at scale 2 would need 3840 by 2160; the cap makes it 2560 by 1440,
    // the same aspect.
    if (w > MaxWidth) {
        vw = MaxWidth;
        vh = size.Y * scale.Y * MaxWidth / w;
    }
    return {std::max(MinSide, int(std::nearbyint(vw))), std::max(MinSide, int(std::nearbyint(vh)))};
}

Vector2 OffscreenWorld::WindowScale(const engine::Control& control) {
    const engine::Viewport* vp = control.GetWindow();
    return vp ? vp->GetStretchTransform().GetScale() : Vector2(1, 1);
}

// Starts and ends gently: 0.25 gives about 0.16, while 0.5 stays 0.5.
float OffscreenWorld::Ease(float fade) {
    const float f = std::clamp(fade, 0.0f, 1.0f);
    return f * f * (3 - 2 * f);
}

// Moves by at most one step and stops at the target: 0.9 towards 1 by 0.25 gives 1. The step must
// not be negative.
float OffscreenWorld::Toward(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

} // namespace Morvek::UI
