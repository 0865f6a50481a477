/*
 * Draws shapes, gradients, noise and copies into a buffer of four bytes per pixel, stored row by
 * row. Drawing comes down to Set, which replaces a pixel, or Blend, which composites over it by
 * alpha and coverage. Both ignore points outside the raster, so callers may let shapes hang over
 * the edge. Round shapes and lines measure from pixel centres, hence the 0.5 offsets, and turn the
 * distance to the edge into coverage for smooth borders.
 */
#include "Raster.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

namespace {
// Rounds and then limits before narrowing, so 300 becomes 255 and -3 becomes 0 instead of
// wrapping.
uint8_t Clamp8(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }
constexpr int Bayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
}

// Alpha is kept, so shading never changes a picture's outline.
Rgba Rgba::Shade(float f) const { return {Clamp8(R * f), Clamp8(G * f), Clamp8(B * f), A}; }
// t = 0 gives this colour and t = 1 gives o, alpha included: 100 towards 200 at 0.25 is 125.
Rgba Rgba::Mix(Rgba o, float t) const {
    return {Clamp8(R + (o.R - R) * t), Clamp8(G + (o.G - G) * t), Clamp8(B + (o.B - B) * t), Clamp8(A + (o.A - A) * t)};
}

Raster::Raster(int width, int height, Rgba fill) : _w(width), _h(height), _px(size_t(width) * height * 4) { Fill(fill); }

Rgba Raster::At(int x, int y) const {
    // Reads outside give the default colour, which Outline and RimLight rely on as transparent at
    // the borders of their copy.
    if (!Contains(x, y)) return {};
    const uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
Rgba Raster::AtWrapped(int x, int y) const {
    x %= _w; y %= _h;
    // The remainder keeps the sign of the dividend: at width 16, x = -1 stays -1 and becomes 15
    // here. The raster must not be empty.
    if (x < 0) x += _w;
    if (y < 0) y += _h;
    return At(x, y);
}
void Raster::Set(int x, int y, Rgba c) {
    if (!Contains(x, y)) return;
    uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    p[0] = c.R; p[1] = c.G; p[2] = c.B; p[3] = c.A;
}
void Raster::Blend(int x, int y, Rgba c, float coverage) {
    if (!Contains(x, y)) return;
    float a = c.A / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    uint8_t* p = &_px[(size_t(y) * _w + x) * 4];
    float da = p[3] / 255.0f;
    // Source-over with straight alpha. Dividing by oa below undoes the weighting, so painting onto
    // a fully transparent pixel keeps the colour undimmed. White at alpha 128 over opaque black
    // gives 128.
    float oa = a + da * (1 - a);
    if (oa <= 0) return;
    for (int i = 0; i < 3; ++i) {
        // Steps from R to G and B, so the three must stay adjacent and in that order in Rgba.
        float s = (&c.R)[i], d = p[i];
        p[i] = Clamp8((s * a + d * da * (1 - a)) / oa);
    }
    p[3] = Clamp8(oa * 255);
}

void Raster::Fill(Rgba c) { for (int y = 0; y < _h; ++y) for (int x = 0; x < _w; ++x) Set(x, y, c); }
void Raster::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(_h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(_w, x + w); ++i) Set(i, j, c);
}
void Raster::BlendRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(_h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(_w, x + w); ++i) Blend(i, j, c);
}
void Raster::StrokeRect(int x, int y, int w, int h, Rgba c, int t) {
    FillRect(x, y, w, t, c);
    FillRect(x, y + h - t, w, t, c);
    FillRect(x, y + t, t, h - 2 * t, c);
    FillRect(x + w - t, y + t, t, h - 2 * t, c);
}
void Raster::Bevel(int x, int y, int w, int h, Rgba light, Rgba dark, int t) {
    // Each ring lies one pixel further in. The rows own the corners and the columns start one
    // pixel later, so a translucent colour is not blended twice there.
    for (int k = 0; k < t; ++k) {
        for (int i = x + k; i < x + w - k; ++i) { Blend(i, y + k, light); Blend(i, y + h - 1 - k, dark); }
        for (int j = y + k + 1; j < y + h - 1 - k; ++j) { Blend(x + k, j, light); Blend(x + w - 1 - k, j, dark); }
    }
}
void Raster::FillRoundRect(int x, int y, int w, int h, int r, Rgba c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Counts pixels into the corner zone and is 0 along the straight part. With w = 20 and
            // r = 4, i = 0 and i = 19 both give 4, and i = 3 and i = 16 both give 1.
            int dx = i < r ? r - i : (i >= w - r ? i - (w - r - 1) : 0);
            int dy = j < r ? r - j : (j >= h - r ? j - (h - r - 1) : 0);
            float d = std::sqrt(float(dx * dx + dy * dy));
            // Only pixels inside a corner zone on both axes are rounded; the others are fully
            // covered.
            float cov = dx && dy ? std::clamp(r + 0.5f - d, 0.0f, 1.0f) : 1.0f;
            Blend(x + i, y + j, c, cov);
        }
}
void Raster::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = int(std::floor(cx - rx - 1)), x1 = int(std::ceil(cx + rx + 1));
    int y0 = int(std::floor(cy - ry - 1)), y1 = int(std::ceil(cy + ry + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            // d is 1 on the border whatever the radii, so scaling by the smaller radius turns it
            // back into roughly pixels. A pixel centre exactly on the border gets half coverage.
            float edge = (1 - d) * std::min(rx, ry) + 0.5f;
            if (edge > 0) Blend(x, y, c, std::min(edge, 1.0f));
        }
}
void Raster::FillCircle(float cx, float cy, float r, Rgba c) { FillEllipse(cx, cy, r, r, c); }
void Raster::StrokeCircle(float cx, float cy, float r, float width, Rgba c) {
    int x0 = int(std::floor(cx - r - width)), x1 = int(std::ceil(cx + r + width));
    int y0 = int(std::floor(cy - r - width)), y1 = int(std::ceil(cy + r + width));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // With width 3, coverage is full up to 1 pixel from the radius and falls to zero at 2.
            float cov = width / 2 + 0.5f - std::abs(d - r);
            if (cov > 0) Blend(x, y, c, std::min(cov, 1.0f));
        }
}
void Raster::Line(float x0, float y0, float x1, float y1, Rgba c, float width) {
    float minx = std::min(x0, x1) - width, maxx = std::max(x0, x1) + width;
    float miny = std::min(y0, y1) - width, maxy = std::max(y0, y1) + width;
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y)
        for (int x = int(std::floor(minx)); x <= int(std::ceil(maxx)); ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Finds the nearest point on the segment. Clamping t rounds the ends, and a line of
            // zero length becomes a dot instead of dividing by zero.
            float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
            float d = std::hypot(px - t * dx, py - t * dy);
            float cov = width / 2 + 0.5f - d;
            if (cov > 0) Blend(x, y, c, std::min(cov, 1.0f));
        }
}
void Raster::FillPolygon(const std::vector<float>& xy, Rgba c) {
    size_t n = xy.size() / 2;
    if (n < 3) return;
    float miny = xy[1], maxy = xy[1];
    for (size_t i = 0; i < n; ++i) { miny = std::min(miny, xy[2 * i + 1]); maxy = std::max(maxy, xy[2 * i + 1]); }
    for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y) {
        float sy = y + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < n; ++i) {
            float ax = xy[2 * i], ay = xy[2 * i + 1], bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // Counting one end as inclusive and the other as exclusive makes a vertex shared by
            // two edges on the same course count once. It also skips horizontal edges, which would
            // divide by zero.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit, so areas enclosed twice stay empty. Spans
        // leave out their right end, so polygons that share an edge do not blend it twice.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = int(std::lround(xs[k])); x < int(std::lround(xs[k + 1])); ++x) Blend(x, y, c);
    }
}

void Raster::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly bottom; a single row uses top.
        Rgba c = top.Mix(bottom, h > 1 ? float(j) / (h - 1) : 0);
        for (int i = 0; i < w; ++i) Blend(x + i, y + j, c);
    }
}
void Raster::RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer, bool blend) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d > 1) continue;
            Rgba c = inner.Mix(outer, d);
            // With blend off the alpha is replaced as well, so a transparent outer colour clears
            // what was there.
            if (blend) Blend(x, y, c); else Set(x, y, c);
        }
}
void Raster::NoiseShade(int x, int y, int w, int h, float amount, int cells, uint32_t seed, int octaves) {
    int size = std::max(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!Contains(x + i, y + j)) continue;
            // Sampled from the rectangle's own corner, so the same size and seed give the same
            // grain wherever it lies. Using the longer side for both axes keeps the grain from
            // stretching.
            float n = TileNoise(i, j, size, cells, octaves, seed);
            Rgba c = At(x + i, y + j);
            // An amount of 0.07 scales brightness by 0.93 at n = 0, 1 at 0.5 and 1.07 at 1.
            Set(x + i, y + j, c.Shade(1 - amount + amount * 2 * n));
        }
}
void Raster::Dither(int x, int y, int w, int h, Rgba c, float level) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if ((Bayer4[((y + j) & 3) * 4 + ((x + i) & 3)] + 0.5f) / 16.0f < level) Blend(x + i, y + j, c);
}
void Raster::Outline(int x, int y, int w, int h, Rgba c) {
    // Neighbours are read from a copy; otherwise each outline pixel just drawn would count as art
    // and the line would spread.
    Raster copy = Sub(x, y, w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (copy.At(i, j).A > 0) continue;
            // Neighbours need alpha above 96, so faint pixels get no outline, though they are not
            // painted over either.
            bool near = copy.At(i - 1, j).A > 96 || copy.At(i + 1, j).A > 96 || copy.At(i, j - 1).A > 96 || copy.At(i, j + 1).A > 96;
            if (near) Set(x + i, y + j, c);
        }
}
void Raster::RimLight(int x, int y, int w, int h, float light, float dark) {
    Raster copy = Sub(x, y, w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Rgba c = copy.At(i, j);
            if (c.A == 0) continue;
            bool tl = copy.At(i - 1, j).A == 0 || copy.At(i, j - 1).A == 0;
            bool br = copy.At(i + 1, j).A == 0 || copy.At(i, j + 1).A == 0;
            // The dark side wins where a pixel borders transparency on both sides, as in art one
            // pixel thick.
            if (br) Set(x + i, y + j, c.Shade(dark));
            else if (tl) Set(x + i, y + j, c.Shade(light));
        }
}

void Raster::Blit(const Raster& src, int sx, int sy, int w, int h, int dx, int dy, bool blend) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Rgba c = src.At(sx + i, sy + j);
            // Without blending, transparent source pixels overwrite the target too, including
            // those read from outside src.
            if (blend) Blend(dx + i, dy + j, c); else Set(dx + i, dy + j, c);
        }
}
Raster Raster::Scaled(int width, int height) const {
    Raster out(width, height);
    // Nearest-pixel sampling without smoothing: going from 8 columns to 4, column 1 reads column
    // 2.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.Set(x, y, At(x * _w / width, y * _h / height));
    return out;
}
Raster Raster::Sub(int x, int y, int w, int h) const {
    Raster out(w, h);
    // Blending is off so that alpha is copied exactly; parts beyond this raster come out as the
    // default colour.
    out.Blit(*this, x, y, w, h, 0, 0, false);
    return out;
}
Raster Raster::FlippedX() const {
    Raster out(_w, _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) out.Set(_w - 1 - x, y, At(x, y));
    return out;
}

}
