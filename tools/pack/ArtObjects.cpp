/*
 * Paints the world's object sprites in code and puts them into the atlas. Each painter in the
 * unnamed namespace builds a Raster of its own, layers shapes from back to front and returns it by
 * value, so the order of the drawing calls decides what stays visible. The variant number selects
 * colours and extras and is added to a fixed seed wherever random or noise detail is used.
 * DrawObjects is the one entry point: it calls the painters, files the results under consecutive
 * graphic ids, marks the dungeon pieces for their shader and ties the frames of animated objects
 * together.
 */
#include "Art.h"
#include "GfxIds.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

namespace {
constexpr Rgba Outline = Rgba::Hex(0x1a120c);

// Black at alpha 70. Painters call it before drawing the object, so the body covers the part of
// the ellipse behind it.
void Shadow(Raster& r, float cx, float cy, float rx, float ry) { r.FillEllipse(cx, cy, rx, ry, Rgba(0, 0, 0, 70)); }

// A leafy crown of overlapping clusters lit from the upper left.
void Crown(Raster& r, float cx, float cy, float rx, float ry, Rgba leaf, uint32_t seed) {
    // The sequence of draws from this generator fixes the crown's shape, so adding or reordering a
    // draw changes the tree for the same seed.
    Rng rng(seed);
    struct Blob { float x, y, s; };
    std::vector<Blob> blobs;
    for (int i = 0; i < 22; ++i) {
        // The square root spreads the centres evenly over the ellipse's area; a plain uniform
        // distance would crowd them in the middle.
        float a = rng.Range(0, 6.2831853f), d = std::sqrt(rng.Float());
        // The radius depends on rx alone, so blobs stay round in a flat crown: a bush with rx 24
        // gets radii from about 6.7 to 10.1.
        blobs.push_back({cx + std::cos(a) * rx * d * 0.75f, cy + std::sin(a) * ry * d * 0.75f, rng.Range(0.28f, 0.42f) * rx});
    }
    // Each pass runs over all blobs before the next one starts. Drawn blob by blob, the dark rims
    // would cut across neighbours; this way only the outer silhouette keeps one. The shift of (1,
    // 2) is longer than the extra 1.5 of radius, so the rim shows at the lower right and not at
    // the upper left.
    for (const Blob& b : blobs) r.FillCircle(b.x + 1, b.y + 2, b.s + 1.5f, Outline);
    for (const Blob& b : blobs) r.FillCircle(b.x, b.y, b.s, leaf.Shade(0.7f));
    for (const Blob& b : blobs) r.FillCircle(b.x - b.s * 0.2f, b.y - b.s * 0.25f, b.s * 0.75f, leaf);
    for (const Blob& b : blobs) r.FillCircle(b.x - b.s * 0.35f, b.y - b.s * 0.4f, b.s * 0.35f, leaf.Shade(1.25f));
    // Speckles the foliage with lighter and darker pixels. The alpha test skips empty pixels and
    // the bare shadow at alpha 70, but a trunk already drawn inside the box can be speckled as
    // well.
    for (int i = 0; i < 120; ++i) {
        float x = cx + rng.Range(-rx, rx), y = cy + rng.Range(-ry, ry);
        Rgba c = r.At(int(x), int(y));
        if (c.A > 200) r.Set(int(x), int(y), c.Shade(rng.Chance(0.5f) ? 1.2f : 0.8f));
    }
}
// The dark rectangle is one pixel wider on each side than the bark. The top edge gets no rim, so
// foliage has to be painted afterwards to hide it. The last polygon flares the foot by 5 pixels to
// either side.
void Trunk(Raster& r, float cx, float top, float bottom, float w, Rgba bark) {
    r.FillRect(int(cx - w / 2) - 1, int(top), int(w) + 2, int(bottom - top), Outline);
    r.FillRect(int(cx - w / 2), int(top), int(w), int(bottom - top) - 1, bark);
    r.FillRect(int(cx - w / 2), int(top), int(w / 3), int(bottom - top) - 1, bark.Shade(1.2f));
    r.FillPolygon({cx - w / 2 - 5, bottom, cx - w / 2, bottom - 8, cx + w / 2, bottom - 8, cx + w / 2 + 5, bottom}, bark.Shade(0.85f));
}

// v indexes the four leaf colours directly and must stay within 0 to 3.
Raster Oak(int v) {
    Raster r(128, 176);
    Shadow(r, 64, 168, 34, 8);
    Trunk(r, 64, 96, 170, 14, Rgba::Hex(0x5a3c24));
    const Rgba leaves[] = {Rgba::Hex(0x3f7a2a), Rgba::Hex(0x4a8a30), Rgba::Hex(0x5a7a26), Rgba::Hex(0x3a6a3a)};
    Crown(r, 64, 66, 54, 54, leaves[v], 3000 + v);
    // The remainder by 3 staggers the dots over three heights: i = 4 lands at (68, 72), i = 5 at
    // (75, 84).
    if (v == 2) for (int i = 0; i < 8; ++i) r.FillCircle(40 + i * 7.0f, 60 + (i % 3) * 12.0f, 2.2f, Rgba::Hex(0xc83020));  // apples
    return r;
}
// Four variants come from two independent choices: odd or even v picks the needle colour, and v of
// 2 or more adds the white dots.
Raster Pine(int v) {
    Raster r(96, 176);
    Shadow(r, 48, 168, 24, 6);
    Trunk(r, 48, 130, 170, 10, Rgba::Hex(0x4a3020));
    Rgba needle = v % 2 ? Rgba::Hex(0x2a5a3a) : Rgba::Hex(0x24503a);
    // Tops lie at 8, 38, 68 and 98 and each tier is 56 high, so neighbours overlap by 26 pixels.
    // Going downwards lets each lower, wider tier cover the skirt of the one above. The widest
    // outline spans x 6 to 90 and still fits the 96-pixel image.
    for (int tier = 0; tier < 4; ++tier) {
        float top = 8 + tier * 30.0f, base = top + 56, half = 16 + tier * 8.0f;
        r.FillPolygon({48, top - 1, 48 + half + 2, base + 1, 48 - half - 2, base + 1}, Outline);
        r.FillPolygon({48, top, 48 + half, base, 48 - half, base}, needle.Shade(0.75f));
        r.FillPolygon({48, top + 2, 48 + half * 0.2f, base - 4, 48 - half + 2, base - 2}, needle.Shade(1.15f));
        for (int k = 0; k < 6; ++k) r.Line(48 - half + 4 + k * half / 3, base - 2, 48 - half + 8 + k * half / 3, base + 3, needle.Shade(0.6f), 1.5f);
    }
    if (v >= 2) for (int i = 0; i < 14; ++i) r.FillCircle(30 + (i * 37) % 36, 30 + (i * 53) % 110, 1.8f, Rgba::Hex(0xf0f4f8));  // snow
    return r;
}
Raster DeadTree(int v) {
    Raster r(112, 160);
    Shadow(r, 56, 152, 24, 6);
    Rgba bark = Rgba::Hex(0x5a4a3c);
    // The trunk is a wide dark line with a narrower bark line on top, which leaves a rim of about
    // 1.5 pixels on each side. The branches use the same method with 6 and 4.
    r.Line(56, 154, 56, 60, Outline, 12);
    r.Line(56, 154, 56, 60, bark, 9);
    Rng rng(3100 + v);
    for (int b = 0; b < 6; ++b) {
        // Even branches go left and odd ones right. With a reach of at most 44 plus 8 for the
        // twig, the ends stay between x 4 and 108 in the 112-pixel image.
        float y = 70 + b * 12.0f, dir = b % 2 ? 1.0f : -1.0f;
        float ex = 56 + dir * rng.Range(24, 44), ey = y - rng.Range(18, 36);
        r.Line(56, y, ex, ey, Outline, 6);
        r.Line(56, y, ex, ey, bark, 4);
        r.Line(ex, ey, ex + dir * 8, ey - 10, bark, 2.5f);
    }
    return r;
}
// v mirrors the bend of the trunk: 0 curves right, any other value left.
Raster Palm(int v) {
    Raster r(128, 176);
    Shadow(r, 64, 168, 26, 6);
    for (int i = 0; i < 12; ++i) {
        // t runs from 0 at the ground to 1 at the crown, so y climbs from 168 to 58 while the sine
        // bends the stem sideways by at most 10 pixels.
        float t = i / 11.0f, x = 64 + std::sin(t * 2.2f) * 10 * (v ? -1 : 1), y = 168 - t * 110;
        r.FillEllipse(x, y, 7, 6, Outline);
        r.FillEllipse(x, y, 6, 5, Rgba::Hex(0x8a6a40).Shade(i % 2 ? 1.0f : 0.85f));
    }
    // This is the trunk formula at t = 1, so the fronds spring from the centre of the topmost
    // segment. Change both together, or the crown comes loose from the stem.
    float tx = 64 + std::sin(2.2f) * 10 * (v ? -1 : 1), ty = 58;
    for (int f = 0; f < 7; ++f) {
        float a = -2.8f + f * 0.93f;
        std::vector<float> leaf;
        // The upper edge of the frond, from stem to tip; the 18 * t * t term makes it droop more
        // the further out it gets.
        for (int k = 0; k <= 10; ++k) { float t = k / 10.0f; leaf.push_back(tx + std::cos(a) * 50 * t); leaf.push_back(ty + std::sin(a) * 30 * t + 18 * t * t); }
        // The lower edge, walked back from tip to stem so that the polygon closes without crossing
        // itself. The extra sine is 7 pixels at the middle and about zero at both ends, which
        // makes the frond pointed.
        for (int k = 10; k >= 0; --k) { float t = k / 10.0f; leaf.push_back(tx + std::cos(a) * 50 * t); leaf.push_back(ty + std::sin(a) * 30 * t + 18 * t * t + 7 * std::sin(t * 3.14f)); }
        r.FillPolygon(leaf, Rgba::Hex(0x4a8a2a));
    }
    r.FillCircle(tx - 3, ty + 5, 4, Rgba::Hex(0x6a4a20));
    r.FillCircle(tx + 4, ty + 6, 4, Rgba::Hex(0x6a4a20));
    r.Outline(0, 0, 128, 176, Outline);
    return r;
}
// v must be 0 to 3, as it indexes the colour table; variant 1 also carries berries.
Raster Bush(int v) {
    Raster r(64, 64);
    Shadow(r, 32, 56, 22, 5);
    const Rgba c[] = {Rgba::Hex(0x3f7a2a), Rgba::Hex(0x4a7030), Rgba::Hex(0x3a6a3a), Rgba::Hex(0x5a7a2a)};
    Crown(r, 32, 40, 24, 18, c[v], 3200 + v);
    if (v == 1) for (int i = 0; i < 7; ++i) r.FillCircle(18 + i * 5.0f, 34 + (i % 3) * 6.0f, 1.8f, Rgba::Hex(0x5a2a8a));  // berries
    return r;
}
// v only feeds the seeds here; the colours come from the caller, which lets ore rocks share this
// painter.
Raster RockImg(int v, Rgba stone, Rgba vein) {
    Raster r(64, 64);
    Shadow(r, 32, 56, 24, 6);
    Rng rng(3300 + v);
    std::vector<float> poly;
    for (int i = 0; i < 9; ++i) {
        // Nine angles from pi to two pi, and y grows downwards, so the points form a dome. The
        // first and last lie at about y = 50, which gives the rock a flat base; the top reaches at
        // most 22.5 pixels above it.
        float a = 3.14159f + i * 3.14159f / 8, rad = rng.Range(18, 25);
        poly.push_back(32 + std::cos(a) * rad);
        poly.push_back(50 + std::sin(a) * rad * 0.9f);
    }
    r.FillPolygon(poly, stone);
    // The noise goes on before the bright facet and the crack, so those two keep flat colours.
    r.NoiseShade(0, 0, 64, 64, 0.15f, 8, 3310 + v, 2);
    r.FillPolygon({14, 40, 26, 26, 36, 28, 30, 42}, stone.Shade(1.25f));
    r.Line(36, 30, 44, 48, stone.Shade(0.6f), 1.2f);
    // A vein colour with alpha 0 means a rock without specks.
    if (vein.A) for (int i = 0; i < 6; ++i) r.FillCircle(rng.Range(18, 46), rng.Range(32, 50), rng.Range(1.5f, 2.8f), vein);
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
Raster Stalagmite(int v) {
    Raster r(64, 96);
    Shadow(r, 32, 90, 18, 5);
    Rgba c = v % 2 ? Rgba::Hex(0x6a5a4a) : Rgba::Hex(0x5a5a66);
    // The tip rises with the variant: v = 0 puts it at y = 36, v = 3 at y = 12. The lit polygon
    // below repeats the same tip and must follow it.
    float h = 56 + v * 8.0f;
    r.FillPolygon({32, 92 - h, 46, 92, 18, 92}, c);
    r.FillPolygon({32, 92 - h, 36, 92, 22, 92}, c.Shade(1.3f));
    r.FillPolygon({46, 70, 54, 92, 40, 92}, c.Shade(0.9f));
    r.Outline(0, 0, 64, 96, Outline);
    return r;
}
Raster Mushroom(int v) {
    Raster r(64, 64);
    Rgba cap = v ? Rgba::Hex(0x8a4ac8) : Rgba::Hex(0xc83020);
    for (int i = 0; i < 3; ++i) {
        // The three caps shrink from 7 to 5 and the middle one stands 6 pixels higher.
        float x = 20 + i * 12.0f, y = 50 - (i % 2) * 6.0f, s = 7 - i;
        r.FillRect(int(x - 2), int(y - 2), 4, 10, Rgba::Hex(0xe8e0d0));
        r.FillEllipse(x, y - 3, s + 2, s * 0.7f, cap);
        r.FillCircle(x - 2, y - 5, 1.2f, Rgba(255, 255, 255, 220));
    }
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}

// A wall block: a cap on top (32 px) and a face (64 px) below, standing on its cell.
Raster StoneWall(int v) {
    Raster r(64, 96);
    Rgba stone = Rgba::Hex(0x7a7468);
    for (int row = 0; row < 4; ++row) {
        // Odd rows move half a stone sideways and each variant adds 5 more pixels.
        int y = 32 + row * 16, off = (row % 2) * 16 + v * 5;
        // Starting left of the image covers the left edge with a cut stone. For row 1 of variant
        // 3, off is 31, so stones start at x = -1, 31 and 63. This relies on FillRect clipping.
        // The 99 added below keeps the hash coordinate positive.
        for (int x = -32 + off % 32; x < 64; x += 32) {
            Rgba c = stone.Shade(0.8f + 0.3f * Unit(Hash2(x + 99, row, 3400 + v)));
            r.FillRect(x + 1, y + 1, 30, 14, c);
            r.FillRect(x + 1, y + 1, 30, 1, c.Shade(1.25f));
        }
    }
    r.FillRect(0, 0, 64, 32, Rgba::Hex(0x9a9488));
    r.NoiseShade(0, 0, 64, 32, 0.1f, 8, 3410 + v, 2);
    // A dark line between cap and face, drawn after the cap's noise so that it stays even.
    r.FillRect(0, 30, 64, 2, Rgba::Hex(0x4a443c));
    r.NoiseShade(0, 32, 64, 64, 0.08f, 8, 3420 + v, 2);
    if (v == 3) for (int i = 0; i < 10; ++i) r.FillCircle(4 + i * 6.0f, 36 + (i % 4) * 3.0f, 2, Rgba::Hex(0x3a6a2a, 200));  // ivy
    r.StrokeRect(0, 0, 64, 96, Outline);
    return r;
}
Raster HouseWall(int v, bool window) {
    Raster r(64, 96);
    r.FillRect(0, 0, 64, 32, Rgba::Hex(0x6a4a30));   // wall top (beam)
    // The seed leaves out v, so the beam top has the same grain in all variants.
    r.NoiseShade(0, 0, 64, 32, 0.1f, 8, 3500, 2);
    Rgba plaster = v % 2 ? Rgba::Hex(0xe0d4b8) : Rgba::Hex(0xd8c8a4);
    r.FillRect(0, 32, 64, 64, plaster);
    r.NoiseShade(0, 32, 64, 64, 0.06f, 8, 3510 + v, 3);
    Rgba beam = Rgba::Hex(0x4a301c);
    // The timbers follow the plaster noise and so keep a flat colour.
    r.FillRect(0, 32, 64, 5, beam);
    r.FillRect(0, 88, 64, 8, Rgba::Hex(0x6a645a));   // stone footing
    r.FillRect(0, 60, 64, 4, beam);
    r.FillRect(0, 32, 5, 56, beam);
    r.FillRect(59, 32, 5, 56, beam);
    // The diagonal brace belongs to variants 2 and 3. Windows are requested only for 0 and 1, so
    // the two do not meet.
    if (v >= 2) { r.Line(5, 37, 59, 60, beam, 4); }
    // The window comes after the timbers because it has to cover the middle beam at y = 60.
    if (window) {
        r.FillRect(20, 42, 24, 28, Rgba::Hex(0x3a2416));
        r.FillRect(22, 44, 20, 24, Rgba::Hex(0x2a3a4a));
        // The glow has to precede the glazing bars, or it would tint them.
        r.VerticalGradient(22, 44, 20, 24, Rgba::Hex(0xf0c060, 200), Rgba::Hex(0xa06020, 120));
        r.FillRect(31, 44, 2, 24, Rgba::Hex(0x3a2416));
        r.FillRect(22, 55, 20, 2, Rgba::Hex(0x3a2416));
        r.FillRect(18, 70, 28, 3, Rgba::Hex(0x5a3a22));
    }
    r.StrokeRect(0, 0, 64, 96, Outline);
    return r;
}
// Dungeon wall geometry: cap in green, face in red, a lava seam (blue) on some.
Raster GeometryWall(int v, bool accent) {
    // The channels are data for the shader, not visible colours, so no shadow, shading or outline
    // is applied. Every colour written here has channels that sum to 255; keep that when adding
    // one.
    Raster r(64, 96);
    r.FillRect(0, 0, 64, 32, Rgba(0, 255, 0, 255));
    r.FillRect(0, 32, 64, 64, Rgba(255, 0, 0, 255));
    // Alternate 8-pixel columns start at y = 28 and y = 30, which gives the border between cap and
    // face a toothed edge instead of a straight line.
    for (int x = 0; x < 64; x += 8) r.FillRect(x, 28 + (x / 8) % 2 * 2, 8, 4, Rgba(0, 200, 55, 255));
    if (accent && v == 3) r.Line(10, 90, 40, 50, Rgba(0, 0, 255, 255), 3);
    return r;
}
Raster Fence(int v) {
    Raster r(64, 64);
    Rgba wood = Rgba::Hex(0x8a6038);
    for (int x : {4, 28, 52}) { r.FillRect(x, 20, 8, 40, Outline); r.FillRect(x + 1, 21, 6, 38, wood); r.FillPolygon({float(x), 21, float(x) + 4, 15, float(x) + 8, 21}, wood.Shade(1.1f)); }
    // The rails come after the posts and run the full 64 pixels without a dark end, so fences in
    // neighbouring cells join up.
    for (int y : {28, 44}) { r.FillRect(0, y, 64, 6, Outline); r.FillRect(0, y + 1, 64, 4, wood.Shade(v ? 0.9f : 1.1f)); }
    return r;
}
Raster Pillar() {
    Raster r(64, 128);
    Shadow(r, 32, 122, 20, 5);
    r.FillRect(16, 110, 32, 14, Rgba::Hex(0x8a8478));
    r.FillRect(20, 20, 24, 92, Rgba::Hex(0xa8a296));
    for (int x = 22; x < 44; x += 5) r.FillRect(x, 22, 1, 88, Rgba::Hex(0x7a7468));
    // The light strip covers x 20 to 25 and hides the first groove at 22, leaving those at 27, 32,
    // 37 and 42.
    r.FillRect(20, 22, 6, 88, Rgba::Hex(0xc8c2b6));
    r.FillRect(14, 8, 36, 14, Rgba::Hex(0x8a8478));
    r.Outline(0, 0, 64, 128, Outline);
    return r;
}
Raster LampPost() {
    Raster r(64, 128);
    Shadow(r, 32, 122, 10, 3);
    r.FillRect(30, 40, 4, 84, Rgba::Hex(0x2a2a2e));
    r.FillRect(24, 118, 16, 6, Rgba::Hex(0x2a2a2e));
    // The halo is laid down before the lantern so that the housing and the pane stay solid on top
    // of it.
    r.RadialGradient(32, 30, 24, Rgba::Hex(0xffd890, 120), Rgba::Hex(0xffb040, 0));
    r.FillRect(24, 22, 16, 18, Rgba::Hex(0x2a2a2e));
    r.FillRect(26, 24, 12, 14, Rgba::Hex(0xffe0a0));
    r.FillPolygon({22, 22, 32, 12, 42, 22}, Rgba::Hex(0x2a2a2e));
    return r;
}
Raster Well() {
    Raster r(64, 96);
    Shadow(r, 32, 88, 26, 6);
    r.FillEllipse(32, 72, 24, 14, Rgba::Hex(0x6a645a));
    r.FillEllipse(32, 66, 24, 12, Rgba::Hex(0x8a8478));
    // The dark opening is smaller than the rim ellipse and shares its centre, which leaves a ring
    // of stone. Move both together.
    r.FillEllipse(32, 66, 17, 8, Rgba::Hex(0x1a2a3a));
    r.FillRect(8, 20, 4, 48, Rgba::Hex(0x5a3c24));
    r.FillRect(52, 20, 4, 48, Rgba::Hex(0x5a3c24));
    // The roof hides the tops of the posts, and the bucket drawn later hides the end of the rope.
    r.FillPolygon({2, 24, 32, 6, 62, 24}, Rgba::Hex(0x8e3a2a));
    r.FillRect(12, 30, 40, 3, Rgba::Hex(0x5a3c24));
    r.Line(32, 32, 32, 56, Rgba::Hex(0xb8a070), 1);
    r.FillRect(28, 54, 8, 7, Rgba::Hex(0x6a4a30));
    r.Outline(0, 0, 64, 96, Outline);
    return r;
}
Raster Barrel() {
    Raster r(64, 64);
    Shadow(r, 32, 58, 16, 4);
    r.FillRoundRect(18, 18, 28, 40, 8, Rgba::Hex(0x8a5a30));
    for (int x = 22; x < 44; x += 6) r.FillRect(x, 20, 1, 36, Rgba::Hex(0x5a3a20));
    // Hoops go over the stave lines, and the lid then covers the upper edge of the body.
    r.FillRect(18, 26, 28, 3, Rgba::Hex(0x3a3a3e));
    r.FillRect(18, 46, 28, 3, Rgba::Hex(0x3a3a3e));
    r.FillEllipse(32, 19, 13, 4, Rgba::Hex(0xa87a48));
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
Raster Crate() {
    Raster r(64, 64);
    Shadow(r, 32, 58, 20, 4);
    r.FillRect(14, 22, 36, 36, Rgba::Hex(0x9a7040));
    r.StrokeRect(14, 22, 36, 36, Rgba::Hex(0x5a3a20), 3);
    r.Line(16, 24, 48, 56, Rgba::Hex(0x5a3a20), 3);
    r.FillRect(14, 14, 36, 8, Rgba::Hex(0xb88a58));
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
// kind 0 is the table, 1 the chair and 2 the bed; any other value gives the shelf. DrawObjects
// passes these numbers as literals, so renumbering the cases means changing it too.
Raster Furniture(int kind) {
    Raster r(64, 64);
    Rgba wood = Rgba::Hex(0x7a5030);
    switch (kind) {
    case 0:   // table
        Shadow(r, 32, 58, 24, 4);
        r.FillRect(10, 36, 4, 20, wood.Shade(0.7f)); r.FillRect(50, 36, 4, 20, wood.Shade(0.7f));
        r.FillRect(6, 24, 52, 14, wood);
        r.FillRect(6, 24, 52, 3, wood.Shade(1.3f));
        r.FillCircle(24, 26, 3, Rgba::Hex(0xd8d0c0)); r.FillRect(36, 20, 4, 6, Rgba::Hex(0x6a8ab0));
        break;
    case 1:   // chair
        r.FillRect(22, 14, 20, 24, wood.Shade(0.85f));
        r.FillRect(20, 36, 24, 8, wood);
        r.FillRect(22, 44, 3, 14, wood.Shade(0.7f)); r.FillRect(39, 44, 3, 14, wood.Shade(0.7f));
        break;
    case 2:   // bed
        r.FillRect(8, 8, 48, 52, wood.Shade(0.8f));
        r.FillRect(10, 10, 44, 46, Rgba::Hex(0xe8e0d0));
        r.FillRect(10, 24, 44, 32, Rgba::Hex(0x8e2a2a));
        r.FillRect(10, 24, 44, 3, Rgba::Hex(0xb84a3a));
        break;
    default:  // shelf with books
        r.FillRect(8, 4, 48, 56, wood.Shade(0.7f));
        for (int s = 0; s < 3; ++s) {
            r.FillRect(10, 8 + s * 17, 44, 14, Rgba::Hex(0x2a1a10));
            for (int b = 0; b < 8; ++b) {
                Rgba book = Rgba::Hex(b % 3 == 0 ? 0x8e1b1b : b % 3 == 1 ? 0x2a4a7a : 0x3a6a2a);
                // Odd books start one pixel lower and are one pixel shorter, so all stand on the
                // same board: on the first shelf 10 + 12 and 11 + 11 both end at 22.
                r.FillRect(11 + b * 5, 10 + s * 17 + (b % 2), 4, 12 - (b % 2), book);
            }
        }
        break;
    }
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
Raster Signpost() {
    Raster r(64, 96);
    Shadow(r, 32, 90, 10, 3);
    r.FillRect(29, 30, 6, 62, Rgba::Hex(0x5a3c24));
    // The upper board points right with its tip at x = 56, the lower one left with its tip at x =
    // 8.
    r.FillPolygon({8, 30, 48, 30, 56, 38, 48, 46, 8, 46}, Rgba::Hex(0x9a7040));
    r.FillPolygon({56, 52, 16, 52, 8, 60, 16, 68, 56, 68}, Rgba::Hex(0x8a6038));
    for (int y : {36, 40, 58, 62}) r.FillRect(14, y, 30, 1, Rgba::Hex(0x3a2416));
    r.Outline(0, 0, 64, 96, Outline);
    return r;
}
Raster Tombstone(int v) {
    Raster r(64, 64);
    Shadow(r, 32, 58, 18, 4);
    // Variant 0 is a rounded slab with a cross cut into it; any other value is a free-standing
    // cross. The noise afterwards textures either shape.
    if (v == 0) {
        r.FillRoundRect(18, 18, 28, 40, 12, Rgba::Hex(0x8a8a8e));
        r.FillRect(26, 28, 12, 2, Rgba::Hex(0x4a4a4e)); r.FillRect(31, 24, 2, 14, Rgba::Hex(0x4a4a4e));
    } else {
        r.FillRect(29, 14, 6, 44, Rgba::Hex(0x7a7a7e));
        r.FillRect(19, 24, 26, 6, Rgba::Hex(0x7a7a7e));
    }
    r.NoiseShade(14, 10, 36, 50, 0.12f, 8, 3600 + v, 2);
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
Raster FountainFrame(int f) {
    Raster r(128, 128);
    Shadow(r, 64, 118, 56, 10);
    r.FillEllipse(64, 100, 56, 20, Rgba::Hex(0x7a7468));
    r.FillEllipse(64, 94, 56, 20, Rgba::Hex(0x9a9488));
    r.FillEllipse(64, 94, 48, 15, Rgba::Hex(0x2a5a7a));
    for (int k = 0; k < 3; ++k) {
        // Three ripples 16 apart grow by 12 per frame and wrap at 48. Four frames make 48, so the
        // last leads back into the first. Frame 1 has radii 12, 28 and 44.
        float rr = std::fmod(f * 12.0f + k * 16.0f, 48.0f);
        // Ripples fade as they widen: radius 44 gives alpha 28. As the radius stays below 48, the
        // value cannot go negative before the cast.
        r.StrokeCircle(64, 94, rr, 1.2f, Rgba(200, 230, 240, uint8_t(160 - rr * 3)));
    }
    r.FillRect(58, 40, 12, 56, Rgba::Hex(0x9a9488));
    r.FillEllipse(64, 42, 20, 7, Rgba::Hex(0xb0aa9e));
    for (int k = 0; k < 12; ++k) {
        float a = k * 0.5236f + f * 0.2f;
        // The absolute value folds the rear half of the circle onto the front, so all jets end
        // between y 84 and 90.
        float ex = 64 + std::cos(a) * 22, ey = 44 + std::abs(std::sin(a)) * 6;
        r.Line(64, 30, ex, ey + 40, Rgba(190, 225, 245, 120), 1.5f);
    }
    r.FillCircle(64, 30, 4, Rgba(220, 240, 250, 200));
    r.Outline(0, 0, 128, 128, Outline);
    return r;
}
// scale changes the flames and the glow around x = 32 while their foot stays at y = 50; the logs
// and the image size are not scaled.
Raster FireFrame(int f, float scale, bool logs) {
    int w = 64, h = 64;
    Raster r(w, h);
    if (logs) {
        r.Line(16, 56, 48, 48, Rgba::Hex(0x4a3020), 6);
        r.Line(48, 56, 16, 48, Rgba::Hex(0x5a3c24), 6);
        for (int i = 0; i < 7; ++i) r.FillCircle(14 + i * 6.0f, 57, 3, Rgba::Hex(0x6a6460));
    }
    Rng rng(3700 + f);
    r.RadialGradient(32, 44, 26 * scale, Rgba::Hex(0xffa040, 90), Rgba::Hex(0xff6020, 0));
    for (int tongue = 0; tongue < 5; ++tongue) {
        // Before scaling, a tongue is between 17 and 30 pixels high. The seed includes the frame
        // number, so heights jump from frame to frame and make the flicker.
        float x = 32 + (tongue - 2) * 5 * scale, hgt = (22 + rng.Range(-5, 8)) * scale;
        // 1.57 is about a quarter turn per frame, so the sway completes one cycle in four frames
        // and loops smoothly.
        float sway = std::sin(f * 1.57f + tongue) * 3;
        Rgba c = tongue % 2 ? Rgba::Hex(0xff7020) : Rgba::Hex(0xffa030);
        r.FillPolygon({x - 5 * scale, 50, x + sway, 50 - hgt, x + 5 * scale, 50}, c);
        r.FillPolygon({x - 2.5f * scale, 50, x + sway * 0.6f, 50 - hgt * 0.6f, x + 2.5f * scale, 50}, Rgba::Hex(0xffe080));
    }
    return r;
}
Raster TorchFrame(int f) {
    Raster r(64, 96);
    r.FillRect(29, 40, 6, 30, Rgba::Hex(0x5a3c24));
    r.FillRect(26, 38, 12, 5, Rgba::Hex(0x3a3a3e));
    Raster fire = FireFrame(f, 0.55f, false);
    // Moving the flame up by 12 brings its foot from y = 50 to y = 38, the top of the holder.
    // Changing either one means adjusting the other.
    r.Blit(fire, 0, -12);
    return r;
}
Raster PortalFrame(int f) {
    Raster r(64, 64);
    for (int k = 0; k < 4; ++k) {
        // Four arms a quarter turn apart, turned by an eighth per frame. After two frames the arms
        // fall on each other's places, so the four-frame loop closes without a jump.
        float a = f * 0.785f + k * 1.5708f;
        for (int s = 0; s < 16; ++s) {
            float t = s / 16.0f, rad = 6 + t * 20;
            // The 0.45 flattens the spiral as if seen at a slant, while t * 3 winds each arm and
            // lets it fade from alpha 220 to about 79.
            r.FillCircle(32 + std::cos(a + t * 3) * rad, 40 + std::sin(a + t * 3) * rad * 0.45f, 2.2f, Rgba::Hex(0x9a6af0, uint8_t(220 - t * 150)));
        }
    }
    r.RadialGradient(32, 40, 14, Rgba::Hex(0xe0d0ff, 200), Rgba::Hex(0x8a5af0, 0));
    return r;
}
Raster Statue() {
    Raster r(64, 128);
    Shadow(r, 32, 122, 22, 5);
    r.FillRect(12, 100, 40, 24, Rgba::Hex(0x8a8478));
    r.FillRect(14, 102, 36, 3, Rgba::Hex(0xb0aa9e));
    Rgba s = Rgba::Hex(0xa8a296);
    r.FillPolygon({24, 100, 22, 60, 32, 44, 42, 60, 40, 100}, s);
    r.FillCircle(32, 38, 8, s);
    r.Line(42, 60, 52, 24, s.Shade(0.8f), 3);
    // The lit strip reuses the body's left corners (24, 100) and (22, 60); reshape both polygons
    // together.
    r.FillPolygon({24, 100, 22, 60, 28, 56, 28, 100}, s.Shade(1.2f));
    r.Outline(0, 0, 64, 128, Outline);
    return r;
}
Raster Banner() {
    Raster r(64, 128);
    r.FillRect(30, 10, 4, 114, Rgba::Hex(0x4a3020));
    // The cloth starts at x = 34, exactly where the pole ends, and the point (46, 62) cuts the
    // notch into its lower edge.
    r.FillPolygon({34, 14, 58, 14, 58, 70, 46, 62, 34, 70}, Rgba::Hex(0x8e1b1b));
    r.FillCircle(46, 34, 6, Rgba::Hex(0xd8b060));
    r.FillCircle(32, 9, 3, Rgba::Hex(0xd8b060));
    r.Outline(0, 0, 64, 128, Outline);
    return r;
}
Raster AnvilImg() {
    Raster r(64, 64);
    Shadow(r, 32, 58, 22, 4);
    Rgba iron = Rgba::Hex(0x4a4a52);
    r.FillRect(22, 44, 20, 12, iron.Shade(0.8f));
    r.FillRect(26, 34, 12, 12, iron);
    r.FillPolygon({6, 24, 50, 24, 58, 28, 50, 34, 14, 34}, iron);
    r.FillRect(12, 24, 38, 3, iron.Shade(1.5f));
    r.FillRect(18, 52, 28, 5, Rgba::Hex(0x5a3c24));
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
Raster ForgeImg() {
    Raster r(64, 96);
    Shadow(r, 32, 90, 28, 5);
    r.FillRect(6, 40, 52, 52, Rgba::Hex(0x6a5a50));
    // Every second course starts 6 pixels further right, half a brick, so the joints are
    // staggered.
    for (int y = 42; y < 92; y += 10) for (int x = 6 + (y / 10 % 2) * 6; x < 58; x += 12) r.StrokeRect(x, y, 12, 10, Rgba::Hex(0x4a3a30));
    r.FillRoundRect(16, 54, 32, 24, 8, Rgba::Hex(0x1a0e08));
    r.RadialGradient(32, 70, 16, Rgba::Hex(0xffa040, 230), Rgba::Hex(0xc03010, 60));
    r.FillRect(24, 4, 16, 38, Rgba::Hex(0x5a4a40));
    r.Outline(0, 0, 64, 96, Outline);
    return r;
}
Raster WorkbenchImg() {
    Raster r(64, 64);
    Shadow(r, 32, 58, 26, 4);
    Rgba wood = Rgba::Hex(0x8a6038);
    r.FillRect(6, 26, 52, 10, wood);
    r.FillRect(6, 26, 52, 2, wood.Shade(1.3f));
    r.FillRect(9, 36, 5, 20, wood.Shade(0.7f)); r.FillRect(50, 36, 5, 20, wood.Shade(0.7f));
    r.FillRect(12, 46, 40, 4, wood.Shade(0.8f));
    r.Line(20, 22, 34, 25, Rgba::Hex(0xb0b0b8), 2);   // saw blade
    r.FillRect(40, 18, 10, 7, Rgba::Hex(0x6a4a30));
    r.Outline(0, 0, 64, 64, Outline);
    return r;
}
// gate is tested first and has its own open and closed forms; the wooden door uses the two other
// branches.
Raster DoorImg(bool open, bool gate) {
    Raster r(64, 96);
    if (gate) {
        r.FillRect(4, 24, 56, 72, Rgba(0, 0, 0, 0));
        // When open, only the bar at x = 8 passes the test, as the next one is at 16. Closed,
        // there are seven bars from 8 to 56.
        for (int x = 8; x < 60; x += 8) if (!open || x < 14) r.FillRect(x, 26, 3, 68, Rgba::Hex(0x3a3a40));
        if (!open) for (int y : {34, 60, 86}) r.FillRect(6, y, 52, 3, Rgba::Hex(0x3a3a40));
        r.FillRect(4, 20, 56, 6, Rgba::Hex(0x5a5a60));
    } else if (!open) {
        r.FillRoundRect(8, 30, 48, 66, 10, Rgba::Hex(0x3a2416));
        // Two pixels smaller at the left, top and right than the shape beneath, which leaves the
        // frame visible. Both end at y = 96, so there is no frame along the floor.
        r.FillRoundRect(10, 32, 44, 64, 9, Rgba::Hex(0x7a4a28));
        for (int x = 20; x < 54; x += 11) r.FillRect(x, 34, 1, 62, Rgba::Hex(0x4a2e18));
        for (int y : {44, 78}) r.FillRect(10, y, 44, 4, Rgba::Hex(0x3a3a3e));
        r.FillCircle(46, 64, 2.5f, Rgba::Hex(0xd8b060));
    } else {
        r.FillRoundRect(8, 30, 48, 66, 10, Rgba::Hex(0x3a2416));
        r.FillRoundRect(10, 32, 44, 64, 9, Rgba::Hex(0x120a06));
        r.FillPolygon({10, 34, 20, 38, 20, 96, 10, 96}, Rgba::Hex(0x7a4a28));
    }
    return r;
}
// Roof part (0..8: NW N NE W C E SW S SE; 9..11 north slope, 12..14 south slope) in a colour scheme.
Raster RoofPart(int part, Rgba tile, Rgba ridge, uint32_t seed) {
    int col = part % 3, row = part / 3;
    bool plainNorth = row == 3, plainSouth = row == 4;
    // The plain slopes are treated as middle-row parts for size and pattern, and the two flags
    // keep them apart later. Part 13, for example, has col 1 and row 4, sets plainSouth and
    // continues with row 1.
    if (plainNorth || plainSouth) row = 1;
    // Only the north row is 96 pixels high; the other parts are 64.
    Raster r(64, row == 0 ? 96 : 64);
    int top = row == 0 ? 0 : 0;
    int h = r.Height();
    for (int y = top; y < h; ++y)
        for (int x = 0; x < 64; ++x) {
            // The offset of 32 gives the shorter parts courses 4 to 11, the same as the lower 64
            // rows of a tall part.
            int course = (y + (row == 0 ? 0 : 32)) / 8;
            int shingle = (x + (course % 2) * 8) / 16;
            // col * 4 continues the count across parts, so a shingle split by a side edge gets one
            // shade. In an odd course, x = 60 of column 0 gives 68 / 16 = 4, and x = 0 of column 1
            // gives 0 + 4, the same hash input.
            float n = Unit(Hash2(shingle + col * 4, course + row * 12, seed));
            Rgba c = tile.Shade(0.8f + 0.25f * n);
            // The last pixel row of each 8-pixel course is darkened as the shadow under the
            // shingles; the next line does the same for the vertical joints.
            if ((y + (row == 0 ? 0 : 32)) % 8 == 7) c = c.Shade(0.65f);
            if ((x + (course % 2) * 8) % 16 == 0) c = c.Shade(0.75f);
            r.Set(x, y, c);
        }
    // Light falls from the north-west: the north slope is lit, the south darker toward the eaves.
    if (row == 2 || plainSouth) r.BlendRect(0, 0, 64, 64, Rgba(0, 0, 0, 45));
    if (row == 2) r.VerticalGradient(0, 0, 64, 64, Rgba(0, 0, 0, 0), Rgba(0, 0, 0, 60));
    if (row == 0 || plainNorth) r.BlendRect(0, 0, 64, r.Height(), Rgba(255, 255, 255, 18));
    // The flags are needed here because plain slopes also carry row 1 by now; without them they
    // would get a ridge.
    if (row == 1 && !plainNorth && !plainSouth) { r.FillRect(0, 26, 64, 12, ridge); r.FillRect(0, 26, 64, 3, ridge.Shade(1.3f)); r.FillRect(0, 37, 64, 2, Outline); }
    if (row == 2) r.FillRect(0, 58, 64, 6, tile.Shade(0.45f));   // eaves
    // Side edges depend on the column alone, so plain slopes get them too. They come after ridge
    // and eaves and cover the ends of both.
    if (col == 0) { r.FillRect(0, 0, 5, h, tile.Shade(0.55f)); r.FillRect(0, 0, 1, h, Outline); }
    if (col == 2) { r.FillRect(59, 0, 5, h, tile.Shade(0.5f)); r.FillRect(63, 0, 1, h, Outline); }
    if (row == 0) r.FillRect(0, 0, 64, 2, Outline);
    if (row == 2) r.FillRect(0, 63, 64, 1, Outline);
    return r;
}
}

// Variant n of an object is stored under its base id plus n, so a loop may not run past the ids
// reserved after that base, nor past the colour tables in the painters.
void DrawObjects(Atlas& a, TerrainArtTypes& art) {
    a.BreakPage();
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::Oak + v, Oak(v));
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::Pine + v, Pine(v));
    for (int v = 0; v < 2; ++v) a.Add(GfxIds::DeadTree + v, DeadTree(v));
    for (int v = 0; v < 2; ++v) a.Add(GfxIds::Palm + v, Palm(v));
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::Bush + v, Bush(v));
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::Rock + v, RockImg(v, Rgba::Hex(0x8a8478), {}));
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::Stalagmite + v, Stalagmite(v));
    for (int v = 0; v < 2; ++v) a.Add(GfxIds::Mushroom + v, Mushroom(v));
    {
        Raster stump(64, 64);
        Shadow(stump, 32, 54, 18, 5);
        stump.FillRect(18, 34, 28, 18, Rgba::Hex(0x5a3c24));
        stump.FillEllipse(32, 34, 14, 5, Rgba::Hex(0xc8a070));
        stump.StrokeCircle(32, 34, 6, 1, Rgba::Hex(0x8a6040));
        stump.Outline(0, 0, 64, 64, Outline);
        a.Add(GfxIds::Stump, stump);
        Raster log(64, 64);
        Shadow(log, 32, 54, 26, 5);
        log.FillRoundRect(6, 38, 52, 16, 7, Rgba::Hex(0x6a4a2c));
        log.FillEllipse(54, 46, 5, 8, Rgba::Hex(0xc8a070));
        log.Outline(0, 0, 64, 64, Outline);
        a.Add(GfxIds::Log, log);
    }
    // Variants 7 and 8 only give seeds that the plain rocks, 0 to 3, do not use, so the ore rocks
    // get shapes of their own.
    a.Add(GfxIds::OreRock, RockImg(7, Rgba::Hex(0x6a6460), Rgba::Hex(0xb07a50)));
    a.Add(GfxIds::GoldRock, RockImg(8, Rgba::Hex(0x6a6460), Rgba::Hex(0xf0c840)));

    a.BreakPage();
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::StoneWall + v, StoneWall(v));
    for (int v = 0; v < 4; ++v) a.Add(GfxIds::HouseWall + v, HouseWall(v, false));
    for (int v = 0; v < 2; ++v) a.Add(GfxIds::HouseWallWindow + v, HouseWall(v, true));
    // Dungeon walls are terrain-art graphics: geometry on a terrain page, painted by the dungeon shader.
    for (int v = 0; v < 4; ++v) { a.AddTerrain(GfxIds::CryptWall + v, GeometryWall(v, true)); art.ArtType[GfxIds::CryptWall + v] = 1; }
    for (int v = 0; v < 2; ++v) { a.AddTerrain(GfxIds::CaveWall + v, GeometryWall(v, false)); art.ArtType[GfxIds::CaveWall + v] = 2; }
    // Rock tops: the cap surface over solid rock beside a room, so rooms read as cut into the stone.
    for (int v = 0; v < 2; ++v) {
        // Crypt and cave share the same cap image; only the id and the ArtType entry differ.
        Raster cap(64, 64, Rgba(0, 255, 0, 255));
        if (v == 1) cap.FillCircle(22, 40, 9, Rgba(70, 185, 0, 255));
        a.AddTerrain(GfxIds::CryptCap + v, cap);
        art.ArtType[GfxIds::CryptCap + v] = 1;
        a.AddTerrain(GfxIds::CaveCap + v, cap);
        art.ArtType[GfxIds::CaveCap + v] = 2;
    }
    for (int v = 0; v < 2; ++v) a.Add(GfxIds::Fence + v, Fence(v));
    a.Add(GfxIds::Pillar, Pillar());
    a.Add(GfxIds::LampPost, LampPost());
    a.Add(GfxIds::Well, Well());
    a.Add(GfxIds::Barrel, Barrel());
    a.Add(GfxIds::Crate, Crate());
    a.Add(GfxIds::Table, Furniture(0));
    a.Add(GfxIds::Chair, Furniture(1));
    a.Add(GfxIds::Bed, Furniture(2));
    a.Add(GfxIds::Shelf, Furniture(3));
    a.Add(GfxIds::Signpost, Signpost());
    for (int v = 0; v < 2; ++v) a.Add(GfxIds::Tombstone + v, Tombstone(v));
    a.Add(GfxIds::Statue, Statue());
    a.Add(GfxIds::Banner, Banner());
    a.Add(GfxIds::Anvil, AnvilImg());
    a.Add(GfxIds::Forge, ForgeImg());
    a.Add(GfxIds::Workbench, WorkbenchImg());
    a.Add(GfxIds::DoorClosed, DoorImg(false, false));
    a.Add(GfxIds::DoorOpen, DoorImg(true, false));
    a.Add(GfxIds::GateClosed, DoorImg(false, true));
    a.Add(GfxIds::GateOpen, DoorImg(true, true));
    std::vector<int32_t> f;
    // Frames take the ids from base + 1 to base + 4. The base id gets no image of its own here and
    // is what Animate links to the frame list, in playing order.
    for (int i = 0; i < 4; ++i) { a.Add(GfxIds::Fountain + 1 + i, FountainFrame(i)); f.push_back(GfxIds::Fountain + 1 + i); }
    a.Animate(GfxIds::Fountain, f, 800);
    // The list is reused, so without clearing it the next animation would also contain the frames
    // of this one.
    f.clear();
    for (int i = 0; i < 4; ++i) { a.Add(GfxIds::Campfire + 1 + i, FireFrame(i, 1.0f, true)); f.push_back(GfxIds::Campfire + 1 + i); }
    a.Animate(GfxIds::Campfire, f, 480);
    f.clear();
    for (int i = 0; i < 4; ++i) { a.Add(GfxIds::Torch + 1 + i, TorchFrame(i)); f.push_back(GfxIds::Torch + 1 + i); }
    a.Animate(GfxIds::Torch, f, 440);
    f.clear();
    for (int i = 0; i < 4; ++i) { a.Add(GfxIds::Portal + 1 + i, PortalFrame(i)); f.push_back(GfxIds::Portal + 1 + i); }
    a.Animate(GfxIds::Portal, f, 640);

    a.BreakPage();
    const struct { int32_t Base; Rgba Tile, Ridge; } roofs[] = {
        {GfxIds::RoofRed, Rgba::Hex(0xa8402a), Rgba::Hex(0x7a2a1a)},
        {GfxIds::RoofThatch, Rgba::Hex(0xb89a50), Rgba::Hex(0x8a7038)},
        {GfxIds::RoofSlate, Rgba::Hex(0x4a5260), Rgba::Hex(0x343a44)},
    };
    // The base id serves as the seed, so all parts of one roof share it. RoofPart needs that for
    // shingles to match across part edges.
    for (const auto& roof : roofs)
        for (int p = 0; p < GfxIds::RoofParts; ++p) a.Add(roof.Base + p, RoofPart(p, roof.Tile, roof.Ridge, uint32_t(roof.Base)));
}

}
