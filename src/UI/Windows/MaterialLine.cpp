/*
 * Paints one recipe material by hand inside a fixed layout: the text and bar start at TextX, the
 * count is pushed against the right edge, and one comparison of held against needed colours both
 * count and bar.
 */
#include "UI/Windows/MaterialLine.h"

#include <algorithm>

#include "Core/Models/WorkshopModel.h"
#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/RecipeRow.h"
#include "engine/core/StringUtil.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

namespace {
constexpr float FillAlpha = 0.85f, FrameAlpha = 0.5f;
}

MaterialLine::MaterialLine(const Core::Data::GfxTable& gfx, Core::Protocol::RecipeMaterial material, int32_t have)
    : _gfx(&gfx), _material(std::move(material)), _have(have) {
    SetCustomMinimumSize(MinSize);
    SetMouseFilter(MouseFilterEnum::Ignore);
}

std::string MaterialLine::CountText() const {
    return Str::Replace(Core::WorkshopModel::CountText(_material, _have), "/", " / ");
}

float MaterialLine::Ratio() const {
    // Returns before the division by zero. Otherwise 3 held of 4 gives 0.75, and 9 of 4 is clamped
    // to 1, so the fill stays inside its band.
    if (_material.Need == 0) return 1;
    return std::clamp(float(_have) / float(_material.Need), 0.0f, 1.0f);
}

void MaterialLine::_Process(double) { QueueRedraw(); }

void MaterialLine::_Draw() {
    const float w = Size().X;
    ItemIcon::DrawGfx(this, *_gfx, _material.Graphic, IconRect);
    RecipeRow::DrawOutlined(this, MorvekTheme::Fonts::Body(), {TextX, Baseline}, _material.Name, w - CountRoom, NameFont, P::Ink);
    const Color colour = _have >= _material.Need ? P::Forest : P::Blood;
    const std::string count = CountText();
    // Measured with the font and size used to draw it below; the two must match for the count to
    // end exactly at the right edge.
    const float T = MorvekTheme::Fonts::CapsBold()->GetStringSize(count, HorizontalAlignment::Left, -1, CountFont).X;
    RecipeRow::DrawOutlined(this, MorvekTheme::Fonts::CapsBold(), {w - T, Baseline}, count, -1, CountFont, colour);
    const Rect2 band(TextX, BarTop, w - TextX, BarHeight);
    DrawRect(band, P::SteelDark);
    if (const float ratio = Ratio(); ratio > 0) DrawRect(Rect2(TextX, BarTop, ratio * (w - TextX), BarHeight), Color(colour, FillAlpha));
    DrawRect(band, Color(0, 0, 0, FrameAlpha), false, 1);
}

} // namespace Morvek::UI
