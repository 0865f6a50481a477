/*
 * Paints the interface skin in code and writes it out with its description, the fonts, the brand
 * images and one icon. Fill and frame helpers paint materials into a raster, image builders
 * combine them into buttons, slots, fields and icons, and AddAsset collects each result with its
 * margins. MakeSkin returns that list, and WriteUiSkin turns it into PNG files and the matching
 * skin.json, so a new asset needs adding in one place only. Painting order matters throughout, as
 * later layers cover earlier ones. Texture noise takes fixed seeds.
 */
#include "UiSkin.h"
#include "Rng.h"
#include "TextArt.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace Morvek::Pack {

namespace {
// The interface palette (the client's own theme colours, so the skin and the code agree).
constexpr Rgba ParchHi = Rgba::Hex(0xefe6d6), Parch = Rgba::Hex(0xd9cfbd), ParchLo = Rgba::Hex(0xb3a68e);
constexpr Rgba Burn = Rgba::Hex(0x5b472d), BurnDark = Rgba::Hex(0x0d0a08);
constexpr Rgba OakDark = Rgba::Hex(0x1c120c), Oak = Rgba::Hex(0x3d2a1d), OakHi = Rgba::Hex(0x5e4230);
constexpr Rgba SteelDark = Rgba::Hex(0x141314), Steel = Rgba::Hex(0x262526), SteelHi = Rgba::Hex(0x3d3c3d);
constexpr Rgba GoldDark = Rgba::Hex(0x5b472d), Gold = Rgba::Hex(0xa8865a), GoldHi = Rgba::Hex(0xffe2b4);
constexpr Rgba Wax = Rgba::Hex(0x8e1b1b), WaxHi = Rgba::Hex(0xd6402e), Stone = Rgba::Hex(0x8d877c);
constexpr Rgba Forest = Rgba::Hex(0x86c46a), Amber = Rgba::Hex(0xe8b040), Azure = Rgba::Hex(0x8fc0f0);
constexpr Rgba Arcane = Rgba::Hex(0xb48ae6), Blood = Rgba::Hex(0xe8553f), Candle = Rgba::Hex(0xffb877);

// Aged, smoke-darkened parchment: the client's text colours are light, so every box that carries text is
// dark enough for them (the theme test checks each pairing against these pixels).
constexpr Rgba AgedParch = Rgba::Hex(0x463624), AgedNote = Rgba::Hex(0x231a12), SunkParch = Rgba::Hex(0x30251a);

// Mottled parchment with a burnt, darker rim; `base` is about its lightest tone.
void ParchmentFill(Raster& r, int x, int y, int w, int h, uint32_t seed, Rgba base = AgedParch) {
    r.FillRect(x, y, w, h, base);
    // Cloudy stains and a fine tooth: parchment, not wood or cloth.
    r.NoiseShade(x, y, w, h, 0.18f, 3, seed, 3);
    // Each noise layer gets its own offset from seed, so the stains, the tooth and the ragged edge
    // don't line up.
    r.NoiseShade(x, y, w, h, 0.07f, 12, seed + 5, 2);
    // Burnt edge, ragged by noise.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Distance to the nearest edge, 0 on the outermost pixels. Noise then shifts it, which
            // makes the burn reach further inward in some places than in others.
            int d = std::min(std::min(i, w - 1 - i), std::min(j, h - 1 - j));
            float ragged = d - 2.0f * ValueNoise(i / 3.0f, j / 3.0f, 1 << 20, seed + 3);
            // Opacity falls from 150 at a value of 0 to nothing at 6, so the cutoff at 6 leaves no
            // visible step. A value of 2 gives 100.
            if (ragged < 6) r.Blend(x + i, y + j, BurnDark.WithAlpha(uint8_t(std::clamp(150 - ragged * 25, 0.0f, 150.0f))));
        }
}
void WoodFill(Raster& r, int x, int y, int w, int h, uint32_t seed, Rgba base = Oak) {
    r.FillRect(x, y, w, h, base);
    // Horizontal grain: stretched noise, plus plank seams.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Dividing x by 24 and y by only 2.5 stretches the noise into streaks about ten times
            // longer than they are high. Coordinates are local to the rectangle, so the grain
            // doesn't change when the fill is moved.
            float n = ValueNoise(i / 24.0f, j / 2.5f, 1 << 20, seed);
            Rgba c = r.At(x + i, y + j);
            r.Set(x + i, y + j, c.Shade(0.82f + 0.32f * n));
        }
    // One seam every 16 rows, starting at row 15. The 46-row window header gets two, at rows 15
    // and 31.
    for (int j = 15; j < h; j += 16) r.FillRect(x, y + j, w, 1, OakDark.WithAlpha(200));
}
void LeatherFill(Raster& r, int x, int y, int w, int h, uint32_t seed) {
    r.FillRect(x, y, w, h, Rgba::Hex(0x4a2f1e));
    // A fine and a coarser layer of noise, seeded apart so that they don't repeat each other.
    r.NoiseShade(x, y, w, h, 0.12f, 16, seed, 2);
    r.NoiseShade(x, y, w, h, 0.05f, 4, seed + 1, 2);
}
void Stitch(Raster& r, int x, int y, int w, int h, Rgba c) {
    // Two pixels of thread, then two of gap. Starting two pixels in leaves the corners free of
    // stitches.
    for (int i = x + 2; i < x + w - 2; i += 4) { r.Set(i, y, c); r.Set(i + 1, y, c); r.Set(i, y + h - 1, c); r.Set(i + 1, y + h - 1, c); }
    for (int j = y + 2; j < y + h - 2; j += 4) { r.Set(x, j, c); r.Set(x, j + 1, c); r.Set(x + w - 1, j, c); r.Set(x + w - 1, j + 1, c); }
}
// Shadow below, body, then a small highlight up and to the left. This order is needed because each
// circle covers part of the one before.
void Rivet(Raster& r, float cx, float cy, float rad = 2.2f) {
    r.FillCircle(cx, cy + 0.6f, rad, BurnDark.WithAlpha(180));
    r.FillCircle(cx, cy, rad, Gold);
    r.FillCircle(cx - rad * 0.3f, cy - rad * 0.3f, rad * 0.45f, GoldHi);
}
// Dark wooden frame with a gold inlay and corner rivets around a rectangle.
void WoodFrame(Raster& r, int t, uint32_t seed) {
    int w = r.Width(), h = r.Height();
    // The wood is painted on a raster of its own so that the grain runs unbroken round the whole
    // frame. Copying just the outer t pixels leaves the middle of r as the caller painted it.
    Raster wood(w, h);
    WoodFill(wood, 0, 0, w, h, seed, OakHi);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (i < t || j < t || i >= w - t || j >= h - t) r.Set(i, j, wood.At(i, j));
    r.StrokeRect(0, 0, w, h, OakDark);
    r.Bevel(1, 1, w - 2, h - 2, OakHi.Shade(1.4f).WithAlpha(140), OakDark.WithAlpha(160));
    // The inlay takes the two innermost pixels of the frame. With t at 10 on a 96-pixel image,
    // gold lies at 8 and 87 and its darker partner at 9 and 86.
    r.StrokeRect(t - 2, t - 2, w - 2 * t + 4, h - 2 * t + 4, Gold);
    r.StrokeRect(t - 1, t - 1, w - 2 * t + 2, h - 2 * t + 2, GoldDark);
    // Rivets sit in the middle of the frame's width at each corner: 5 and 91 for the window.
    for (float cx : {t / 2.0f, w - t / 2.0f})
        for (float cy : {t / 2.0f, h - t / 2.0f}) Rivet(r, cx, cy, 2.6f);
}

// What sets one button family apart from another; everything else in ButtonImage follows from the
// state and the seed.
struct ButtonLook { Rgba Base; Rgba Rim; };
enum class State { Normal, Hover, Pressed, Disabled };

// Layers outline, rim, face, shading and surface noise, in that order. The state changes colours
// and highlights but not the geometry, so the images of one family can replace each other without
// the button moving.
Raster ButtonImage(int w, int h, ButtonLook look, State st, uint32_t seed) {
    Raster r(w, h);
    Rgba base = look.Base;
    if (st == State::Hover) base = base.Shade(1.25f);
    if (st == State::Pressed) base = base.Shade(0.75f);
    if (st == State::Disabled) {
        // The average of the three channels gives a grey of similar brightness: 0x4a3a2a becomes
        // 58. Some of the base colour is then mixed back, so families still differ a little when
        // disabled.
        int g = (base.R + base.G + base.B) / 3;
        base = Rgba(uint8_t(g), uint8_t(g), uint8_t(g)).Mix(base, 0.25f).Shade(0.7f);
    }
    Rgba rim = st == State::Disabled ? Stone.Shade(0.6f) : (st == State::Hover ? GoldHi : look.Rim);
    // Each layer is inset by one pixel and has a radius one smaller, so the outline and rim keep
    // an even width round the corners.
    r.FillRoundRect(0, 0, w, h, 6, BurnDark);
    r.FillRoundRect(1, 1, w - 2, h - 2, 5, rim);
    r.FillRoundRect(2, 2, w - 4, h - 4, 4, base);
    // Shading goes to a separate raster first, so that just the pixels at least 3 from the edge
    // are blended and the rim stays clean in colour.
    Raster grad(w, h);
    grad.VerticalGradient(0, 0, w, h, Rgba(255, 255, 255, 60), Rgba(0, 0, 0, 90));
    for (int j = 3; j < h - 3; ++j)
        for (int i = 3; i < w - 3; ++i) {
            Rgba g = grad.At(i, j);
            r.Blend(i, j, st == State::Pressed ? Rgba(0, 0, 0, uint8_t(255 - g.A)).WithAlpha(40) : g);
        }
    r.NoiseShade(3, 3, w - 6, h - 6, 0.05f, 8, seed, 2);
    // A light line along the top makes the button look raised; the dark one in the pressed branch
    // makes it look pushed in.
    if (st != State::Pressed) r.FillRect(4, 3, w - 8, 1, Rgba(255, 255, 255, 70));
    else r.FillRect(4, 3, w - 8, 1, Rgba(0, 0, 0, 90));
    if (st == State::Hover) {
        // Two nested rings, with opacity 90 and then 50, fade the glow inward.
        for (int i = 0; i < 2; ++i) r.StrokeRect(2 + i, 2 + i, w - 4 - 2 * i, h - 4 - 2 * i, GoldHi.WithAlpha(uint8_t(90 - 40 * i)));
    }
    return r;
}

// glow with zero alpha means no glow. Any other glow needs an alpha of at least 100, because the
// third ring subtracts 100 and the result is stored in an unsigned byte.
Raster SlotImage(int s, Rgba rim, Rgba glow, bool dim) {
    Raster r(s, s);
    r.FillRoundRect(0, 0, s, s, 4, BurnDark);
    r.FillRoundRect(1, 1, s - 2, s - 2, 3, rim);
    r.FillRoundRect(3, 3, s - 6, s - 6, 2, Rgba::Hex(0x16110d));
    r.RadialGradient(s / 2.0f, s / 2.0f, s * 0.55f, Rgba(0, 0, 0, 0), Rgba(0, 0, 0, 110));
    r.Bevel(3, 3, s - 6, s - 6, Rgba(0, 0, 0, 120), Rgba(255, 255, 255, 25));
    // Three rings step inward, each 50 weaker: a glow of 110 is drawn at 110, 60 and 10.
    if (glow.A) for (int i = 0; i < 3; ++i) r.StrokeRect(3 + i, 3 + i, s - 6 - 2 * i, s - 6 - 2 * i, glow.WithAlpha(uint8_t(glow.A - 50 * i)));
    // Painted last, so the veil dulls the rim as well as the hollow.
    if (dim) r.BlendRect(0, 0, s, s, Rgba(30, 30, 30, 120));
    return r;
}

Raster FieldImage(int w, int h, Rgba rim) {
    Raster r(w, h);
    r.FillRoundRect(0, 0, w, h, 4, rim);
    r.FillRoundRect(2, 2, w - 4, h - 4, 3, SunkParch);
    // The seed is fixed, so the normal and focused fields share the same texture and only the rim
    // changes on focus.
    ParchmentFill(r, 3, 3, w - 6, h - 6, 77, SunkParch);
    // Sunken: shadow along the top and left, a faint light lip along the bottom and right.
    r.Bevel(2, 2, w - 4, h - 4, Rgba(0, 0, 0, 140), Rgba(255, 230, 190, 40), 2);
    return r;
}

Raster BarFill(Rgba c) {
    Raster r(32, 14);
    r.VerticalGradient(0, 0, 32, 14, c.Shade(1.35f), c.Shade(0.6f));
    r.FillRect(0, 2, 32, 2, Rgba(255, 255, 255, 70));
    // Deriving the seed from the colour gives the bars different speckles without another
    // parameter: 0xb8281e yields 592.
    r.NoiseShade(0, 0, 32, 14, 0.06f, 8, c.R * 3u + c.G, 2);
    return r;
}

Raster Divider(int w, Rgba line, Rgba gem) {
    Raster r(w, 16);
    float c = w / 2.0f;
    for (int i = 0; i < w; ++i) {
        // The line fades in over 30 percent of the width at each end. At a width of 240 that's 72
        // pixels, so pixel 36 is half strength.
        float fade = std::min(1.0f, std::min(float(i), float(w - 1 - i)) / (w * 0.3f));
        r.Blend(i, 7, line, fade);
        r.Blend(i, 8, line.Shade(0.6f), fade * 0.8f);
    }
    // The dark diamond is slightly larger than the gem painted over it, which leaves a thin
    // outline.
    r.FillPolygon({c, 2, c + 6, 8, c, 14, c - 6, 8}, BurnDark);
    r.FillPolygon({c, 3.5f, c + 4.5f, 8, c, 12.5f, c - 4.5f, 8}, gem);
    r.FillCircle(c - 14, 8, 2, gem);
    r.FillCircle(c + 14, 8, 2, gem);
    return r;
}

// Small glyphs on a transparent square.
Raster Glyph(int s, const std::function<void(Raster&, float)>& draw) {
    Raster r(s, s);
    // Drawings use a grid of 32 units, and k converts units to pixels. In a 24-pixel icon k is
    // 0.75, so the grid's centre, 16, lands on pixel 12.
    draw(r, s / 32.0f);
    return r;
}
// Adds a shadow, a darker ring, the face and a gloss spot before calling mark, so the symbol lies
// on top. Capturing by reference is fine here because Glyph runs the drawing before it returns.
Raster Disc(int s, Rgba face, const std::function<void(Raster&, float)>& mark) {
    return Glyph(s, [&](Raster& r, float k) {
        r.FillCircle(16 * k, 16.8f * k, 14 * k, BurnDark.WithAlpha(200));
        r.FillCircle(16 * k, 16 * k, 13.5f * k, face.Shade(0.55f));
        r.FillCircle(16 * k, 16 * k, 12 * k, face);
        r.FillCircle(13 * k, 12 * k, 6 * k, Rgba(255, 255, 255, 40));
        mark(r, k);
    });
}

// Unlike Glyph, this has no scale factor: the glyph functions draw straight in the 40-pixel
// square, so changing s means redrawing them.
Raster IconButton(const std::function<void(Raster&, Rgba)>& glyph, State st, bool on) {
    const int s = 40;
    Raster r(s, s);
    Rgba face = on ? Rgba::Hex(0x5a3a12) : Steel;
    if (st == State::Hover) face = face.Shade(1.35f);
    if (st == State::Pressed) face = face.Shade(0.7f);
    r.FillRoundRect(0, 0, s, s, 7, BurnDark);
    // The on state takes precedence over hover for the rim, so hovering over a button that's on
    // shows in its face colour only.
    r.FillRoundRect(1, 1, s - 2, s - 2, 6, on ? GoldHi : (st == State::Hover ? Gold : GoldDark));
    r.FillRoundRect(3, 3, s - 6, s - 6, 5, face);
    r.VerticalGradient(4, 4, s - 8, s - 8, Rgba(255, 255, 255, st == State::Pressed ? 10 : 45), Rgba(0, 0, 0, 70));
    Rgba ink = on ? GoldHi : (st == State::Hover ? GoldHi : Rgba::Hex(0xd8c6a4));
    glyph(r, ink);
    // Comes after the glyph, so the warm glow tints the symbol too.
    if (on) r.RadialGradient(20, 20, 19, Candle.WithAlpha(0), Candle.WithAlpha(60));
    return r;
}

// The image is taken by value, so callers can pass a local raster. The name also gives the file
// name, and must therefore be unique within the list.
void AddAsset(std::vector<SkinAsset>& v, std::string name, Raster image, std::vector<int> margin,
              std::vector<int> content = {}, bool tile = false) {
    SkinAsset a;
    a.Name = name;
    a.File = name + ".png";
    for (size_t i = 0; i < 4 && i < margin.size(); ++i) a.Margin[i] = margin[i];
    // Leaving content out and passing four zeros are different things: the first leaves HasContent
    // unset and gives null in skin.json, the second gives [0, 0, 0, 0].
    if (!content.empty()) {
        a.HasContent = true;
        for (size_t i = 0; i < 4 && i < content.size(); ++i) a.Content[i] = content[i];
    }
    a.Tile = tile;
    a.Image = std::move(image);
    v.push_back(std::move(a));
}
}

// The list's order is also the order of the entries in skin.json.
std::vector<SkinAsset> MakeSkin() {
    std::vector<SkinAsset> v;
    // Windows and panels.
    {
        Raster r(96, 96);
        // The parchment covers the whole square first; WoodFrame then overwrites its outer 10
        // pixels. The 24-pixel margins span the frame with its rivets.
        ParchmentFill(r, 0, 0, 96, 96, 1);
        WoodFrame(r, 10, 2);
        AddAsset(v, "window", r, {24, 24, 24, 24}, {18, 16, 18, 16});
    }
    {
        Raster r(64, 46);
        WoodFill(r, 0, 0, 64, 46, 3, Oak);
        r.VerticalGradient(0, 0, 64, 46, Rgba(255, 255, 255, 30), Rgba(0, 0, 0, 80));
        r.FillRect(0, 44, 64, 2, Gold);
        r.FillRect(0, 45, 64, 1, GoldDark);
        r.StrokeRect(0, 0, 64, 46, OakDark);
        AddAsset(v, "window_header", r, {16, 12, 16, 12}, {14, 8, 14, 8});
    }
    {
        // A light parchment ribbon, so the dark title ink on it reads; its swallowtails are darker folds.
        Raster r(128, 40);
        const Rgba fold = Rgba::Hex(0xa89070);
        // The tails reach in to 24 and 104, and the ribbon painted afterwards covers 12 to 115.
        // That overlap makes them look folded behind it. The second polygon mirrors the first:
        // each x becomes 128 minus x.
        r.FillPolygon({0, 4, 14, 20, 0, 36, 24, 36, 24, 4}, fold);
        r.FillPolygon({128, 4, 114, 20, 128, 36, 104, 36, 104, 4}, fold);
        r.FillRect(12, 2, 104, 32, ParchHi);
        r.NoiseShade(12, 2, 104, 32, 0.07f, 6, 4, 3);
        r.VerticalGradient(12, 20, 104, 14, Rgba(0, 0, 0, 0), Burn.WithAlpha(40));
        r.FillRect(12, 2, 104, 1, Burn);
        r.FillRect(12, 3, 104, 1, Gold);
        r.FillRect(12, 32, 104, 1, Gold);
        r.FillRect(12, 33, 104, 1, Burn);
        r.FillRect(12, 2, 1, 32, Burn.WithAlpha(160));
        r.FillRect(115, 2, 1, 32, Burn.WithAlpha(160));
        AddAsset(v, "banner", r, {30, 8, 30, 8}, {34, 6, 34, 8});
    }
    {
        Raster r(96, 96);
        WoodFill(r, 0, 0, 96, 96, 5, Oak);
        r.StrokeRect(0, 0, 96, 96, OakDark, 2);
        r.Bevel(2, 2, 92, 92, OakHi.WithAlpha(160), OakDark.WithAlpha(160), 2);
        // Centres 7 and 89 keep the rivets inside the 16-pixel margins.
        for (float cx : {7.0f, 89.0f}) for (float cy : {7.0f, 89.0f}) Rivet(r, cx, cy);
        AddAsset(v, "panel_wood", r, {16, 16, 16, 16}, {12, 12, 12, 12});
    }
    {
        Raster r(64, 64);
        r.FillRoundRect(0, 0, 64, 64, 5, OakDark);
        LeatherFill(r, 2, 2, 60, 60, 6);
        // The seam runs 3 pixels inside the leather's edge and falls within the 12-pixel margins.
        Stitch(r, 5, 5, 54, 54, Rgba::Hex(0xb89a6a));
        r.Bevel(2, 2, 60, 60, Rgba(255, 255, 255, 30), Rgba(0, 0, 0, 90), 2);
        AddAsset(v, "leather", r, {12, 12, 12, 12}, {10, 8, 10, 8});
    }
    {
        Raster r(64, 64);
        r.FillRoundRect(0, 0, 64, 64, 3, BurnDark);
        ParchmentFill(r, 1, 1, 62, 62, 7, AgedNote);
        r.StrokeRect(1, 1, 62, 62, Burn.WithAlpha(150));
        AddAsset(v, "note", r, {12, 12, 12, 12});
    }
    {
        Raster r(128, 96);
        // The sheet is painted before the rolls and runs under both: it covers rows 10 to 85,
        // while the rolls take rows 0 to 13 and 82 to 95. It's also 8 pixels narrower on each
        // side, so the rolls stick out.
        ParchmentFill(r, 8, 10, 112, 76, 8);
        for (int y : {0, 82}) {
            // The rolled-up ends of the sheet: lighter at the top of the curl, burnt underneath.
            r.FillRoundRect(0, y, 128, 14, 7, BurnDark);
            r.VerticalGradient(2, y + 1, 124, 12, Rgba::Hex(0x8a7456), AgedParch.Shade(0.6f));
            // Using y in the seed gives the two rolls different noise, 30 and 112.
            r.NoiseShade(2, y + 1, 124, 12, 0.1f, 8, 30u + uint32_t(y), 2);
            r.FillRect(2, y + 6, 124, 1, BurnDark.WithAlpha(120));
            r.FillCircle(3, y + 7, 6, Wax);
            r.FillCircle(125, y + 7, 6, Wax);
        }
        AddAsset(v, "scroll", r, {28, 22, 28, 22}, {24, 20, 24, 20});
    }

    // Buttons: plain (steel), primary (gold-brass), danger (wax red), soft (leather), cast (arcane).
    struct Family { const char* Name; ButtonLook Look; };
    // Each family becomes four assets, its name plus a state suffix, such as
    // "button_primary_hover". The normal state has no suffix.
    const Family families[] = {
        {"button", {Rgba::Hex(0x4a3a2a), Gold}},
        {"button_primary", {Rgba::Hex(0x8a6420), GoldHi}},
        {"button_danger", {Rgba::Hex(0x7a1c16), Gold}},
        {"button_soft", {Rgba::Hex(0x3a2a20), GoldDark}},
        {"button_cast", {Rgba::Hex(0x3c2a5a), Rgba::Hex(0xc9a8f0)}},
    };
    // Counts up with every button image, using 20 to 39 for the five families. A family or state
    // inserted in the middle changes the speckle of the buttons after it.
    uint32_t seed = 20;
    for (const Family& f : families) {
        const std::pair<const char*, State> states[] = {
            {"", State::Normal}, {"_hover", State::Hover}, {"_pressed", State::Pressed}, {"_disabled", State::Disabled}};
        for (auto [suffix, st] : states)
            AddAsset(v, std::string(f.Name) + suffix, ButtonImage(48, 32, f.Look, st, seed++), {12, 10, 12, 10}, {14, 6, 14, 6});
    }
    // Tabs.
    for (bool active : {false, true}) {
        Raster r(48, 30);
        // The shapes are taller than the 30-row image on purpose: their lower corners and bottom
        // rim fall outside it. The tab is left with square lower corners and no line beneath, so
        // it can join what lies below.
        r.FillRoundRect(0, 0, 48, 36, 6, BurnDark);
        r.FillRoundRect(1, 1, 46, 36, 5, active ? Gold : GoldDark);
        r.FillRoundRect(2, 2, 44, 36, 4, active ? Rgba::Hex(0x5a4230) : Rgba::Hex(0x2c211a));
        r.VerticalGradient(2, 2, 44, 28, Rgba(255, 255, 255, active ? 50 : 20), Rgba(0, 0, 0, 60));
        // An extra bright line sets the active tab apart along its top edge.
        if (active) r.FillRect(4, 2, 40, 1, GoldHi);
        AddAsset(v, active ? "tab_active" : "tab", r, {10, 10, 10, 6}, {12, 6, 12, 4});
    }
    // Slots.
    AddAsset(v, "slot", SlotImage(52, GoldDark, {}, false), {10, 10, 10, 10});
    AddAsset(v, "slot_hover", SlotImage(52, Gold, GoldHi.WithAlpha(110), false), {10, 10, 10, 10});
    AddAsset(v, "slot_selected", SlotImage(52, GoldHi, Candle.WithAlpha(170), false), {10, 10, 10, 10});
    // Uses a steel rim and the grey veil instead of a glow.
    AddAsset(v, "slot_disabled", SlotImage(52, SteelHi, {}, true), {10, 10, 10, 10});
    // Text fields.
    AddAsset(v, "field", FieldImage(48, 32, Burn), {10, 10, 10, 10}, {10, 6, 10, 6});
    // Same size, margins and content as the plain field, so gaining focus doesn't shift the text.
    AddAsset(v, "field_focus", FieldImage(48, 32, Gold), {10, 10, 10, 10}, {10, 6, 10, 6});
    // Scroll bars.
    {
        Raster r(12, 32);
        r.FillRoundRect(0, 0, 12, 32, 5, BurnDark.WithAlpha(200));
        r.FillRoundRect(2, 2, 8, 28, 3, Rgba::Hex(0x2a2019));
        AddAsset(v, "scroll_track", r, {5, 6, 5, 6});
        // Both grabbers differ in their two gold tones alone; the shape and the three grip lines
        // stay the same.
        for (bool hover : {false, true}) {
            Raster g(12, 32);
            g.FillRoundRect(0, 0, 12, 32, 5, BurnDark);
            g.FillRoundRect(1, 1, 10, 30, 4, hover ? GoldHi : Gold);
            g.FillRoundRect(2, 2, 8, 28, 3, hover ? Gold : GoldDark);
            g.FillRect(5, 12, 2, 1, BurnDark); g.FillRect(5, 15, 2, 1, BurnDark); g.FillRect(5, 18, 2, 1, BurnDark);
            AddAsset(v, hover ? "scroll_grabber_hover" : "scroll_grabber", g, {5, 6, 5, 6});
        }
    }
    // A brass line: the boxes it crosses are dark.
    AddAsset(v, "divider", Divider(240, Gold.Shade(0.8f), Gold), {60, 0, 60, 0});
    AddAsset(v, "divider_gold", Divider(240, Gold, GoldHi), {60, 0, 60, 0});
    // Skill slots (rounded, with an arcane glow when active).
    AddAsset(v, "skill", SlotImage(44, SteelHi, {}, false), {10, 10, 10, 10});
    AddAsset(v, "skill_active", SlotImage(44, Rgba::Hex(0xc9a8f0), Arcane.WithAlpha(170), false), {10, 10, 10, 10});
    // Bars.
    {
        Raster r(80, 20);
        r.FillRoundRect(0, 0, 80, 20, 5, BurnDark);
        r.FillRoundRect(1, 1, 78, 18, 4, GoldDark);
        // The hollow is 74 by 14 pixels, starting 3 in. The content margins of 3 match it, and so
        // does the 14-pixel height of the BarFill images.
        r.FillRoundRect(3, 3, 74, 14, 3, Rgba::Hex(0x120d0a));
        r.FillRect(4, 4, 72, 1, Rgba(0, 0, 0, 120));
        AddAsset(v, "bar_frame", r, {8, 8, 8, 8}, {3, 3, 3, 3});
        const std::pair<const char*, Rgba> bars[] = {
            {"bar_hp", Rgba::Hex(0xb8281e)}, {"bar_mana", Rgba::Hex(0x2e5fc8)}, {"bar_stamina", Rgba::Hex(0xd8b030)},
            {"bar_food", Rgba::Hex(0xb8702a)}, {"bar_water", Rgba::Hex(0x2aa8c0)}, {"bar_xp", Rgba::Hex(0x8a52c8)}};
        // The explicit zero content margins are kept as an array in skin.json instead of null.
        for (auto [name, c] : bars) AddAsset(v, name, BarFill(c), {4, 4, 4, 4}, {0, 0, 0, 0});
    }
    // Textures (icons and backdrops); margins 0.
    {
        Raster r(64, 64, Rgba::Hex(0x141012));
        r.NoiseShade(0, 0, 64, 64, 0.08f, 8, 40, 2);
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i) {
                // Two sets of diagonals that repeat every 16 pixels. Since 64 is a multiple of 16,
                // the lines meet when the image is tiled. Adding 64 keeps i - j above zero; a
                // negative remainder would miss the e == 1 shadow line.
                int d = (i + j) % 16, e = (i - j + 64) % 16;
                if (d == 0 || e == 0) r.Blend(i, j, Rgba::Hex(0x2e2418, 200));
                // A dark line right beside each brass one gives the mesh some depth.
                if (d == 1 || e == 1) r.Blend(i, j, Rgba(0, 0, 0, 120));
            }
        AddAsset(v, "bg_mesh", r, {0, 0, 0, 0}, {}, true);
    }
    for (bool on : {true, false}) {
        Raster r(20, 20);
        r.FillRoundRect(0, 0, 20, 20, 4, BurnDark);
        r.FillRoundRect(1, 1, 18, 18, 3, Gold);
        r.FillRoundRect(3, 3, 14, 14, 2, ParchHi);
        r.Bevel(3, 3, 14, 14, Burn.WithAlpha(120), Rgba(255, 255, 255, 80));
        // The tick is two thick strokes that share the point 8.5, 14. The box under it is the same
        // in both images.
        if (on) { r.Line(5.5f, 10, 8.5f, 14, Wax, 2.4f); r.Line(8.5f, 14, 15, 5.5f, Wax, 2.4f); }
        AddAsset(v, on ? "check_on" : "check_off", r, {0, 0, 0, 0});
    }
    {
        // The number is a brightness factor for the wax: 1.25 lightens it for hover and 0.75
        // darkens it for pressed.
        const std::pair<const char*, float> seals[] = {{"seal_close", 1.0f}, {"seal_close_hover", 1.25f}, {"seal_close_pressed", 0.75f}};
        for (auto [name, f] : seals) {
            Raster r(28, 28);
            // Created afresh for each state with the same seed, so all three seals have the same
            // uneven outline. A generator shared across the loop would make the seal change shape
            // on hover.
            Rng rr(9);
            std::vector<float> blob;
            for (int i = 0; i < 14; ++i) {
                // The radius varies from 11.3 to 13.5 around the centre at 14, so the blob stays
                // inside the 28-pixel image and still surrounds the inner disc of radius 10.
                float a = i * 6.2831853f / 14, rad = 12.5f + rr.Range(-1.2f, 1.0f);
                blob.push_back(14 + std::cos(a) * rad);
                blob.push_back(14 + std::sin(a) * rad);
            }
            r.FillPolygon(blob, Wax.Shade(0.6f * f));
            r.FillCircle(14, 14, 10, Wax.Shade(f));
            r.StrokeCircle(14, 14, 8, 1.2f, WaxHi.Shade(f * 0.9f));
            r.Line(10, 10, 18, 18, GoldHi, 2.4f);
            r.Line(18, 10, 10, 18, GoldHi, 2.4f);
            r.FillCircle(10, 9, 3, Rgba(255, 255, 255, 50));
            AddAsset(v, name, r, {0, 0, 0, 0});
        }
    }
    AddAsset(v, "icon_info", Disc(24, Rgba::Hex(0x3a6ab0), [](Raster& r, float k) {
        // FillRect works in whole pixels, so the scaled values are cut down: at 24 pixels the stem
        // is 3 wide and 8 high.
        r.FillCircle(16 * k, 9 * k, 2.5f * k, ParchHi); r.FillRect(int(14 * k), int(13 * k), int(4 * k), int(11 * k), ParchHi); }), {0, 0, 0, 0});
    AddAsset(v, "icon_success", Disc(24, Rgba::Hex(0x3e8a3a), [](Raster& r, float k) {
        r.Line(9 * k, 16 * k, 14 * k, 21 * k, ParchHi, 3.5f * k); r.Line(14 * k, 21 * k, 23 * k, 10 * k, ParchHi, 3.5f * k); }), {0, 0, 0, 0});
    AddAsset(v, "icon_warning", Glyph(24, [](Raster& r, float k) {
        r.FillPolygon({16 * k, 2 * k, 31 * k, 29 * k, 1 * k, 29 * k}, BurnDark);
        r.FillPolygon({16 * k, 5 * k, 28.5f * k, 27.5f * k, 3.5f * k, 27.5f * k}, Amber);
        // The added 1 makes up for truncation: 3 * 0.75 would give a bar 2 pixels wide, and with
        // it the bar is 3.
        r.FillRect(int(14.5f * k), int(11 * k), int(3 * k + 1), int(9 * k), BurnDark);
        r.FillCircle(16 * k, 24 * k, 1.8f * k, BurnDark); }), {0, 0, 0, 0});
    AddAsset(v, "icon_error", Disc(24, Rgba::Hex(0xa8281e), [](Raster& r, float k) {
        r.Line(10 * k, 10 * k, 22 * k, 22 * k, ParchHi, 3.5f * k); r.Line(22 * k, 10 * k, 10 * k, 22 * k, ParchHi, 3.5f * k); }), {0, 0, 0, 0});
    // The field icons sit on the dark field: light ink.
    const Rgba ink = Rgba::Hex(0xc8a57a);
    // The lambda captures ink by reference, which is fine because Glyph calls it before returning.
    AddAsset(v, "icon_mail", Glyph(20, [&](Raster& r, float k) {
        r.StrokeRect(int(3 * k), int(8 * k), int(26 * k), int(18 * k), ink, 2);
        r.Line(4 * k, 9 * k, 16 * k, 19 * k, ink, 2 * k); r.Line(28 * k, 9 * k, 16 * k, 19 * k, ink, 2 * k); }), {0, 0, 0, 0});
    AddAsset(v, "icon_key", Glyph(20, [&](Raster& r, float k) {
        r.StrokeCircle(10 * k, 16 * k, 5.5f * k, 2.6f * k, ink);
        r.Line(15 * k, 16 * k, 29 * k, 16 * k, ink, 2.6f * k);
        r.Line(25 * k, 16 * k, 25 * k, 22 * k, ink, 2.4f * k); r.Line(21 * k, 16 * k, 21 * k, 21 * k, ink, 2.4f * k); }), {0, 0, 0, 0});
    AddAsset(v, "icon_search", Glyph(20, [&](Raster& r, float k) {
        r.StrokeCircle(13 * k, 13 * k, 8 * k, 2.6f * k, ink); r.Line(19 * k, 19 * k, 28 * k, 28 * k, ink, 3.2f * k); }), {0, 0, 0, 0});
    auto eye = [&](Raster& r, float k) {
        std::vector<float> lid;
        // The upper lid runs from left to right and the next loop returns along the lower one, so
        // the points form a single closed outline that doesn't cross itself. At the middle step it
        // reaches 9 units above and below the centre.
        for (int i = 0; i <= 16; ++i) { float a = 3.14159f * i / 16; lid.push_back(4 * k + 24 * k * i / 16); lid.push_back(16 * k - std::sin(a) * 9 * k); }
        for (int i = 16; i >= 0; --i) { float a = 3.14159f * i / 16; lid.push_back(4 * k + 24 * k * i / 16); lid.push_back(16 * k + std::sin(a) * 9 * k); }
        r.FillPolygon(lid, ink);
        // Painted in the field's own base colour, so the ring round the pupil looks like a hole.
        r.FillCircle(16 * k, 16 * k, 7 * k, SunkParch);
        r.FillCircle(16 * k, 16 * k, 4 * k, ink);
    };
    AddAsset(v, "icon_eye", Glyph(20, eye), {0, 0, 0, 0});
    // Draws the same eye, then a wide stroke in the field's colour and a narrower red one over it.
    // The wide stroke leaves a gap that keeps the slash apart from the eye.
    AddAsset(v, "icon_eye_off", Glyph(20, [&](Raster& r, float k) { eye(r, k); r.Line(5 * k, 27 * k, 27 * k, 5 * k, SunkParch, 4 * k); r.Line(5 * k, 27 * k, 27 * k, 5 * k, WaxHi, 2.2f * k); }), {0, 0, 0, 0});
    // An upward arrow of seven points with a separate bar beneath.
    AddAsset(v, "icon_caps", Glyph(20, [&](Raster& r, float k) {
        r.FillPolygon({16 * k, 3 * k, 29 * k, 17 * k, 22 * k, 17 * k, 22 * k, 25 * k, 10 * k, 25 * k, 10 * k, 17 * k, 3 * k, 17 * k}, Amber.Shade(0.8f));
        r.FillRect(int(10 * k), int(27 * k), int(12 * k + 1), int(3 * k), Amber.Shade(0.8f)); }), {0, 0, 0, 0});
    AddAsset(v, "coin", Glyph(20, [](Raster& r, float k) {
        r.FillCircle(16 * k, 17 * k, 13 * k, BurnDark.WithAlpha(200));
        r.FillCircle(16 * k, 16 * k, 13 * k, Rgba::Hex(0xa07818));
        r.FillCircle(16 * k, 16 * k, 11 * k, Rgba::Hex(0xe8c048));
        r.StrokeCircle(16 * k, 16 * k, 8 * k, 1.4f * k, Rgba::Hex(0xa07818));
        r.FillCircle(12 * k, 11 * k, 3.5f * k, Rgba(255, 250, 210, 150)); }), {0, 0, 0, 0});
    {
        Raster r(64, 64);
        r.FillCircle(32, 33.5f, 31, BurnDark.WithAlpha(220));
        r.FillCircle(32, 32, 30.5f, GoldDark);
        r.FillCircle(32, 32, 28.5f, Gold);
        r.FillCircle(32, 32, 25, Steel);
        r.RadialGradient(26, 24, 24, SteelHi.Shade(1.6f).WithAlpha(140), SteelHi.WithAlpha(0));
        // Eight rivets, 45 degrees apart, at radius 27. That places them on the gold ring, which
        // lies between radius 25 and 28.5.
        for (int i = 0; i < 8; ++i) { float a = i * 0.785398f; Rivet(r, 32 + std::cos(a) * 27, 32 + std::sin(a) * 27, 1.6f); }
        AddAsset(v, "emblem", r, {0, 0, 0, 0});
    }
    // Ignores the scale factor because the image is 32 pixels, where the scale is 1. Another size
    // would need the coordinates multiplied as in the other icons.
    auto potion = [](Rgba liquid) {
        return Glyph(32, [liquid](Raster& r, float) {
            r.FillEllipse(16, 21, 10, 9.5f, BurnDark);
            r.FillRect(12, 5, 8, 9, BurnDark);
            r.FillEllipse(16, 21, 8.5f, 8, Rgba(200, 220, 230, 120));
            // Painted over the pale glass and slightly smaller and lower, so some empty glass
            // shows above the liquid.
            r.FillEllipse(16, 23, 7.5f, 6, liquid);
            r.FillRect(13, 6, 6, 8, Rgba(200, 220, 230, 120));
            r.FillRect(12, 3, 8, 4, Rgba::Hex(0x8a6a40));
            r.FillEllipse(12.5f, 18, 2, 3, Rgba(255, 255, 255, 150));
        });
    };
    AddAsset(v, "potion_strength", potion(Rgba::Hex(0x6ec040)), {0, 0, 0, 0});
    AddAsset(v, "potion_agility", potion(Rgba::Hex(0xf0c84a)), {0, 0, 0, 0});
    AddAsset(v, "stat_exp", Glyph(24, [](Raster& r, float k) {
        std::vector<float> star;
        // Ten points, 36 degrees apart, switch between radius 13 and 5.5. Starting at -1.5708
        // points the first tip straight up.
        for (int i = 0; i < 10; ++i) { float a = -1.5708f + i * 0.6283f, rad = (i % 2 ? 5.5f : 13) * k; star.push_back(16 * k + std::cos(a) * rad); star.push_back(17 * k + std::sin(a) * rad); }
        r.FillPolygon(star, Rgba::Hex(0xb48ae6)); r.FillCircle(16 * k, 17 * k, 3 * k, Rgba(255, 255, 255, 120)); }), {0, 0, 0, 0});
    AddAsset(v, "stat_hit", Glyph(24, [](Raster& r, float k) {
        r.Line(6 * k, 26 * k, 26 * k, 6 * k, Rgba::Hex(0xd8d8e0), 3.5f * k);
        r.Line(4 * k, 20 * k, 12 * k, 28 * k, Rgba::Hex(0x8a6a40), 3 * k);
        r.Line(6 * k, 6 * k, 26 * k, 26 * k, Rgba::Hex(0xc0c0c8), 3.5f * k);
        r.Line(20 * k, 28 * k, 28 * k, 20 * k, Rgba::Hex(0x8a6a40), 3 * k); }), {0, 0, 0, 0});
    AddAsset(v, "stat_hp", Glyph(24, [](Raster& r, float k) {
        r.FillCircle(11 * k, 12 * k, 6.5f * k, Blood); r.FillCircle(21 * k, 12 * k, 6.5f * k, Blood);
        // The triangle's top edge lies within the lower half of both circles, which closes the
        // heart without a gap.
        r.FillPolygon({4.8f * k, 14 * k, 27.2f * k, 14 * k, 16 * k, 27 * k}, Blood);
        r.FillCircle(10 * k, 10 * k, 2.5f * k, Rgba(255, 255, 255, 120)); }), {0, 0, 0, 0});

    // Icon buttons of the heads-up display.
    using G = std::function<void(Raster&, Rgba)>;
    // Coordinates are pixels of the 40-pixel button. The colour comes from IconButton, so a glyph
    // that uses c follows the hover and on states.
    const std::pair<const char*, G> glyphs[] = {
        {"admin", [](Raster& r, Rgba c) { r.FillPolygon({10, 28, 10, 14, 15, 20, 20, 10, 25, 20, 30, 14, 30, 28}, c); r.FillRect(10, 29, 21, 3, c); }},
        {"menu", [](Raster& r, Rgba c) { for (int y : {12, 19, 26}) r.FillRoundRect(10, y, 20, 3, 1, c); }},
        {"drop", [](Raster& r, Rgba c) { r.FillRect(18, 8, 4, 12, c); r.FillPolygon({12, 19, 28, 19, 20, 27}, c); r.FillRect(10, 29, 20, 2, c); }},
        {"info", [](Raster& r, Rgba c) { r.FillCircle(20, 11, 2.6f, c); r.FillRect(18, 16, 4, 14, c); r.FillRect(15, 29, 10, 2, c); }},
        {"fullscreen", [](Raster& r, Rgba c) {
             for (int sx : {0, 1}) for (int sy : {0, 1}) {
                 // sx and sy select a corner, and dx and dy point inward from it. For sx 1 and sy
                 // 0 the corner is 29, 9, and the strokes run to 22, 9 and 29, 16.
                 int x = sx ? 29 : 9, y = sy ? 29 : 9, dx = sx ? -1 : 1, dy = sy ? -1 : 1;
                 r.Line(x, y, x + 7 * dx, y, c, 2.5f); r.Line(x, y, x, y + 7 * dy, c, 2.5f); } }},
        {"invlock", [](Raster& r, Rgba c) { r.StrokeCircle(20, 16, 5.5f, 2.6f, c); r.FillRoundRect(12, 18, 16, 12, 2, c); r.FillRect(19, 22, 2, 4, Rgba::Hex(0x262526)); }},
        {"resu", [](Raster& r, Rgba c) { r.StrokeCircle(20, 13, 4.5f, 2.6f, c); r.FillRect(18, 17, 4, 14, c); r.FillRect(12, 19, 16, 3, c); }},
    };
    for (const auto& [k, g] : glyphs) {
        // Just these three toggle, so they get a second set of images with "_on" in the name, such
        // as "btn_invlock_on_hover". A new toggle button has to be added here as well as to the
        // list.
        bool stateful = std::string(k) == "fullscreen" || std::string(k) == "invlock" || std::string(k) == "resu";
        for (bool on : {false, true}) {
            if (on && !stateful) continue;
            std::string base = std::string("btn_") + k + (on ? "_on" : "");
            AddAsset(v, base, IconButton(g, State::Normal, on), {0, 0, 0, 0});
            AddAsset(v, base + "_hover", IconButton(g, State::Hover, on), {0, 0, 0, 0});
            AddAsset(v, base + "_pressed", IconButton(g, State::Pressed, on), {0, 0, 0, 0});
        }
    }
    return v;
}

// Writes one line per asset, with a comma after each except the last. Names go in without
// escaping, so they mustn't contain quotes or backslashes. "tile" appears only when set.
std::string SkinJson(const std::vector<SkinAsset>& assets) {
    std::string s = "{\n  \"assets\": {\n";
    for (size_t i = 0; i < assets.size(); ++i) {
        const SkinAsset& a = assets[i];
        auto arr = [](const int* v) {
            return "[" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " + std::to_string(v[3]) + "]";
        };
        s += "    \"" + a.Name + "\": {\"file\": \"" + a.File + "\", \"margin\": " + arr(a.Margin) +
             ", \"content\": " + (a.HasContent ? arr(a.Content) : std::string("null")) +
             (a.Tile ? ", \"tile\": true" : "") + "}" + (i + 1 < assets.size() ? "," : "") + "\n";
    }
    s += "  }\n}\n";
    return s;
}

Raster MakeLogo() {
    const int w = 640, h = 260;
    Raster r(w, h);
    // A shield-backed wordmark: a dark oak plaque, gold border, the name in the display face.
    r.FillRoundRect(20, 50, w - 40, 150, 18, BurnDark.WithAlpha(230));
    r.FillRoundRect(24, 54, w - 48, 142, 15, GoldDark);
    r.FillRoundRect(28, 58, w - 56, 134, 12, Oak);
    WoodFill(r, 30, 60, w - 60, 130, 61, Oak);
    r.VerticalGradient(30, 60, w - 60, 130, Rgba(255, 220, 160, 40), Rgba(0, 0, 0, 110));
    r.StrokeRect(36, 66, w - 72, 118, Gold);
    for (float cx : {46.0f, w - 46.0f}) for (float cy : {76.0f, 174.0f}) Rivet(r, cx, cy, 4);
    // Crossed swords behind the plaque.
    for (int s : {-1, 1}) {
        // Blade from the tip (top) down to the guard, then grip and pommel below the plaque.
        float tx = w / 2.0f + s * 60, ty = 14, bx = w / 2.0f - s * 250, by = 236;
        // The guard sits 84 percent of the way from the tip to the pommel. That puts it at about y
        // 200, just under the plaque's lower edge at 196, so guard and grip remain visible once
        // the plaque is painted again.
        float gx = tx + (bx - tx) * 0.84f, gy = ty + (by - ty) * 0.84f;
        // px and py form a unit vector at right angles to the blade. It shifts the highlight 2
        // pixels to one side and extends the guard 22 pixels each way, whatever the sword's angle.
        float dx = bx - tx, dy = by - ty, len = std::hypot(dx, dy), px = -dy / len, py = dx / len;
        // Each part is drawn dark first and then narrower in its own colour, which leaves an
        // outline: 13 against 9 gives 2 pixels a side.
        r.Line(tx, ty, gx, gy, BurnDark, 13);
        r.Line(tx, ty, gx, gy, Rgba::Hex(0xc8c8d0), 9);
        r.Line(tx + px * 2, ty + py * 2, gx + px * 2, gy + py * 2, Rgba(255, 255, 255, 140), 2);
        r.Line(gx - px * 22, gy - py * 22, gx + px * 22, gy + py * 22, BurnDark, 9);
        r.Line(gx - px * 21, gy - py * 21, gx + px * 21, gy + py * 21, Gold, 6);
        r.Line(gx, gy, bx, by, BurnDark, 10);
        r.Line(gx, gy, bx, by, Rgba::Hex(0x5a3418), 7);
        r.FillCircle(bx, by, 8, BurnDark);
        r.FillCircle(bx, by, 6, Gold);
    }
    r.FillRoundRect(28, 58, w - 56, 134, 12, Oak.WithAlpha(0));
    // Re-draw the plaque on top of the blades' middle, so they seem to pass behind it.
    Raster plaque(w, h);
    plaque.FillRoundRect(24, 54, w - 48, 142, 15, GoldDark);
    WoodFill(plaque, 28, 58, w - 56, 134, 61, Oak);
    plaque.VerticalGradient(28, 58, w - 56, 134, Rgba(255, 220, 160, 40), Rgba(0, 0, 0, 110));
    plaque.StrokeRect(36, 66, w - 72, 118, Gold);
    for (float cx : {46.0f, w - 46.0f}) for (float cy : {76.0f, 174.0f}) Rivet(plaque, cx, cy, 4);
    // Copies only painted pixels, so the rounded corners still show the blades. Set replaces what
    // was there, hiding the middle of the swords completely.
    for (int j = 54; j < 196; ++j)
        for (int i = 24; i < w - 24; ++i)
            if (plaque.At(i, j).A) r.Set(i, j, plaque.At(i, j));
    TextArt font(InstalledFont("CinzelDecorative-Bold.ttf"));
    const std::string name = "MORVEK";
    int size = 112;
    // Comes out as 0 when no font could be opened; the Ok() test then selects the block letters.
    int tw = font.Measure(name, size);
    int x = (w - tw) / 2, y = 168;
    if (font.Ok()) {
        // Stamps the name at the 29 whole-pixel offsets within a radius of 3. The faint copies
        // overlap into a dark halo, and the extra 2 in y lets it fall downward like a shadow.
        for (int dy = -3; dy <= 3; ++dy) for (int dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 9) font.Draw(r, name, x + dx, y + dy + 2, size, BurnDark.WithAlpha(90));
        font.Draw(r, name, x, y, size, GoldDark);
        Raster text(w, h);
        // Drawn 2 pixels higher than the dark gold copy, which stays visible along the lower edges
        // and gives the letters thickness.
        font.Draw(text, name, x, y - 2, size, Gold);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                Rgba c = text.At(i, j);
                if (!c.A) continue;
                // Blends from bright gold at row 80 to darker gold at row 170; row 125 is halfway.
                // The clamp covers letter parts outside that range.
                float t = std::clamp((j - 80) / 90.0f, 0.0f, 1.0f);
                // Only the alpha of the text raster is used, as a mask, so the letters keep their
                // smooth edges while the gradient supplies the colour.
                r.Blend(i, j, GoldHi.Mix(Gold.Shade(0.8f), t).WithAlpha(c.A));
            }
    } else {
        // No font installed: block letters from rectangles still read as a title.
        for (int i = 0; i < 6; ++i) r.FillRect(120 + i * 70, 90, 50, 80, GoldHi);
    }
    return r;
}

// Three shields, each about 2.5 pixels inside the last, make the outline, the gold border and the
// red field. The two blades cross at 22, 21, where the gold stud covers the joint.
Raster MakeIsotipo() {
    Raster r(44, 44);
    std::vector<float> shield = {4, 4, 40, 4, 40, 20, 22, 41, 4, 20};
    r.FillPolygon(shield, BurnDark);
    std::vector<float> inner = {6.5f, 6.5f, 37.5f, 6.5f, 37.5f, 19.5f, 22, 37.5f, 6.5f, 19.5f};
    r.FillPolygon(inner, Gold);
    std::vector<float> core = {9, 9, 35, 9, 35, 19, 22, 34, 9, 19};
    r.FillPolygon(core, Wax);
    r.Line(14, 30, 30, 12, Rgba::Hex(0xe0e0e8), 2.6f);
    r.Line(30, 30, 14, 12, Rgba::Hex(0xe0e0e8), 2.6f);
    r.FillCircle(22, 21, 3.2f, GoldHi);
    return r;
}

std::vector<SkinAsset> WriteUiSkin(PackOut& out) {
    std::vector<SkinAsset> assets = MakeSkin();
    // Holds pointers into assets, so that vector mustn't grow or be reordered until WritePngs has
    // returned.
    std::vector<std::pair<std::string, const Raster*>> files;
    for (const SkinAsset& a : assets) files.push_back({"assets/ui/" + a.File, &a.Image});
    out.WritePngs(files);
    // Describes the same list that was just written, which keeps names, files and margins in step.
    out.WriteText("assets/ui/skin.json", SkinJson(assets));
    int n = 0;
    const FontSource* fonts = FontSources(n);
    // Fonts are stored under the names the client asks for, whatever the source file is called.
    // InstalledFont turns to one shared serif face when the listed file isn't installed.
    for (int i = 0; i < n; ++i) out.CopyFrom(std::string("assets/fonts/") + fonts[i].PackName, InstalledFont(fonts[i].PackName));
    out.WritePng("assets/brand/logo.png", MakeLogo());
    out.WritePng("assets/brand/isotipo.png", MakeIsotipo());
    // The jail icon is tinted by the client: a white barred window on transparency.
    Raster jail(32, 32);
    jail.FillRoundRect(4, 3, 24, 26, 5, Rgba(255, 255, 255, 255));
    jail.FillRoundRect(7, 6, 18, 20, 3, Rgba(255, 255, 255, 0));
    // Set overwrites instead of blending, so this empties the inside of the frame. It has to come
    // before the bars, which would otherwise be erased.
    for (int j = 6; j < 26; ++j) for (int i = 7; i < 25; ++i) jail.Set(i, j, {});
    // The bars run from row 5 to row 26, overlapping the frame at both ends so that no gap shows.
    for (int x : {10, 15, 20}) jail.FillRect(x, 5, 2, 22, Rgba(255, 255, 255, 255));
    jail.FillRect(6, 15, 20, 2, Rgba(255, 255, 255, 255));
    out.WritePng("assets/icons/jail.png", jail);
    return assets;
}

}
