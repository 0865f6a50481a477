/*
 * Layers rounded boxes into a gauge: a bordered trough, a glow, a dark body, a brighter left half
 * and a light top line, all placed from FillHeight.
 */
#include "UI/Kit/VerticalMeter.h"

namespace Morvek::UI {

VerticalMeter::VerticalMeter() {
    SetCustomMinimumSize({9, 30});
    SetMouseFilter(MouseFilterEnum::Ignore);
}

void VerticalMeter::SetFill(Color fill) {
    if (fill == _fillColor) return;
    _fillColor = fill;
    QueueRedraw();
}

void VerticalMeter::SetRatio(float ratio) {
    float r = Mathf::Clamp(ratio, 0.0f, 1.0f);
    // Compared after clamping, so going from 1.5 to 2 causes no redraw.
    if (Mathf::IsEqualApprox(r, _ratio)) return;
    _ratio = r;
    QueueRedraw();
}

// Makes a new box on each call; borderWidth has no effect without a border colour.
Ref<StyleBoxFlat> VerticalMeter::Rounded(Color background, std::optional<Color> border, int radius, int borderWidth) {
    auto box = MakeRef<StyleBoxFlat>();
    box->SetBgColor(background);
    box->SetAntiAliasing(true);
    box->SetCornerDetail(6);
    box->SetCornerRadiusAll(radius);
    if (border) {
        box->SetBorderColor(*border);
        box->SetBorderWidthAll(borderWidth);
    }
    return box;
}

float VerticalMeter::FillHeight() const {
    if (_ratio <= 0) return 0;
    // At height 30 a ratio of 0.5 gives 13 pixels; 0.05 would round to 1, so the floor of 3 keeps
    // a small fill visible.
    return std::max(3.0f, float(Mathf::RoundHalfEven(_ratio * (Size().Y - 4))));
}

void VerticalMeter::_Draw() {
    const float w = Size().X, h = Size().Y;
    const int r = int(w / 2);
    DrawStyleBox(Rounded(Color(0.03f, 0.028f, 0.028f, 1), MorvekTheme::Palette::GoldDark, r, 1), Rect2(0, 0, w, h));
    if (_ratio <= 0) return;
    const float iw = w - 4;
    const float m = FillHeight();
    // Top of the fill, whose bottom stays 2 pixels above the edge: 26 + 2 - 13 = 15 for height 30.
    const float t = (h - 4) + 2 - m;
    const int inner = std::max(r - 2, 1);
    DrawStyleBox(Rounded(Color(_fillColor, 0.22f), std::nullopt, r), Rect2(1, t - 1, iw + 2, m + 2));
    Color body(_fillColor.R * 0.7f, _fillColor.G * 0.7f, _fillColor.B * 0.7f, _fillColor.A);
    DrawStyleBox(Rounded(body, std::nullopt, inner), Rect2(2, t, iw, m));
    DrawStyleBox(Rounded(_fillColor, std::nullopt, inner), Rect2(2, t, std::max(1.0f, iw / 2), m));
    DrawRect(Rect2(3, t, std::max(1.0f, iw - 2), 1), _fillColor.Lightened(0.55f));
}

}
