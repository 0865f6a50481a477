/*
 * Holds a character preview stretched over the whole control and paints the scenery behind it in
 * _Draw. All positions there derive from the current size, less a 6 pixel inset on each side.
 */
#include "UI/Kit/PortraitStage.h"

#include <algorithm>

#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

PortraitStage::PortraitStage(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    _figure = new CharacterPreview(gfx, chars);
    _figure->Zoom = FigureZoom;
    _figure->Plate = false;
    _figure->SetAnchorsPreset(LayoutPreset::FullRect);
    AddChild(_figure);
}

void PortraitStage::_Draw() {
    const float w = Size().X, h = Size().Y;
    const float a = w - 12, b = h - 12, c = std::min(a, b);
    DrawStyleBox(MorvekTheme::Box("slot"), Rect2(0, 0, w, h));
    // Largest circle first, shrinking from 0.62 to about 0.146 of the shorter side, so the faint
    // layers add up towards the centre.
    for (int i = 0; i < GlowRings; ++i)
        DrawCircle({a / 2 + 6, 0.46f * b + 6}, 0.62f * c * (1 - 0.085f * float(i)), Color(P::Candle, 0.035f + 0.0012f * float(i)));
    const float f = h - 26;
    DrawRect(Rect2(6, f, a, 20), Color(0, 0, 0, 0.25f));
    DrawLine({10, f}, {w - 10, f}, Color(P::Gold, 0.18f), 1, false);
    // The scale flattens the circles to ovals (radius 22 becomes about 7 high); the reset
    // afterwards restores plain coordinates.
    DrawSetTransform({w / 2, h - 17}, 0, {1, 0.32f});
    DrawCircle({0, 0}, 22, Color(0, 0, 0, 0.35f));
    DrawCircle({0, 0}, 14, Color(0, 0, 0, 0.35f));
    DrawSetTransform({0, 0});
}

}
