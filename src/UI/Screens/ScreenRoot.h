#pragma once
// The root of a full screen before the world: the client theme over the whole layer, the tiled mesh and a
// dark tint over it, both letting the mouse through.
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

inline void BuildScreenRoot(Control* root, Color tint) {
    root->SetName("Root");
    root->SetTheme(MorvekTheme::Get());
    root->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    auto* mesh = new TextureRect();
    mesh->SetName("Mesh");
    mesh->SetTexture(MorvekTheme::Tex("bg_mesh"));
    mesh->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    mesh->SetStretchMode(TextureRect::StretchModeEnum::Tile);
    mesh->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    mesh->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    root->AddChild(mesh);
    auto* shade = new ColorRect(tint);
    shade->SetName("Tint");
    shade->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    shade->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    root->AddChild(shade);
}

} // namespace Morvek::UI
