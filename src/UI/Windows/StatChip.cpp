/*
 * Builds a leather panel with an icon at the left and a right-aligned value beside it. The whole
 * layout is made once in the constructor, and Set later replaces only the value's text.
 */
#include "UI/Windows/StatChip.h"

#include "UI/MorvekTheme.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

StatChip::StatChip(const std::string& icon, const std::string& tooltip) : _v(new engine::Label()) {
    _v->SetHorizontalAlignment(HorizontalAlignment::Right);
    // The label takes all the width beside the icon; without this its right alignment would have
    // no room to show.
    _v->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    SetTooltipText(tooltip);
    SetCustomMinimumSize({MinWidth, 0});
    AddThemeStyleboxOverride("panel", MorvekTheme::BoxCopy("leather", 8, 3));
    auto* box = new HBoxContainer();
    box->AddThemeConstantOverride("separation", 6);
    auto* image = new TextureRect();
    image->SetTexture(MorvekTheme::Tex(icon));
    // Lets the texture scale down to IconSize instead of forcing its own size on the chip.
    image->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    image->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    image->SetCustomMinimumSize(IconSize);
    image->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    // The icon lets the mouse through, so hovering it still reaches the chip and its tooltip.
    image->SetMouseFilter(MouseFilterEnum::Ignore);
    _v->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::CapsBold(), 15, P::Ink));
    box->AddChild(image);
    box->AddChild(_v);
    AddChild(box);
}

void StatChip::Set(const std::string& text) { _v->SetText(text); }

} // namespace Morvek::UI
