/*
 * Paints the medallion in code from a level, a class name and a progress value. Set and
 * SetProgress store these and queue a redraw when one of them changes, while _Process only runs
 * down the flash. _Draw works from back to front: disc, ring or studs, inner face, flash, text and
 * last the ribbon, so the order of its calls is the order of the layers. Heights are fixed
 * numbers; the horizontal centre follows the control's width.
 */
#include "UI/Kit/LevelMedallion.h"

#include <algorithm>
#include <cmath>

#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

namespace {
float Width(const Ref<Font>& font, const std::string& text, int size) {
    return font->GetStringSize(text, HorizontalAlignment::Left, -1, size).X;
}
} // namespace

LevelMedallion::LevelMedallion() {
    SetCustomMinimumSize({96, 89});
    SetMouseFilter(MouseFilterEnum::Pass);
}

void LevelMedallion::Set(int32_t level, const std::string& className) {
    // The first call does not flash, since there is no earlier level to rise from. Later 12 to 13
    // starts a flash and 13 to 12 does not. A rise also differs from the stored level, so it gets
    // past the early return to the redraw.
    if (_seen && _level < level) _flash = 1;
    _seen = true;
    if (level == _level && className == _class) return;
    _level = level;
    _class = className;
    QueueRedraw();
}

void LevelMedallion::SetProgress(float value) {
    // Every negative becomes exactly -1, so -0.2 and -5 count as the same state without a ring. 0
    // keeps an empty ring, and 1.7 becomes 1.
    const float v = value < 0 ? -1.0f : std::min(value, 1.0f);
    if (Mathf::IsEqualApprox(v, _progress)) return;
    _progress = v;
    QueueRedraw();
}

// Goes by the number of characters: 99 gets size 32, 100 gets 26.
int LevelMedallion::LevelSize(int32_t level) { return std::to_string(level).size() < 3 ? 32 : 26; }

// At a width of 96 the name may take 64 pixels (96 + 6 - 38); while it is wider it is measured
// again one size smaller. The last step goes from 12 to 11, which is kept even if the name is
// still too wide.
int LevelMedallion::RibbonSize(const std::string& className) const {
    int s = 14;
    float a = Width(F::Heading(), className, s);
    while (s >= 12 && a + 38 > Size().X + 6) a = Width(F::Heading(), className, --s);
    return s;
}

std::vector<Vector2> LevelMedallion::Shift(const std::vector<Vector2>& points, Vector2 by) {
    std::vector<Vector2> out(points);
    for (Vector2& p : out) p += by;
    return out;
}

// A polyline does not join its ends, so the first point is repeated to close the outline.
std::vector<Vector2> LevelMedallion::Close(const std::vector<Vector2>& points) {
    std::vector<Vector2> out(points);
    if (!out.empty()) out.push_back(out.front());
    return out;
}

void LevelMedallion::_Process(double delta) {
    if (_flash <= 0) return;
    // Falls evenly from 1 to 0 in FlashSeconds at any frame rate. The frame that reaches 0 still
    // redraws, which wipes the last of the glow.
    _flash = std::max(0.0f, _flash - float(delta) / FlashSeconds);
    QueueRedraw();
}

void LevelMedallion::Centered(const Ref<Font>& font, const std::string& text, float baseline, int size, Color colour,
                              int outline) {
    const float x = (Size().X - Width(font, text, size)) / 2;
    DrawStringOutline(font, {x, baseline}, text, HorizontalAlignment::Left, -1, size, outline, Color(0, 0, 0, 0.9f));
    DrawString(font, {x, baseline}, text, HorizontalAlignment::Left, -1, size, colour);
}

void LevelMedallion::DrawProgressRing(Vector2 c, float r) {
    DrawArc(c, r, 0, Mathf::Tau, 64, P::SteelDark, 3.6f, true);
    if (_progress <= 0) return;
    const Color k = ProgressMaxed ? P::Gold : P::Arcane;
    // Angles start at the top and run clockwise, as y grows downwards: a progress of 0.25 ends at
    // angle 0, on the right.
    const float start = -Mathf::Pi / 2, end = _progress * Mathf::Tau - Mathf::Pi / 2;
    // Points in proportion to the arc, 32 for half a ring, with at least 4 for a very short one.
    const int n = std::max(4, int(_progress * 64));
    // Three strokes over each other: a wide faint glow, the solid colour and a thin light line
    // slightly inside it.
    DrawArc(c, r, start, end, n, Color(k, 0.28f), 6, true);
    DrawArc(c, r, start, end, n, k, 2.6f, true);
    DrawArc(c, r - 0.6f, start, end, n, Color(k.Lightened(0.5f), 0.7f), 0.9f, true);
}

void LevelMedallion::_Draw() {
    const float w = Size().X;
    const Vector2 c(w / 2, 37);
    DrawCircle({w / 2, 39.5f}, 38, Color(0, 0, 0, 0.55f));
    DrawCircle(c, 37, P::SteelDark);
    DrawCircle(c, 35.5f, P::Steel);
    DrawArc(c, 34.5f, 1.08f * Mathf::Pi, 1.92f * Mathf::Pi, 32, Color(P::SteelHi, 0.9f), 2, true);
    if (_progress >= 0) {
        DrawProgressRing(c, 32.5f);
    } else {
        for (int k = 0; k < 4; ++k) {
            // The studs sit on the diagonals, 45 degrees and then every 90.
            const float a = Mathf::Pi / 4 + float(k) * Mathf::Pi / 2;
            const Vector2 p = c + Vector2(std::cos(a), std::sin(a)) * 32.5f;
            DrawCircle(p, 2.2f, P::SteelDark);
            DrawCircle(p - Vector2(0.5f, 0.5f), 1.3f, P::Stone);
        }
    }
    DrawCircle(c, 30.5f, P::GoldDark);
    DrawArc(c, 29, 0, Mathf::Tau, 64, P::Gold, 1.6f, true);
    DrawCircle(c, 27.8f, P::BurnDark);
    // Six faint discs shrink from radius 27 to about 7.7 while their centres climb from 12.15 to
    // about 2 below the middle. Where they overlap the colour adds up, which gives a soft glow
    // without a gradient.
    for (int i = 0; i < 6; ++i)
        DrawCircle({w / 2, 37 + (1 - float(i) / 6) * 12.15f}, (1 - float(i) / 7) * 27, Color(P::Wax, 0.07f));
    DrawArc(c, 26, 1.15f * Mathf::Pi, 1.85f * Mathf::Pi, 24, Color(P::GoldHi, 0.12f), 2.5f, true);
    if (_flash > 0) {
        DrawCircle(c, 28, Color(P::Candle, _flash * 0.28f));
        DrawArc(c, 29, 0, Mathf::Tau, 64, Color(P::Candle, _flash), 3, true);
    }
    Centered(F::CapsBold(), "NIVEL", 25, 11, P::InkSoft, 3);
    Centered(F::Title(), std::to_string(_level), 54, LevelSize(_level), P::GoldHi, 5);
    if (!_class.empty()) DrawRibbon(_class, RibbonTop);
}

void LevelMedallion::DrawRibbon(const std::string& name, float top) {
    const float w = Size().X, cx = w / 2;
    const auto& font = F::Heading();
    const int s = RibbonSize(name);
    const float a = Width(font, name, s);
    const float y0 = top + 2, y1 = y0 + 20;
    // Half the band's width: 10 pixels of room on each side of the name, but at least 58 in all.
    const float hb = std::max(58.0f, a + 20) / 2;
    const float L = cx - hb, R = cx + hb;
    // One pass for each side, with o as the sign that mirrors it: u lies under the band, v is the
    // outer end and v - 6 * o the notch cut inwards. The tails come before the band so that it
    // covers their inner ends.
    for (float o : {-1.0f, 1.0f}) {
        const float u = o < 0 ? L + 7 : R - 7, v = o < 0 ? L - 9 : R + 9, e = o < 0 ? L : R;
        const std::vector<Vector2> tail = {{u, y0 + 6}, {v, y0 + 6}, {v - 6 * o, y0 + 16}, {v, y0 + 26}, {u, y0 + 26}};
        DrawColoredPolygon(Shift(tail, {0, 2}), Color(0, 0, 0, 0.45f));
        DrawColoredPolygon(tail, Color(P::Wax.R * 0.55f, P::Wax.G * 0.55f, P::Wax.B * 0.55f, P::Wax.A));
        DrawPolyline(Close(tail), P::GoldDark, 1, true);
        DrawColoredPolygon({{e, y1}, {e - 7 * o, y0 + 26}, {e - 7 * o, y0 + 18}}, P::BurnDark);
    }
    // The band and its sheen are closed outlines of 34 points: 0 to 16 run along the top from left
    // to right, 33 down to 17 are the matching points below. Filling from both ends keeps the
    // outline from crossing itself. The sine lifts the middle by 3 pixels.
    std::vector<Vector2> band(34), sheen(34), upper, lower;
    for (int k = 0; k <= 16; ++k) {
        const float f = float(k) / 16, sk = std::sin(f * Mathf::Pi), x = L + f * (R - L);
        band[size_t(k)] = {x, y0 - 3 * sk};
        band[size_t(33 - k)] = {x, y1 - 3 * sk};
        sheen[size_t(k)] = {x, y0 - 3 * sk};
        sheen[size_t(33 - k)] = {x, y0 + 9 - 3 * sk};
        upper.push_back({x, y0 + 2 - 3 * sk});
        lower.push_back({x, y1 - 2 - 3 * sk});
    }
    DrawColoredPolygon(Shift(band, {0, 2}), Color(0, 0, 0, 0.5f));
    DrawColoredPolygon(band, P::Wax);
    DrawColoredPolygon(sheen, Color(P::WaxHi, 0.35f));
    DrawPolyline(upper, P::Gold, 1.2f, true);
    DrawPolyline(lower, P::GoldDark, 1.2f, true);
    DrawPolyline(Close(band), P::BurnDark, 1, true);
    // The band's middle is y0 + 10, less the lift of 3; 0.36 of the font size then lowers the
    // baseline, about 5 pixels at size 14, to centre the letters.
    const Vector2 at(cx - a / 2, y0 + 7 + 0.36f * float(s));
    DrawStringOutline(font, at, name, HorizontalAlignment::Left, -1, s, 4, Color(P::BurnDark, 0.95f));
    DrawString(font, at, name, HorizontalAlignment::Left, -1, s, P::GoldHi);
}

}
