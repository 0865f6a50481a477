#pragma once
// An RGBA8 picture with the drawing operations the procedural art needs.
#include <cstdint>
#include <string>
#include <vector>

namespace Morvek::Pack {

struct Rgba {
    uint8_t R = 0, G = 0, B = 0, A = 0;
    constexpr Rgba() = default;
    constexpr Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : R(r), G(g), B(b), A(a) {}
    static constexpr Rgba Hex(uint32_t rgb, uint8_t a = 255) {
        return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a};
    }
    bool operator==(const Rgba&) const = default;
    Rgba WithAlpha(uint8_t a) const { return {R, G, B, a}; }
    // Multiplies the colour channels by f (alpha kept).
    Rgba Shade(float f) const;
    // Linear blend toward o by t in [0, 1].
    Rgba Mix(Rgba o, float t) const;
};

class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Rgba fill = {});

    int Width() const { return _w; }
    int Height() const { return _h; }
    const std::vector<uint8_t>& Bytes() const { return _px; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h; }

    Rgba At(int x, int y) const;
    // Wraps coordinates around the edges (tileable art).
    Rgba AtWrapped(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Source-over blend of c onto the pixel; coverage scales c's alpha.
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);

    void Fill(Rgba c);
    void FillRect(int x, int y, int w, int h, Rgba c);
    void BlendRect(int x, int y, int w, int h, Rgba c);
    void StrokeRect(int x, int y, int w, int h, Rgba c, int thickness = 1);
    // Top/left edges in `light`, bottom/right in `dark`: a raised (or, swapped, sunken) bevel.
    void Bevel(int x, int y, int w, int h, Rgba light, Rgba dark, int thickness = 1);
    void FillRoundRect(int x, int y, int w, int h, int radius, Rgba c);
    void FillCircle(float cx, float cy, float r, Rgba c);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void StrokeCircle(float cx, float cy, float r, float width, Rgba c);
    void Line(float x0, float y0, float x1, float y1, Rgba c, float width = 1.0f);
    // Even-odd fill of a polygon given as x0, y0, x1, y1, ...
    void FillPolygon(const std::vector<float>& xy, Rgba c);

    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    void RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer, bool blend = true);
    // Multiplies every pixel of the rectangle by (1 - amount + amount * noise): texture on flat colour.
    void NoiseShade(int x, int y, int w, int h, float amount, int cells, uint32_t seed, int octaves = 3);
    // Ordered-dither shading: pixels where the 4x4 Bayer threshold is below `level` take colour c.
    void Dither(int x, int y, int w, int h, Rgba c, float level);
    // A one-pixel outline in c around everything opaque (alpha > 0) inside the rectangle.
    void Outline(int x, int y, int w, int h, Rgba c);
    // Darkens the bottom-right and lightens the top-left rim of opaque shapes: cheap form shading.
    void RimLight(int x, int y, int w, int h, float light, float dark);

    // Copies (blend = false) or alpha-blends src's rectangle onto this picture at (dx, dy).
    void Blit(const Raster& src, int sx, int sy, int w, int h, int dx, int dy, bool blend = true);
    void Blit(const Raster& src, int dx, int dy, bool blend = true) { Blit(src, 0, 0, src._w, src._h, dx, dy, blend); }
    // Nearest-neighbour scaled copy (pixel-art upscale / downscale).
    Raster Scaled(int width, int height) const;
    Raster Sub(int x, int y, int w, int h) const;
    Raster FlippedX() const;

private:
    int _w = 0, _h = 0;
    std::vector<uint8_t> _px;
};

}
