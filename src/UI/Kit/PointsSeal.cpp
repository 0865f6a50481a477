/*
 * Paints a number on a round disc by hand, with no child nodes. Set stores the number and the
 * active flag and asks for a redraw when either changes. While Lit holds, _Process moves the halo
 * phase on and redraws each frame; otherwise the phase stands still. _Draw reads that shared state
 * and layers the halo, shadow, rim, disc and number from back to front.
 */
#include "UI/Kit/PointsSeal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

PointsSeal::PointsSeal() {
    SetCustomMinimumSize({36, 36});
    SetMouseFilter(MouseFilterEnum::Ignore);
}

void PointsSeal::Set(int32_t points, bool active) {
    if (points == _points && active == _active) return;
    _points = points;
    _active = active;
    QueueRedraw();
}

// The length counts a minus sign too: 99 and -5 are written at 17, 100 and -10 at 13.
int PointsSeal::NumberSize(int32_t points) { return std::to_string(points).size() < 3 ? 17 : 13; }

void PointsSeal::_Process(double delta) {
    if (!Lit()) return;
    // The phase wraps at 1, one full sine turn, so the halo doesn't jump: 0.95 + 0.09 becomes
    // 0.04.
    _pulse = std::fmod(_pulse + BreathRate * float(delta), 1.0f);
    QueueRedraw();
}

void PointsSeal::_Draw() {
    const Vector2 c = Size() / 2;
    // The inset of 1 leaves room for the halo at R + 1: a 36 pixel square gives R = 17 and a halo
    // of 18.
    const float R = std::min(Size().X, Size().Y) / 2 - 1;
    const bool on = Lit();
    if (on) DrawCircle(c, R + 1, Color(P::WaxHi, 0.1f + 0.12f * (0.5f + 0.5f * std::sin(Mathf::Tau * _pulse))));
    DrawCircle(c + Vector2(0, 1.5f), R, Color(0, 0, 0, 0.5f));
    DrawCircle(c, R, P::SteelDark);
    DrawCircle(c, R - 1.5f, P::Steel);
    DrawArc(c, R - 2, 1.1f * Mathf::Pi, 1.9f * Mathf::Pi, 24, Color(P::SteelHi, 0.9f), 1.5f, true);
    const float r2 = R - 4.5f;
    DrawCircle(c, r2, on ? P::Wax : P::BurnDark);
    if (on) {
        DrawCircle(c - Vector2(0, 0.25f * r2), 0.7f * r2, Color(P::WaxHi, 0.35f));
        DrawArc(c, r2, 0, Mathf::Tau, 32, P::GoldDark, 1.2f, true);
    }
    const std::string text = std::to_string(_points);
    const int size = NumberSize(_points);
    const auto& font = F::Title();
    const float tw = font->GetStringSize(text, HorizontalAlignment::Left, -1, size).X;
    const Vector2 at(c.X - tw / 2, c.Y + 0.36f * float(size));
    DrawStringOutline(font, at, text, HorizontalAlignment::Left, -1, size, 4, Color(P::BurnDark, 0.95f));
    // Dim while nothing can be spent, but still readable on the dark disc.
    DrawString(font, at, text, HorizontalAlignment::Left, -1, size, on ? P::GoldHi : P::InkSoft);
}

}
