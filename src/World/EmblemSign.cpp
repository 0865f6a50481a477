/*
 * Draws a bobbing medallion from back to front: glow, shadow, metal face, rivets, inner ring,
 * icon, and last the ribbon across its lower edge. _Process advances a clock and asks for a redraw
 * each frame; _Draw derives the bob from that clock and passes the shifted height on to
 * DrawRibbon. Main sizes come from the style and many details are scaled by K(), so the same code
 * serves signs of different radii.
 */
#include "World/EmblemSign.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::World {

namespace {
using Pal = UI::MorvekTheme::Palette;

std::string Num(float v) {
    // to_chars writes the shortest digits that read back as the same float, so 30.0f becomes "30".
    // It adds no terminator, hence the end pointer.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

Color Darker(Color c, float f) { return {c.R * f, c.G * f, c.B * f, c.A}; }
} // namespace

std::string EmblemSign::EmblemStyle::ToString() const {
    return "EmblemStyle { Radius = " + Num(Radius) + ", FontSize = " + std::to_string(FontSize) + ", RibbonH = " + Num(RibbonH) +
           ", Pad = " + Num(Pad) + ", Bob = " + Num(Bob) + " }";
}

// The table is kept by address and must outlive the sign.
EmblemSign::EmblemSign(const Core::Data::GfxTable& table, int32_t icon, std::string caption, EmblemStyle style, float phase)
    : _table(&table), _icon(icon), _caption(std::move(caption)), _style(style), _phase(phase) {}

void EmblemSign::SetCaption(std::string caption) {
    if (caption == _caption) return;
    _caption = std::move(caption);
    QueueRedraw();
}

void EmblemSign::_Process(double delta) {
    _t += float(delta);
    QueueRedraw();
}

void EmblemSign::_Draw() {
    const float r = _style.Radius, k = K();
    // s runs from -1 to 1 and drives both the height and the strength of the glow. One swing takes
    // about 3 seconds (2pi / 2.1).
    const float s = std::sin(_t * BobSpeed + _phase);
    const float bob = s * _style.Bob;
    const Vector2 c(0, bob);

    // Glow, shadow, rim and face.
    for (int i = 0; i < 4; ++i) DrawCircle(c, float(10 - 3 * i) * k + r, Color(Pal::Candle, (s * 0.05f + 0.1f) * 0.35f));
    // The shadow is slightly larger and lower than the face painted over it, so it shows mainly
    // along the bottom.
    DrawCircle({0, 2.5f * k + bob}, r + 1, Color(0, 0, 0, 0.55f));
    DrawCircle(c, r, Pal::SteelDark);
    DrawCircle(c, r - 1.5f, Pal::Steel);
    // With y pointing down, angles between pi and 2pi lie in the upper half, so this highlight
    // follows the top edge.
    DrawArc(c, r - 2.5f, 1.08f * Mathf::Pi, 1.92f * Mathf::Pi, 28, Color(Pal::SteelHi, 0.9f), 2, true);

    // Rivets at the four diagonals.
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * Mathf::Pi / 2 + Mathf::Pi / 4, g = r - 4 * k;
        const Vector2 p(std::cos(a) * g, std::sin(a) * g + bob);
        DrawCircle(p, 1.9f * k, Pal::SteelDark);
        DrawCircle(p - Vector2(0.4f, 0.4f), 1.1f * k, Pal::Stone);
    }

    // Inner ring and its glow.
    const float h = r - 7 * k;
    DrawCircle(c, h + 1.5f, Pal::GoldDark);
    DrawArc(c, h, 0, Mathf::Tau, 48, Pal::Gold, 1.6f, true);
    DrawCircle(c, h - 1.2f, Pal::Burn);
    // For Large h is 23 and o is 21, which gives the icon a 42 pixel square; its corners reach
    // past the inner ring.
    const float o = h - 2;
    for (int i = 0; i < 6; ++i)
        DrawCircle({0, o * 0.25f * (1 - float(i) / 6) + bob}, (1 - float(i) / 7) * o, Color(Pal::Candle, (s * 0.2f + 0.8f) * 0.13f));

    // The icon stays out until its page has loaded; the sign redraws every frame anyway.
    UI::ItemIcon::DrawGfx(this, *_table, _icon, Rect2(-o, bob - o, 2 * o, 2 * o));
    DrawArc(c, h - 2.5f, 1.15f * Mathf::Pi, 1.85f * Mathf::Pi, 20, Color(Pal::GoldHi, 0.14f), 2, true);

    // BelowCentre repeats this position and the ribbon's measures, so the two must change
    // together.
    DrawRibbon(bob + r - 6 * k, k);
}

void EmblemSign::DrawRibbon(float y, float k) {
    const Ref<Font>& font = UI::MorvekTheme::Fonts::Heading();
    const int size = _style.FontSize;
    // Without a font the text measures 0 and the band shrinks to Pad; the ribbon is still drawn,
    // without its caption.
    const float tw = font ? font->GetStringSize(_caption, HorizontalAlignment::Left, -1, size).X : 0;
    const float w = tw + _style.Pad;
    const float left = -w / 2, right = w / 2;
    const float bottom = y + _style.RibbonH;
    // The height of the notch in the tails. For Large with y = 0 the tails span 4 to 22 and the
    // notch sits at 11.5.
    const float mid = (y + bottom) / 2 + 2 * k;
    const float low = bottom + 3 * k;

    // The tails are drawn first and reach 4 * k under the band, so no gap shows where they meet.
    const Color tail = Darker(Pal::Wax, 0.55f);
    DrawColoredPolygon({{left + 4 * k, y + 4 * k}, {left - 9 * k, y + 4 * k}, {left - 4 * k, mid}, {left - 9 * k, low}, {left + 4 * k, low}},
                       tail);
    DrawColoredPolygon(
        {{right - 4 * k, y + 4 * k}, {right + 9 * k, y + 4 * k}, {right + 4 * k, mid}, {right + 9 * k, low}, {right - 4 * k, low}}, tail);

    DrawRect(Rect2(left, y + 1.5f, w, _style.RibbonH), Color(0, 0, 0, 0.45f));
    DrawRect(Rect2(left, y, w, _style.RibbonH), Pal::Wax);
    DrawRect(Rect2(left, y, w, _style.RibbonH * 0.5f), Color(Pal::WaxHi, 0.25f));
    DrawLine({left, y + 1}, {right, y + 1}, Pal::Gold, 1.2f, false);
    DrawLine({left, bottom - 1}, {right, bottom - 1}, Pal::GoldDark, 1.2f, false);

    if (!font) return;
    // Strings are placed by their baseline, so half the ascent is added to the band's middle to
    // centre the letters.
    const float ty = y + _style.RibbonH * 0.5f + font->GetAscent(size) * 0.5f - 2;
    DrawStringOutline(font, {-tw / 2, ty}, _caption, HorizontalAlignment::Left, -1, size, 3, Color(0, 0, 0, 0.7f));
    DrawString(font, {-tw / 2, ty}, _caption, HorizontalAlignment::Left, -1, size, Pal::GoldHi);
}

} // namespace Morvek::World
