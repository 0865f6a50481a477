/*
 * Sets up a fixed-size picture button that plays its own click, and paints the notification dot
 * over the picture when the badge is on. The textures come from one base name, so a derived button
 * can change its whole look with a single LoadTextures call.
 */
#include "UI/Kit/IconButton.h"

#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/scene/gui/TextureStretch.h"

namespace Morvek::UI {

IconButton::IconButton(const std::string& name, const std::string& tooltip, float size) {
    SetName("Icon_" + name);
    LoadTextures(name);
    // Lets the minimum size below decide how big the button is, whatever the size of the skin
    // image.
    SetIgnoreTextureSize(true);
    SetStretchMode(StretchModeEnum::KeepAspectCentered);
    SetCustomMinimumSize({size, size});
    SetTooltipText(tooltip);
    SetFocusMode(FocusModeEnum::None);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetTextureFilter(TextureFilterEnum::LinearWithMipmaps);
    // It clicks by itself: the audio system's hook on every button leaves buttons with this meta alone.
    SetMeta("no_click", true);
    Pressed.Connect([] { PlayClick(); }, this);
}

void IconButton::LoadTextures(const std::string& base) {
    SetTextureNormal(MorvekTheme::Tex("btn_" + base));
    SetTextureHover(MorvekTheme::Tex("btn_" + base + "_hover"));
    SetTexturePressed(MorvekTheme::Tex("btn_" + base + "_pressed"));
}

void IconButton::SetBadge(bool badge) {
    if (badge == _badge) return;
    _badge = badge;
    QueueRedraw();
}

void IconButton::_Draw() {
    if (!_badge) return;
    const float w = Size().X;
    // A button 30 pixels wide has its dot centred at (25, 5); with a radius of 5 it just touches
    // the top and right edges.
    const Vector2 centre(w - BadgeInset.X, BadgeInset.Y);
    DrawCircle(centre, BadgeRadius, MorvekTheme::Palette::BurnDark);
    DrawCircle(centre, BadgeInnerRadius, MorvekTheme::Palette::WaxHi);
    DrawCircle(centre + Vector2(-1, -1), BadgeShineRadius, MorvekTheme::Palette::Candle);
}

} // namespace Morvek::UI
