/*
 * Draws a fading gold rule with a diamond at its middle, but only while Shows finds the control
 * large enough. RuleY sets the height shared by the rule, the glow and the diamond.
 */
#include "UI/Kit/DividerGap.h"

#include "UI/Kit/Glow.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

DividerGap::DividerGap(float minimumHeight) {
    SetSizeFlagsVertical(ExpandFill);
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetCustomMinimumSize({0, minimumHeight});
    // The look depends only on the size.
    Resized.Connect([this] { QueueRedraw(); }, this);
}

bool DividerGap::Shows() const { return Size().Y >= MinShowHeight && Size().X > MinShowWidth; }

// The half pixel centres the one-pixel line on a pixel row: a height of 30 gives 15.5, and a
// height of 9 rounds 4.5 to the even 4 and gives 4.5.
float DividerGap::RuleY() const { return float(Mathf::RoundHalfEven(Size().Y / 2)) + 0.5f; }

void DividerGap::_Draw() {
    if (!Shows()) return;
    const float w = Size().X;
    const Vector2 c{w / 2, RuleY()};
    const float span = w - 2 * Inset;
    for (int i = 0; i < Segments; ++i) {
        float a = float(i) / Segments, b = float(i + 1) / Segments;
        // Brightness peaks at the middle and falls to both ends: segment 0 has its midpoint at
        // 1/48 and gets about 0.04, segment 11 about 0.96.
        float k = 1 - 2 * std::abs((a + b) / 2 - 0.5f);
        Color col = P::GoldDark.Lerp(P::Gold, k);
        col.A = 0.95f * k;
        DrawLine({Inset + a * span, c.Y}, {Inset + b * span, c.Y}, col, 1, false);
    }
    DrawTextureRect(Glow::Texture(), Rect2(c - Vector2(10, 10), {20, 20}), false, Color(P::WaxHi, 0.55f));
    auto diamond = [&](float r, Color col) {
        DrawColoredPolygon({{c.X, c.Y - r}, {c.X + r, c.Y}, {c.X, c.Y + r}, {c.X - r, c.Y}}, col);
    };
    diamond(4.6f, P::BurnDark);
    diamond(3.5f, P::WaxHi);
    diamond(1.8f, P::Candle);
}

}
