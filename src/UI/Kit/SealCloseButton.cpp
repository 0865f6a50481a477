/*
 * Configures a textured button entirely in its constructor, pinned to its parent's top-right
 * corner. It plays its own click, beside whatever handlers the owner connects to the same event.
 */
#include "UI/Kit/SealCloseButton.h"

#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/scene/gui/TextureStretch.h"

namespace Morvek::UI {

SealCloseButton::SealCloseButton(const std::string& tooltip) {
    SetName("SealClose");
    SetTooltipText(tooltip);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    // The offsets below, not the texture, decide the button's size.
    SetIgnoreTextureSize(true);
    SetStretchMode(StretchModeEnum::KeepAspectCentered);
    SetFocusMode(FocusModeEnum::None);
    SetTextureFilter(TextureFilterEnum::LinearWithMipmaps);
    SetTextureNormal(MorvekTheme::Tex("seal_close"));
    SetTextureHover(MorvekTheme::Tex("seal_close_hover"));
    SetTexturePressed(MorvekTheme::Tex("seal_close_hover"));
    SetAnchorsPreset(LayoutPreset::TopRight);
    // Offsets count from the top-right anchor: left -58 and right -18 leave 40 pixels of width,
    // top 18 and bottom 58 the same height.
    SetOffsetLeft(-(SizePx + Margin));
    SetOffsetTop(Margin);
    SetOffsetRight(-Margin);
    SetOffsetBottom(SizePx + Margin);
    // It clicks by itself: the audio system's hook on every button leaves buttons with this meta alone.
    SetMeta("no_click", true);
    Pressed.Connect([] { PlayClick(); }, this);
}

} // namespace Morvek::UI
