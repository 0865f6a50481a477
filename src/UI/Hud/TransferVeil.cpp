/*
 * Covers a map transfer with a still picture of the last frame and a dimming layer above it. Begin
 * captures the picture and starts the phase; each _Process then feeds the phase the elapsed time
 * and the area's readiness, and Apply turns its state into visibility and opacities.
 */
#include "UI/Hud/TransferVeil.h"

#include <exception>
#include <string>

#include "UI/MorvekTheme.h"
#include "UI/Windows/WindowParts.h"
#include "engine/core/GD.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/ViewportTexture.h"

namespace Morvek::UI {

TransferVeil::TransferVeil() : _frame(new TextureRect()), _dim(new ColorRect(MorvekTheme::BgSolid)) {
    _frame->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _frame->SetStretchMode(StretchModeEnum::Scale);
    _frame->SetMouseFilter(MouseFilterEnum::Ignore);
    _dim->SetMouseFilter(MouseFilterEnum::Ignore);
}

// Until _Ready adds them, the two controls have no parent to free them.
TransferVeil::~TransferVeil() { WindowParts::FreeUnparented({_frame, _dim}); }

void TransferVeil::_Ready() {
    SetMouseFilter(MouseFilterEnum::Ignore);
    // A second _Ready must not add the children again.
    if (_frame->GetParent()) return;
    SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _frame->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _dim->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    AddChild(_frame);
    AddChild(_dim);  // over the frozen frame
    Apply();         // hidden unless a transfer began before the veil entered the tree
}

// Any failure yields no image, so the transfer goes on without a frozen frame.
Ref<Image> TransferVeil::Capture() {
    try {
        if (CaptureForTests) return CaptureForTests();
        Viewport* viewport = GetViewport();
        if (!viewport) return {};
        Ref<ViewportTexture> texture = viewport->GetTexture();
        return texture ? texture->GetImage() : nullptr;
    } catch (const std::exception& e) {
        GD::PushWarning(std::string("[veil] frame capture failed: ") + e.what());
        return {};
    }
}

void TransferVeil::Begin() {
    Ref<Image> image = Capture();
    Ref<Texture2D> texture;
    if (image && !image->IsEmpty()) texture = ImageTexture::CreateFromImage(image);
    _frame->SetTexture(texture);
    // The phase is told whether there is a picture to show.
    _phase.Begin(texture != nullptr);
    Apply();
}

void TransferVeil::_Process(double delta) {
    if (!_phase.Active()) return;
    _phase.Update(delta, _areaReady());
    Apply();
    if (!_phase.Active()) _frame->SetTexture(nullptr);  // release the captured image
}

void TransferVeil::Apply() {
    SetVisible(_phase.Active());
    Color m = Modulate();
    // Modulate fades picture and dimming together; the dim opacity below affects only the dark
    // layer.
    SetModulate(Color(m, _phase.VeilOpacity()));
    _dim->SetColor(Color(MorvekTheme::BgSolid, _phase.DimOpacity()));
}

} // namespace Morvek::UI
