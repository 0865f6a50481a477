/*
 * Paints a box as flat shapes in back to front order: shadow, then background and border. Draw
 * grows the given rectangle by the expand margins, fits the corner radii to the result and picks
 * the cheapest way to paint the border. The helpers turn rectangles and radii into outlines and
 * fill them, using plain rectangles when no corner is rounded. GetDrawRect repeats the same expand
 * and shadow sums, so a change to either in Draw must be made there too.
 */
#include "engine/scene/gui/StyleBoxFlat.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CanvasItem.h"

namespace engine {

namespace {
// Rounded rectangle outline, clockwise from the top-left corner's start. Radii are already clamped.
std::vector<Vector2> RoundedRect(Rect2 r, const float radius[4], int detail) {
    std::vector<Vector2> pts;
    // Arc centres in the order top-left, top-right, bottom-right, bottom-left, the order of every
    // radius array here.
    const Vector2 centers[4] = {
        {r.Position.X + radius[0], r.Position.Y + radius[0]},
        {r.End().X - radius[1], r.Position.Y + radius[1]},
        {r.End().X - radius[2], r.End().Y - radius[2]},
        {r.Position.X + radius[3], r.End().Y - radius[3]},
    };
    for (int c = 0; c < 4; ++c) {
        float start = Mathf::Pi + c * Mathf::Pi / 2; // top-left starts pointing left
        // With no radius the centre is the corner itself, so one point is enough.
        if (radius[c] <= 0) {
            pts.push_back(centers[c]);
            continue;
        }
        // Both ends of the arc are included: a detail of 8 gives 9 points per rounded corner. Y
        // points down, so growing angles run clockwise on screen.
        for (int i = 0; i <= detail; ++i) {
            float a = start + (Mathf::Pi / 2) * float(i) / float(detail);
            pts.push_back(centers[c] + Vector2(std::cos(a), std::sin(a)) * radius[c]);
        }
    }
    return pts;
}

void ClampRadii(Rect2 r, const int in[4], float out[4]) {
    // Negative radii count as square corners.
    for (int i = 0; i < 4; ++i) out[i] = float(std::max(0, in[i]));
    // Neighbouring corners never overlap: scale all down when a side is too short.
    float scale = 1;
    auto fit = [&](float a, float b, float side) {
        if (a + b > side && a + b > 0) scale = std::min(scale, side / (a + b));
    };
    fit(out[0], out[1], r.Size.X);
    fit(out[3], out[2], r.Size.X);
    fit(out[0], out[3], r.Size.Y);
    fit(out[1], out[2], r.Size.Y);
    // One factor for all corners keeps their proportions: radii of 15 on a box 20 wide and 100
    // high scale by 20/30 to 10 each.
    for (int i = 0; i < 4; ++i) out[i] *= std::max(0.0f, scale);
}

bool NoRadius(const float radius[4]) { return radius[0] <= 0 && radius[1] <= 0 && radius[2] <= 0 && radius[3] <= 0; }

void FillShape(CanvasItem* ci, Rect2 r, const float radius[4], int detail, Color color) {
    // Also skips the inner rectangle when borders wider than the box leave it with no size.
    if (r.Size.X <= 0 || r.Size.Y <= 0 || color.A <= 0) return;
    if (NoRadius(radius)) ci->DrawRect(r, color);
    else ci->DrawConvexPolygon(RoundedRect(r, radius, detail), {color});
}
} // namespace

int StyleBoxFlat::GetBorderWidthMin() const { return std::min({_border[0], _border[1], _border[2], _border[3]}); }

// The area Draw may paint for this rectangle. A 100x50 box at the origin with shadow size 4 and
// offset (0, 2) gives position (-4, -2) and size 108x58.
Rect2 StyleBoxFlat::GetDrawRect(Rect2 rect) const {
    Rect2 r{rect.Position - Vector2(_expand[0], _expand[1]), rect.Size + Vector2(_expand[0] + _expand[2], _expand[1] + _expand[3])};
    if (_shadowSize > 0 && _shadowColor.A > 0) {
        Rect2 s{r.Position + _shadowOffset - Vector2(float(_shadowSize), float(_shadowSize)), r.Size + Vector2(2.0f * _shadowSize, 2.0f * _shadowSize)};
        r = r.Merge(s);
    }
    return r;
}

void StyleBoxFlat::Draw(CanvasItem* ci, Rect2 rect) const {
    if (!ci) return;
    Rect2 r{rect.Position - Vector2(_expand[0], _expand[1]), rect.Size + Vector2(_expand[0] + _expand[2], _expand[1] + _expand[3])};
    if (r.Size.X <= 0 || r.Size.Y <= 0) return;
    float radius[4];
    // Fitted to the expanded rectangle, since that is the shape drawn.
    ClampRadii(r, _radius, radius);

    // Shadow: the shape grown by the shadow size, fading out toward its edge.
    if (_shadowSize > 0 && _shadowColor.A > 0) {
        Rect2 inner{r.Position + _shadowOffset, r.Size};
        Rect2 outer{inner.Position - Vector2(float(_shadowSize), float(_shadowSize)), inner.Size + Vector2(2.0f * _shadowSize, 2.0f * _shadowSize)};
        float outerRadius[4];
        for (int i = 0; i < 4; ++i) outerRadius[i] = radius[i] + float(_shadowSize);
        int detail = std::max(_cornerDetail, 2);
        auto in = RoundedRect(inner, radius, detail);
        auto out = RoundedRect(outer, outerRadius, detail);
        // Same colour with zero alpha, so the shadow's edge fades in opacity only.
        Color clear{_shadowColor, 0};
        for (size_t i = 0; i < in.size(); ++i) {
            size_t j = (i + 1) % in.size();
            ci->DrawConvexPolygon({in[i], in[j], out[j], out[i]}, {_shadowColor, _shadowColor, clear, clear});
        }
        FillShape(ci, inner, radius, detail, _shadowColor);
    }

    bool hasBorder = (_border[0] > 0 || _border[1] > 0 || _border[2] > 0 || _border[3] > 0) && _borderColor.A > 0;
    Rect2 innerRect{r.Position + Vector2(float(_border[0]), float(_border[1])),
                    r.Size - Vector2(float(_border[0] + _border[2]), float(_border[1] + _border[3]))};
    float innerRadius[4];
    const int sideOf[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}}; // the two borders meeting at each corner
    // The thicker of the two borders is taken off the radius: radius 8 with borders of 2 and 3
    // leaves 5 inside.
    for (int i = 0; i < 4; ++i)
        innerRadius[i] = std::max(0.0f, radius[i] - float(std::max(_border[sideOf[i][0]], _border[sideOf[i][1]])));

    // A fully transparent border colour also ends up here, and the background then covers the
    // border's area as well.
    if (!hasBorder) {
        if (_drawCenter) FillShape(ci, r, radius, _cornerDetail, _bg);
        return;
    }
    if (_drawCenter && _bg.A >= 1 && !_borderBlend) {
        // Opaque centre: the border is the outer shape with the centre painted over it.
        FillShape(ci, r, radius, _cornerDetail, _borderColor);
        FillShape(ci, innerRect, innerRadius, _cornerDetail, _bg);
        return;
    }
    // A translucent centre would let a border shape beneath it show through, so here the centre
    // fills only the inner rectangle and the border is drawn around it.
    if (_drawCenter) FillShape(ci, innerRect, innerRadius, _cornerDetail, _bg);
    if (NoRadius(radius)) {
        // Four bands: top and bottom full width, the sides between them.
        float l = float(_border[0]), t = float(_border[1]), rr = float(_border[2]), b = float(_border[3]);
        if (t > 0) ci->DrawRect({r.Position, {r.Size.X, t}}, _borderColor);
        if (b > 0) ci->DrawRect({{r.Position.X, r.End().Y - b}, {r.Size.X, b}}, _borderColor);
        // The side bands skip the rows of the top and bottom ones, so a translucent border is not
        // blended twice at the corners. Height 50 with borders of 4 and 6 leaves sides 40 high.
        float midH = r.Size.Y - t - b;
        if (midH > 0) {
            if (l > 0) ci->DrawRect({{r.Position.X, r.Position.Y + t}, {l, midH}}, _borderColor);
            if (rr > 0) ci->DrawRect({{r.End().X - rr, r.Position.Y + t}, {rr, midH}}, _borderColor);
        }
        return;
    }
    auto outer = RoundedRect(r, radius, _cornerDetail);
    auto inner = RoundedRect(innerRect, innerRadius, _cornerDetail);
    if (outer.size() != inner.size()) return;
    for (size_t i = 0; i < outer.size(); ++i) {
        // The last point joins the first again, closing the ring.
        size_t j = (i + 1) % outer.size();
        ci->DrawConvexPolygon({outer[i], outer[j], inner[j], inner[i]}, {_borderColor});
    }
}

} // namespace engine
