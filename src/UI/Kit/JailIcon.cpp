/*
 * Sets up the jail picture once, in its constructor: a square that lets the mouse through, tinted
 * with the given colour or else the theme's soft ink.
 */
#include "UI/Kit/JailIcon.h"

#include "UI/MorvekTheme.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/TextureStretch.h"

namespace Morvek::UI {

JailIcon::JailIcon(float size, std::optional<Color> tint) {
    if (ResourceLoader::Exists(ImagePath)) SetTexture(ResourceLoader::Load<Texture2D>(ImagePath));
    // Ignores the texture's own size, so the minimum size below decides the square.
    SetExpandMode(ExpandModeEnum::IgnoreSize);
    SetStretchMode(StretchModeEnum::KeepAspectCentered);
    SetTextureFilter(TextureFilterEnum::Linear);
    SetCustomMinimumSize({size, size});
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetSizeFlagsVertical(ShrinkCenter);
    SetSelfModulate(tint.value_or(MorvekTheme::Palette::InkSoft));
}

}
