/*
 * Animates by redrawing on every processed frame while visible, with all motion computed from the
 * clock. Only the pop-in depends on _since, set by Restart; the dots follow the absolute time, so
 * all balloons bounce in step.
 */
#include "Game/Fx/TypingBalloon.h"

#include <algorithm>
#include <cmath>

#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"

namespace Morvek::Game {

namespace {
using Pal = UI::MorvekTheme::Palette;
constexpr float K = 1.56f; // the interface scale the sizes below were drawn at
Color Ink(Color c, float a) { return Color(c.R, c.G, c.B, a); }
} // namespace

void TypingBalloon::Restart() {
    _since = Time::GetTicksMsec();
    Show();
    QueueRedraw();
}

void TypingBalloon::_Process(double) {
    if (Visible()) QueueRedraw();
}

const Ref<StyleBoxFlat>& TypingBalloon::Box() {
    static const Ref<StyleBoxFlat> box = [] {
        auto b = MakeRef<StyleBoxFlat>();
        b->SetBgColor(Pal::ParchHi);
        b->SetBorderColor(Ink(Pal::BurnDark, 0.9f));
        b->SetBorderWidthAll(1);
        b->SetCornerRadiusAll(6);
        b->SetShadowColor(Color(0, 0, 0, 0.35f));
        b->SetShadowSize(2);
        b->SetShadowOffset({0, 1});
        b->SetAntiAliasing(true);
        return b;
    }();
    return box;
}

float TypingBalloon::ScaleAt(uint64_t nowMs) const {
    float p = std::clamp(float(nowMs > _since ? nowMs - _since : 0) / float(PopMs), 0.0f, 1.0f);
    // A cubic ease-out from 0.6 to 1: at 80 ms, half of PopMs, the scale is already 0.95.
    return 0.6f + 0.4f * (1 - (1 - p) * (1 - p) * (1 - p));
}

float TypingBalloon::Jump(int dot, uint64_t nowMs) {
    // Each dot trails the one before by 0.18 of a cycle, 189 ms. Taking off the floor wraps
    // negative phases: dot 1 at time 0 has -0.18, which becomes 0.82, at rest.
    float v = float(nowMs % CycleMs) / float(CycleMs) - 0.18f * float(dot);
    v -= std::floor(v);
    return v < 0.35f ? std::sin(Mathf::Pi * v / 0.35f) : 0.0f;
}

void TypingBalloon::_Draw() {
    uint64_t now = Time::GetTicksMsec();
    float s = ScaleAt(now);
    DrawSetTransform({0, 0}, 0, {s, s});
    DrawStyleBox(Box(), Rect2(-12 * K, -18 * K, 24 * K, 14 * K));
    // The box's bottom is at -4 * K = -6.24; starting one pixel higher covers its border, so the
    // tail opens into the bubble. These literals must follow K.
    DrawColoredPolygon({{-3.5f * K, -7.24f}, {3.5f * K, -7.24f}, {0, 0}}, Pal::ParchHi);
    Color edge = Ink(Pal::BurnDark, 0.9f);
    DrawLine({-3.5f * K, -6.24f}, {0, 0}, edge, 1, true);
    DrawLine({3.5f * K, -6.24f}, {0, 0}, edge, 1, true);
    for (int i = 0; i < 3; ++i) {
        float w = Jump(i, now);
        DrawCircle({float(i - 1) * 5.5f * K, -11 * K - K * 2 * w}, 1.8f * K, Ink(Pal::ParchInk, 0.45f + 0.55f * w));
    }
    DrawSetTransform({0, 0});
}

} // namespace Morvek::Game
