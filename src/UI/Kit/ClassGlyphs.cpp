/*
 * Draws a class picture from shapes given in unit coordinates, or the name's initial when the name
 * is not in the table. Draw builds a Pen from the centre, size and ink and hands it to the
 * function found in Table. That function places its points through Pen::At, and its filled shapes
 * end in ClassGlyphs::Fill. Shapes paint over one another in call order, so dark details must
 * follow the fills they mark.
 */
#include "UI/Kit/ClassGlyphs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

#include "UI/Kit/Triangles.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Ref.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

namespace {

// The pen of one glyph: unit points (x right, y down, 1 = half the size) placed around the centre.
struct Pen {
    CanvasItem* Canvas;
    Vector2 Centre;
    float R, Lw;
    Color Ink;
    // Applied to unit points before scaling. It moves the centre of an Oval or Arc but does not
    // rotate the ellipse's axes or the arc's angles, so a turned glyph should be built from points
    // and lines.
    std::function<Vector2(Vector2)> Turn = [](Vector2 p) { return p; };

    Vector2 At(Vector2 p) const {
        const Vector2 q = Turn(p);
        // With R = 15, the unit point (0.5, -1) lands 7.5 pixels right of the centre and 15 above
        // it.
        return Centre + Vector2(q.X * R, q.Y * R);
    }
    // Takes the ink's alpha so that dark details fade together with the rest of the glyph.
    Color Dark() const { return Color(P::BurnDark, Ink.A); }
    void FillPts(std::initializer_list<Vector2> pts, std::optional<Color> colour = std::nullopt) const {
        std::vector<Vector2> out;
        for (Vector2 p : pts) out.push_back(At(p));
        ClassGlyphs::Fill(Canvas, colour.value_or(Ink), out);
    }
    void Oval(Vector2 c, float a, float b, std::optional<Color> colour = std::nullopt) const {
        ClassGlyphs::Fill(Canvas, colour.value_or(Ink), ClassGlyphs::Ellipse(At(c), a * R, b * R, 20));
    }
    void Line(float k, Vector2 a, Vector2 b) const { Canvas->DrawLine(At(a), At(b), Ink, k * Lw, true); }
    // Unlike Line, whose k multiplies Lw, this takes its width in pixels.
    void DarkLine(float width, Vector2 a, Vector2 b) const { Canvas->DrawLine(At(a), At(b), Dark(), width, true); }
    void Arc(Vector2 c, float radius, float from, float to, int n, float k) const {
        Canvas->DrawArc(At(c), radius * R, from, to, n, Ink, k * Lw, true);
    }
};

void Mago(const Pen& p) {
    p.FillPts({{0.12f, -1}, {0.34f, -0.35f}, {0.62f, 0.42f}, {-0.62f, 0.42f}, {-0.2f, -0.3f}});
    p.Oval({0, 0.56f}, 1, 0.26f);
    p.DarkLine(std::max(1.0f, 0.7f * p.Lw), {-0.5f, 0.2f}, {0.52f, 0.2f});
}

void Bardo(const Pen& p) {
    p.Oval({-0.52f, 0.68f}, 0.32f, 0.25f);
    p.Oval({0.5f, 0.46f}, 0.32f, 0.25f);
    p.Line(1, {-0.24f, 0.66f}, {-0.24f, -0.66f});
    p.Line(1, {0.78f, 0.44f}, {0.78f, -0.88f});
    p.FillPts({{-0.33f, -0.72f}, {0.87f, -0.94f}, {0.87f, -0.58f}, {-0.33f, -0.36f}});
}

void Druida(const Pen& p) {
    const Vector2 a{-0.6f, 0.62f}, b{0.86f, -0.9f};
    // Perpendicular to b - a, which is (1.46, -1.52), so the leaf bulges evenly to both sides of
    // its axis. The two must change together.
    const Vector2 n = Vector2(-1.52f, -1.46f).Normalized();
    std::vector<Vector2> leaf;
    auto point = [&](float t, float side) {
        // The half width follows a sine: nothing at either end and 0.5 in the middle.
        const float s = std::sin(Mathf::Pi * t) * 0.5f * side;
        return p.At(a + (b - a) * t + n * s);
    };
    for (int i = 0; i <= 10; ++i) leaf.push_back(point(i / 10.0f, 1));
    // Goes back along the other side without t = 1 and t = 0, which the first loop already placed.
    // The outline has 20 points and no duplicates.
    for (int i = 9; i >= 1; --i) leaf.push_back(point(i / 10.0f, -1));
    ClassGlyphs::Fill(p.Canvas, p.Ink, leaf);
    p.DarkLine(std::max(1.0f, 0.6f * p.Lw), {-0.6f, 0.62f}, {0.6f, -0.62f});
    p.Line(1, {-0.6f, 0.62f}, {-0.92f, 0.95f});
}

void Pirata(const Pen& p) {
    p.Arc({0, -0.76f}, 0.2f, 0, Mathf::Tau, 16, 0.9f);
    p.Line(1.1f, {0, -0.56f}, {0, 0.92f});
    p.Line(1, {-0.42f, -0.3f}, {0.42f, -0.3f});
    // Angles grow clockwise on screen because y points down, so this range sweeps the lower half.
    // Its lowest point, 0.2 + 0.72 = 0.92, meets the end of the upright line.
    p.Arc({0, 0.2f}, 0.72f, 0.12f, Mathf::Pi - 0.12f, 20, 1.1f);
    p.FillPts({{0.95f, 0.02f}, {0.52f, 0.2f}, {0.9f, 0.48f}});
    p.FillPts({{-0.95f, 0.02f}, {-0.52f, 0.2f}, {-0.9f, 0.48f}});
}

void Bandido(const Pen& p) {
    p.Oval({-0.46f, -0.04f}, 0.5f, 0.42f);
    p.Oval({0.46f, -0.04f}, 0.5f, 0.42f);
    p.FillPts({{-0.3f, -0.34f}, {0.3f, -0.34f}, {0.3f, 0.1f}, {-0.3f, 0.1f}});
    // These come after the ovals and the bridge, which would otherwise cover them.
    p.Oval({-0.44f, -0.04f}, 0.25f, 0.17f, p.Dark());
    p.Oval({0.44f, -0.04f}, 0.25f, 0.17f, p.Dark());
    p.Line(0.8f, {-0.9f, -0.12f}, {-1, -0.66f});
    p.Line(0.8f, {0.9f, -0.12f}, {1, -0.66f});
}

void Clerigo(const Pen& p) {
    p.FillPts({{-0.19f, -1}, {0.19f, -1}, {0.19f, 1}, {-0.19f, 1}});
    p.FillPts({{-0.7f, -0.52f}, {0.7f, -0.52f}, {0.7f, -0.14f}, {-0.7f, -0.14f}});
}

void Paladin(const Pen& p) {
    p.FillPts({{-0.8f, -0.92f}, {0.8f, -0.92f}, {0.8f, 0.05f}, {0.45f, 0.65f}, {0, 1}, {-0.45f, 0.65f}, {-0.8f, 0.05f}});
    p.DarkLine(1.1f * p.Lw, {0, -0.68f}, {0, 0.66f});
    p.DarkLine(1.1f * p.Lw, {-0.52f, -0.28f}, {0.52f, -0.28f});
}

void Asesino(Pen p) {
    // A 40 degree turn (cosine 0.766, sine 0.6428). The shape is laid out upright, and its lower
    // tip (0, 1.05) ends up near (0.67, 0.80). The pen is taken by value so that the caller's
    // stays unturned, which is why Table wraps this function in a lambda.
    p.Turn = [](Vector2 q) { return Vector2(0.766f * q.X + 0.6428f * q.Y, -0.6428f * q.X + 0.766f * q.Y); };
    p.FillPts({{-0.26f, -0.3f}, {0.26f, -0.3f}, {0.12f, 0.6f}, {0, 1.05f}, {-0.12f, 0.6f}});
    p.Line(1.15f, {-0.6f, -0.34f}, {0.6f, -0.34f});
    p.Line(1.3f, {0, -0.4f}, {0, -0.9f});
    p.Canvas->DrawCircle(p.At({0, -0.98f}), 0.16f * p.R, p.Ink);
}

void Cazador(const Pen& p) {
    // The ends of the arc fall at about (0.05, -0.9) and (0.05, 0.9), where the next two lines
    // start. Changing the radius, centre or angles means moving those points too.
    p.Arc({-0.55f, 0}, 1.08f, -0.98f, 0.98f, 20, 1.15f);
    p.Line(0.6f, {0.05f, -0.9f}, {-0.62f, 0});
    p.Line(0.6f, {0.05f, 0.9f}, {-0.62f, 0});
    p.Line(0.9f, {-0.62f, 0}, {0.8f, 0});
    p.FillPts({{1, 0}, {0.6f, -0.24f}, {0.6f, 0.24f}});
}

void Guerrero(const Pen& p) {
    // The second pass mirrors the same strokes by negating x.
    for (float s : {1.0f, -1.0f}) {
        p.Line(1.25f, {-0.5f * s, 0.5f}, {0.85f * s, -0.85f});
        p.FillPts({{0.95f * s, -0.95f}, {0.95f * s, -0.62f}, {0.62f * s, -0.95f}});
        p.Line(1, {-0.75f * s, 0.15f}, {-0.15f * s, 0.75f});
        p.Line(1, {-0.5f * s, 0.5f}, {-0.85f * s, 0.85f});
        p.Canvas->DrawCircle(p.At({-0.88f * s, 0.88f}), 0.12f * p.R, p.Ink);
    }
}

const std::unordered_map<std::string, void (*)(const Pen&)>& Table() {
    static const std::unordered_map<std::string, void (*)(const Pen&)> table = {
        {"Mago", Mago},         {"Clerigo", Clerigo}, {"Guerrero", Guerrero},
        {"Asesino", [](const Pen& p) { Asesino(p); }},
        {"Bardo", Bardo},       {"Druida", Druida},   {"Bandido", Bandido},
        {"Paladin", Paladin},   {"Cazador", Cazador}, {"Pirata", Pirata}};
    return table;
}

// The first letter, upper-cased the same in every language setting; "?" for no name.
std::string Initial(const std::string& name) {
    if (name.empty()) return "?";
    const auto lead = static_cast<unsigned char>(name[0]);
    // Only a to z are shifted, by 32: "mago" gives "M". Digits and signs stay as they are.
    if (lead < 0x80) return std::string(1, char(lead >= 'a' && lead <= 'z' ? lead - 32 : lead));
    if (lead >= 0xC0 && lead < 0xE0 && name.size() >= 2) {
        // Latin-1 letters à..þ have their capitals 0x20 below (÷ excepted).
        uint32_t cp = (uint32_t(lead & 0x1F) << 6) | (uint32_t(static_cast<unsigned char>(name[1])) & 0x3F);
        if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;
        // Encodes the letter again as two UTF-8 bytes: "ñ" is C3 B1, code F1, which becomes D1 and
        // is written C3 91, "Ñ".
        return {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    }
    // Other letters are copied unchanged, with the length read from the lead byte so that a
    // character is not cut in half. The min below covers a name that ends too early.
    const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return name.substr(0, std::min(len, name.size()));
}

} // namespace

bool ClassGlyphs::Knows(const std::string& className) { return Table().count(className) != 0; }

std::vector<Vector2> ClassGlyphs::Ellipse(Vector2 centre, float rx, float ry, int points) {
    std::vector<Vector2> out;
    out.reserve(size_t(std::max(points, 0)));
    for (int i = 0; i < points; ++i) {
        // The start point is not repeated at the end; a count of zero or less gives an empty
        // outline.
        const float a = float(i) * Mathf::Tau / float(points);
        out.push_back(centre + Vector2(std::cos(a) * rx, std::sin(a) * ry));
    }
    return out;
}

void ClassGlyphs::Fill(CanvasItem* canvas, Color colour, const std::vector<Vector2>& points) {
    // The polygon call is the fallback for when FillTriangles returns false, and it is skipped for
    // fewer than three points, which enclose no area.
    if (!FillTriangles(canvas, colour, points) && points.size() >= 3) canvas->DrawColoredPolygon(points, colour);
}

void ClassGlyphs::Draw(CanvasItem* canvas, const std::string& className, Vector2 centre, float size, Color ink) {
    // Size 30 gives a radius of 15 and a line width of 3.3. Below about 16 pixels the width stays
    // at 1.8 so that strokes remain visible.
    const Pen pen{canvas, centre, size / 2, std::max(1.8f, 0.11f * size), ink};
    if (auto it = Table().find(className); it != Table().end()) {
        it->second(pen);
        return;
    }
    const std::string letter = Initial(className);
    const int n = int(Mathf::RoundHalfEven(0.9f * size));
    const auto& font = MorvekTheme::Fonts::Title();
    const float tw = font->GetStringSize(letter, HorizontalAlignment::Left, -1, n).X;
    // The text position is a baseline, hence the shift down by about a third of the font size to
    // centre the letter; half the measured width centres it sideways.
    canvas->DrawString(font, centre + Vector2(-tw / 2, 0.34f * float(n)), letter, HorizontalAlignment::Left, -1, n, ink);
}

}
