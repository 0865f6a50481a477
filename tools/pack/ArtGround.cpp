/*
 * Paints the terrain pictures in code: 64-pixel ground tiles, see-through overlays that lie on
 * them, and 256-pixel repeating material textures. The helpers return a finished Raster, and
 * DrawGround and DrawOverlays hand these to the Atlas under a base id plus a variant number, so a
 * loop bound and its block of ids must agree. CoastShape turns neighbouring land into the shape
 * numbers that DrawCoasts paints. WriteMaterials bypasses the atlas and writes its textures as PNG
 * files. Seeds are fixed numbers, mostly plus the variant, so an extra random draw shifts whatever
 * is drawn later from the same generator.
 */
#include "Art.h"
#include "GfxIds.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

namespace {
// Tile side in pixels. Many helpers write positions such as 56, 60 or row * 16 directly, so
// changing this alone would leave them drawing for a 64-pixel tile.
constexpr int T = 64;

// Base noise shared by all variants of a kind (same seed), so neighbouring variants meet seamlessly.
Raster Base(Rgba c, float amount, uint32_t seed, int cells = 4) {
    Raster r(T, T, c);
    r.NoiseShade(0, 0, T, T, amount, cells, seed, 3);
    // The second pass is finer and half as strong, with a seed of its own so it does not repeat
    // the first pattern. Neither seed may depend on the variant, or the edges would no longer
    // match.
    r.NoiseShade(0, 0, T, T, amount * 0.5f, 16, seed + 9, 1);
    return r;
}

Raster Grass(int variant) {
    Raster r = Base(Rgba::Hex(0x4f7a2e), 0.14f, 1000);
    Rng rng(1100 + variant);
    // Higher variants are denser: variant 0 gets 90 blades, variant 7 gets 132.
    int blades = 90 + variant * 6;
    for (int i = 0; i < blades; ++i) {
        // The margins leave room for the pixels at y - 1, y - 2 and x + 1. A blade therefore stays
        // off the outermost ring of pixels, where variants have to match.
        int x = rng.Int(2, T - 3), y = rng.Int(3, T - 3);
        Rgba c = rng.Chance(0.5f) ? Rgba::Hex(0x6a9a3c) : Rgba::Hex(0x3a5f22);
        r.Set(x, y, c);
        r.Set(x, y - 1, c.Shade(1.1f));
        if (rng.Chance(0.4f)) r.Set(x + 1, y - 2, c.Shade(1.15f));
    }
    // Variants 5, 6 and 7 are the flowering ones, each with its own petal colour. Lower variants
    // skip these draws altogether.
    if (variant >= 5) {
        for (int i = 0; i < 5; ++i) {
            float x = rng.Range(8, 56), y = rng.Range(8, 56);
            Rgba petal = variant == 5 ? Rgba::Hex(0xf0e8d0) : variant == 6 ? Rgba::Hex(0xf0d040) : Rgba::Hex(0xc080e0);
            r.FillCircle(x, y, 1.4f, petal);
            r.Set(int(x), int(y), Rgba::Hex(0xe0a020));
        }
    }
    return r;
}
Raster Meadow(int variant) {
    Raster r = Base(Rgba::Hex(0x35552a), 0.16f, 1200);
    Rng rng(1210 + variant);
    for (int i = 0; i < 70; ++i) {
        int x = rng.Int(2, T - 3), y = rng.Int(3, T - 3);
        r.Set(x, y, Rgba::Hex(0x2a4420));
        r.Set(x, y - 1, Rgba::Hex(0x4a6a34));
    }
    // Leaves grow in number with the variant, from 3 to 6, and their alpha of 200 lets some ground
    // show through.
    for (int i = 0; i < 3 + variant; ++i) {
        float x = rng.Range(6, 58), y = rng.Range(6, 58);
        r.FillEllipse(x, y, 2.5f, 1.5f, Rgba::Hex(0x6a4a28, 200));   // fallen leaves
    }
    return r;
}
Raster Dirt(int variant) {
    Raster r = Base(Rgba::Hex(0x7a5a3a), 0.16f, 1300);
    Rng rng(1310 + variant);
    for (int i = 0; i < 10 + variant * 3; ++i) {
        float x = rng.Range(4, 60), y = rng.Range(4, 60), s = rng.Range(1.0f, 2.4f);
        // The dark ellipse lies 0.7 pixels lower and goes down first, so the pale stone covers all
        // but its lower rim, which reads as a shadow.
        r.FillEllipse(x, y + 0.7f, s, s * 0.7f, Rgba::Hex(0x4a3420, 180));
        r.FillEllipse(x, y, s, s * 0.7f, Rgba::Hex(0x9a8068));
    }
    return r;
}
Raster Sand(int variant) {
    Raster r = Base(Rgba::Hex(0xd8c08a), 0.07f, 1400);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            // The ripple repeats every 16 rows, and its sideways bend makes one full turn over the
            // tile width, so the pattern joins up on all four sides. At x = 0 the rows 3, 4 and 5
            // give about 0.92, 1 and 0.92 and are darkened, while row 2 gives 0.71 and is left
            // alone.
            float ripple = std::sin((y + 3 * std::sin(x * 6.2831853f / T)) * 6.2831853f / 16);
            if (ripple > 0.85f) r.Set(x, y, r.At(x, y).Shade(0.92f));
        }
    Rng rng(1410 + variant);
    // Variant 0 stays bare, and variant 3 gets six pale specks.
    for (int i = 0; i < variant * 2; ++i) {
        float x = rng.Range(6, 58), y = rng.Range(6, 58);
        r.FillEllipse(x, y, 1.6f, 1.1f, Rgba::Hex(0xf4ece0));
    }
    return r;
}
// Cobbles on a jittered grid that repeats every tile.
Raster Stones(Rgba stone, Rgba mortar, int grid, uint32_t seed, int variant, float bevel) {
    Raster r(T, T, mortar);
    r.NoiseShade(0, 0, T, T, 0.1f, 8, seed, 2);
    int n = T / grid;
    Rng rng(seed + 50 + variant);
    for (int gy = 0; gy < n; ++gy)
        for (int gx = 0; gx < n; ++gx) {
            // Odd rows move right by half a cell, which is 8 pixels for a grid of 16.
            int off = (gy % 2) * grid / 2;
            float cx = gx * grid + off + grid / 2.0f, cy = gy * grid + grid / 2.0f;
            float shade = 0.82f + 0.3f * Unit(Hash2(gx, gy, seed + variant));
            Rgba c = stone.Shade(shade);
            float rx = grid / 2.0f - 1.5f, ry = grid / 2.0f - 1.5f;
            // Copies one tile away in each direction carry a stone across the edge. With grid 16
            // the last stone of an odd row covers columns 57 to 69, and its copy at -64 covers -7
            // to 5, filling the left side.
            for (int dx : {-T, 0, T})
                for (int dy : {-T, 0, T}) {
                    // The cast to int comes before dx and dy are added. Casting the sum would
                    // round negative positions the other way, since 57.5 becomes 57 but -6.5
                    // becomes -6, and the two halves of a stone would be a pixel out of step.
                    r.FillRoundRect(int(cx - rx) + dx, int(cy - ry) + dy, int(2 * rx), int(2 * ry), grid / 4, c);
                    // The bevel is a light strip one row below the stone's top and a dark one a
                    // row above its bottom. In the first row of a 16 grid the stone spans rows 1
                    // to 13, with the strips on rows 2 and 12.
                    r.FillRect(int(cx - rx) + 2 + dx, int(cy - ry) + 1 + dy, int(2 * rx) - 4, 1, c.Shade(1 + bevel));
                    r.FillRect(int(cx - rx) + 2 + dx, int(cy + ry) - 2 + dy, int(2 * rx) - 4, 1, c.Shade(1 - bevel));
                }
        }
    r.NoiseShade(0, 0, T, T, 0.06f, 16, seed + 3, 1);
    (void)rng;
    return r;
}
Raster WoodFloor(int variant) {
    Raster r(T, T);
    for (int row = 0; row < 4; ++row) {
        Rgba plank = Rgba::Hex(0x8a5e36).Shade(0.9f + 0.2f * Unit(Hash2(row, variant, 1500)));
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = 0; x < T; ++x) {
                // Noise is sampled about ten times more finely down the tile than along it, which
                // stretches it into grain running with the plank. The seed changes by row but not
                // by variant, so the grain carries on from one variant to the next.
                float grain = ValueNoise(x / 16.0f, y / 1.5f, 4, 1501 + row);
                r.Set(x, y, plank.Shade(0.85f + 0.25f * grain));
            }
        // The edge lines and the seam have to follow the pixel loop, which would otherwise paint
        // over them.
        r.FillRect(0, row * 16 + 15, T, 1, Rgba::Hex(0x3a2416));
        r.FillRect(0, row * 16, T, 1, Rgba::Hex(0xa87a4a));
        // Shifts the joint per plank and per variant so that joints do not line up. Variant 1
        // gives columns 17, 40, 63 and 22 from top to bottom.
        int seam = (row * 23 + variant * 17) % T;
        r.FillRect(seam, row * 16, 1, 15, Rgba::Hex(0x3a2416));
        r.Set(seam + 3, row * 16 + 7, Rgba::Hex(0x2a1a10));   // nail
    }
    return r;
}
Raster Flagstones(Rgba stone, uint32_t seed, int variant) {
    Raster r(T, T, stone.Shade(0.45f));
    for (int gy = 0; gy < 2; ++gy)
        for (int gx = 0; gx < 2; ++gx) {
            Rgba c = stone.Shade(0.85f + 0.25f * Unit(Hash2(gx, gy, seed)));
            // A 30-pixel slab in a 32-pixel cell leaves one dark pixel on each side, so joints are
            // two pixels wide, also where two tiles meet.
            r.FillRect(gx * 32 + 1, gy * 32 + 1, 30, 30, c);
            r.Bevel(gx * 32 + 1, gy * 32 + 1, 30, 30, Rgba(255, 255, 255, 50), Rgba(0, 0, 0, 70));
        }
    r.NoiseShade(0, 0, T, T, 0.1f, 8, seed + 1, 3);
    Rng rng(seed + 10 + variant);
    // The slabs and the noise ignore the variant, so this crack is what sets variants 2 and 3
    // apart. It is a chain of six short lines, each starting where the previous one ended.
    if (variant >= 2) {
        float x = rng.Range(10, 50), y = rng.Range(10, 50);
        for (int k = 0; k < 6; ++k) {
            float nx = x + rng.Range(-6, 6), ny = y + rng.Range(-6, 6);
            r.Line(x, y, nx, ny, Rgba(0, 0, 0, 110), 1);
            x = nx; y = ny;
        }
    }
    return r;
}
Raster Snow(int variant) {
    Raster r = Base(Rgba::Hex(0xe8eef4), 0.05f, 1700);
    Rng rng(1710 + variant);
    for (int i = 0; i < 12; ++i) r.Set(rng.Int(2, 61), rng.Int(2, 61), Rgba::Hex(0xb8c8d8));
    return r;
}
Raster ArenaSand(int variant) {
    Raster r = Base(Rgba::Hex(0xc8a070), 0.1f, 1800);
    Rng rng(1810 + variant);
    for (int i = 0; i < 14; ++i) {
        float x = rng.Range(4, 60), y = rng.Range(4, 60);
        // Strokes reach up to 5 pixels sideways but 2 up or down, so the scuffs lie mostly flat.
        r.Line(x, y, x + rng.Range(-5, 5), y + rng.Range(-2, 2), Rgba::Hex(0x9a7850, 160), 1);
    }
    return r;
}
Raster WaterFrame(int frame) {
    Raster r(T, T);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            // Each frame advances the phase by a quarter turn, so a fifth frame would equal the
            // first and the four loop without a jump.
            float ph = frame * 6.2831853f / 4;
            // Two crossing waves with opposite phase shifts. Each completes whole turns over 64
            // pixels both across and down, which keeps every frame tileable. The sum lies between
            // -2 and 2, so the 1.55 test below picks out the spots where two crests meet.
            float w = std::sin((x + y * 0.5f) * 6.2831853f / 32 + ph) + std::sin((x * 0.5f - y) * 6.2831853f / 32 - ph);
            // The frame is left out of this seed, so the mottling stands still while the waves
            // move over it.
            float n = TileNoise(x, y, T, 4, 2, 1900);
            Rgba c = Rgba::Hex(0x1e4a6a).Shade(0.85f + 0.2f * n + 0.06f * w);
            if (w > 1.55f) c = c.Mix(Rgba::Hex(0x9ad0e0), 0.35f);
            r.Set(x, y, c);
        }
    return r;
}

// Dungeon geometry: r = wall, g = cap, b = accent (lava), the rest floor; alpha = coverage.
Raster GeometryFloor(int variant, bool lava) {
    Raster r(T, T, Rgba(0, 0, 0, 255));
    // The stream is limited to variant 3 of the lava kind. Its seed is fixed, and it walks right
    // in steps of 4 to 9 pixels until it passes the far edge, so it crosses the whole tile. The
    // clamp keeps its centre line between rows 10 and 54.
    if (lava && variant == 3) {
        Rng rng(2000);
        float x = 0, y = rng.Range(20, 44);
        while (x < T) {
            float nx = x + rng.Range(4, 9), ny = std::clamp(y + rng.Range(-5, 5), 10.0f, 54.0f);
            r.Line(x, y, nx, ny, Rgba(0, 0, 255, 255), 3.0f);
            x = nx; y = ny;
        }
    }
    if (variant == 2) {   // a patch of cap stone (raised rubble)
        r.FillCircle(40, 24, 7, Rgba(0, 255, 0, 255));
    }
    return r;
}
Raster PaintedFloor(Rgba base, uint32_t seed, int variant) {
    // A painterly floor: soft blotches of colour, broad strokes, a few highlights.
    Raster r(T, T, base);
    Rng rng(seed + variant);
    for (int i = 0; i < 26; ++i) {
        float x = rng.Range(0, T), y = rng.Range(0, T);
        // Blotches are translucent, so where they overlap the shades mix into softer ones. The
        // bright strokes come afterwards to stay on top.
        r.FillEllipse(x, y, rng.Range(5, 12), rng.Range(3, 7), base.Shade(rng.Range(0.75f, 1.2f)).WithAlpha(110));
    }
    for (int i = 0; i < 6; ++i) {
        float x = rng.Range(4, 60), y = rng.Range(4, 60);
        r.Line(x, y, x + rng.Range(-10, 10), y + rng.Range(-4, 4), base.Shade(1.35f).WithAlpha(120), 2);
    }
    return r;
}
}

void DrawGround(Atlas& a, TerrainArtTypes& art) {
    // Grass has eight variants, while the kinds in the next loop have four.
    for (int v = 0; v < 8; ++v) a.AddTerrain(GfxIds::Grass + v, Grass(v));
    for (int v = 0; v < 4; ++v) {
        a.AddTerrain(GfxIds::Meadow + v, Meadow(v));
        a.AddTerrain(GfxIds::Dirt + v, Dirt(v));
        a.AddTerrain(GfxIds::Sand + v, Sand(v));
        a.AddTerrain(GfxIds::Road + v, Stones(Rgba::Hex(0x8a8478), Rgba::Hex(0x4a4036), 16, 1600, v, 0.18f));
        a.AddTerrain(GfxIds::WoodFloor + v, WoodFloor(v));
        a.AddTerrain(GfxIds::StoneFloor + v, Flagstones(Rgba::Hex(0x9a948a), 1650, v));
        a.AddTerrain(GfxIds::Snow + v, Snow(v));
        a.AddTerrain(GfxIds::ArenaSand + v, ArenaSand(v));
        // These tiles are channel masks and not pictures. The number stored in ArtType under the
        // same id tells the four kinds of such tiles apart, so a new kind needs both entries.
        a.AddTerrain(GfxIds::Catacombs + v, GeometryFloor(v, true));
        art.ArtType[GfxIds::Catacombs + v] = 1;
        a.AddTerrain(GfxIds::NewbieCave + v, GeometryFloor(v, false));
        art.ArtType[GfxIds::NewbieCave + v] = 2;
        // Plain black means floor everywhere in the channel scheme of GeometryFloor. The painted
        // picture itself goes in through AddBeside under the same id.
        a.AddTerrain(GfxIds::PaintedCrypt + v, Raster(T, T, Rgba(0, 0, 0, 255)));
        a.AddBeside(GfxIds::PaintedCrypt + v, -1000, PaintedFloor(Rgba::Hex(0x5a5660), 2100, v));
        art.ArtType[GfxIds::PaintedCrypt + v] = 3;
        a.AddTerrain(GfxIds::PaintedCave + v, Raster(T, T, Rgba(0, 0, 0, 255)));
        a.AddBeside(GfxIds::PaintedCave + v, -1000, PaintedFloor(Rgba::Hex(0x6a5038), 2200, v));
        art.ArtType[GfxIds::PaintedCave + v] = 4;
    }
    std::vector<int32_t> frames;
    for (int f = 0; f < 4; ++f) {
        a.AddTerrain(GfxIds::WaterFrames + f, WaterFrame(f));
        // The ids are collected in phase order, which the animation needs to run smoothly.
        frames.push_back(GfxIds::WaterFrames + f);
    }
    a.Animate(GfxIds::Water, frames, 1600);
}

// Takes a bit set of neighbours that are land: 1, 2, 4 and 8 for north, east, south and west, then
// 16, 32, 64 and 128 for the NE, SE, SW and NW diagonals. Returns a shape from 0 to 11, or -1 when
// no bit is set. The first match wins, so 19 (north, east and NE) gives 4.
int CoastShape(int nb) {
    bool n = nb & 1, e = nb & 2, s = nb & 4, w = nb & 8;
    // Edges and outer corners (land on two sides) come first, then land only at a diagonal (inner).
    if (n && e) return 4;  // NE outer
    if (s && e) return 5;  // SE
    if (s && w) return 6;  // SW
    if (n && w) return 7;  // NW
    // A single side is tested after the pairs; in the other order 3 (north and east) would come
    // out as 0 instead of 4.
    if (n) return 0;
    if (e) return 1;
    if (s) return 2;
    if (w) return 3;
    if (nb & 16) return 8;   // land at the NE diagonal only
    if (nb & 32) return 9;
    if (nb & 64) return 10;
    if (nb & 128) return 11;
    return -1;
}

void DrawCoasts(Atlas& a) {
    // Sand shore over water: opaque where land is, transparent where water shows, with a wavy edge.
    for (int shape = 0; shape < CoastShapes; ++shape)
        for (int v = 0; v < 8; ++v) {
            Raster r(T, T);
            // Eight variants share four sand pictures. Variants v and v + 4 have the same sand but
            // a different shoreline, because the wobble below uses the full v.
            Raster sand = Sand(v % 4);
            for (int y = 0; y < T; ++y)
                for (int x = 0; x < T; ++x) {
                    float fx = (x + 0.5f) / T, fy = (y + 0.5f) / T;
                    // The wobble adds at most 0.08 of a tile, about 5 pixels, and v shifts its
                    // phase.
                    float wob = 0.05f * std::sin((fx + fy) * 12.0f + v * 1.7f) + 0.03f * std::sin((fx - fy) * 23.0f + v);
                    float land;   // > 0 on land
                    switch (shape) {
                    // Straight shores measure how far the pixel lies inside the land strip, as a
                    // share of the tile. Outer corners take the larger of two strips, which joins
                    // them, and the diagonal shapes use a quarter disc of radius 0.36 around the
                    // corner.
                    case 0: land = 0.38f - fy; break;
                    case 1: land = fx - 0.62f; break;
                    case 2: land = fy - 0.62f; break;
                    case 3: land = 0.38f - fx; break;
                    case 4: land = std::max(0.38f - fy, fx - 0.62f); break;
                    case 5: land = std::max(fy - 0.62f, fx - 0.62f); break;
                    case 6: land = std::max(fy - 0.62f, 0.38f - fx); break;
                    case 7: land = std::max(0.38f - fy, 0.38f - fx); break;
                    case 8: land = 0.36f - std::hypot(1 - fx, fy); break;
                    case 9: land = 0.36f - std::hypot(1 - fx, 1 - fy); break;
                    case 10: land = 0.36f - std::hypot(fx, 1 - fy); break;
                    default: land = 0.36f - std::hypot(fx, fy); break;
                    }
                    land += wob;
                    // Sand, wet rim and shallows are bands of the same value, so they follow one
                    // wavy line. For shape 0 without wobble, row 20 gives 0.06 and is sand, row 23
                    // gives 0.013 and is rim, row 25 gives -0.018 and is shallows, and row 28
                    // gives -0.065 and stays empty.
                    if (land > 0.03f) r.Set(x, y, sand.At(x, y));
                    else if (land > 0) r.Set(x, y, Rgba::Hex(0xb8a070));          // wet rim
                    else if (land > -0.05f) r.Set(x, y, Rgba::Hex(0x3a7a8a, 120)); // shallows
                }
            // Shape and variant share one id block, with 8 ids per shape, so shape 3 with variant
            // 5 lands at offset 29. The 8 must match the variant loop.
            a.Add(GfxIds::CoastFirst + shape * 8 + v, r);
        }
}

void DrawOverlays(Atlas& a) {
    a.BreakPage();
    DrawCoasts(a);
    for (int v = 0; v < 8; ++v) {
        Raster r(T, T);
        Rng rng(2300 + v);
        const Rgba petals[] = {Rgba::Hex(0xe84040), Rgba::Hex(0xf0e060), Rgba::Hex(0xa070e0), Rgba::Hex(0xf0f0f0)};
        for (int i = 0; i < 7; ++i) {
            // Flower heads stop at row 58 so that the 5-pixel stem still ends inside the tile.
            float x = rng.Range(10, 54), y = rng.Range(14, 58);
            r.Line(x, y, x, y + 5, Rgba::Hex(0x2a5a1a), 1);
            Rgba c = petals[(v + i) % 4];
            // Five petals stand a fifth of a turn apart around the stem's top.
            for (int k = 0; k < 5; ++k) r.FillCircle(x + std::cos(k * 1.2566f) * 1.8f, y + std::sin(k * 1.2566f) * 1.8f, 1.3f, c);
            r.Set(int(x), int(y), Rgba::Hex(0xf0c020));
        }
        a.Add(GfxIds::Flowers + v, r);
    }
    for (int v = 0; v < 8; ++v) {
        Raster r(T, T);
        Rng rng(2400 + v);
        for (int tuft = 0; tuft < 3; ++tuft) {
            float x = rng.Range(12, 52), y = rng.Range(20, 58);
            for (int i = 0; i < 9; ++i) {
                // Rows count downward, so an angle of -1.5708 points straight up and the blades
                // fan out 0.7 radians to either side.
                float ang = -1.5708f + rng.Range(-0.7f, 0.7f), len = rng.Range(5, 10);
                r.Line(x + rng.Range(-3, 3), y, x + std::cos(ang) * len, y + std::sin(ang) * len,
                       rng.Chance(0.5f) ? Rgba::Hex(0x6aa040) : Rgba::Hex(0x3a6a24), 1.2f);
            }
        }
        a.Add(GfxIds::Tufts + v, r);
    }
    for (int v = 0; v < 4; ++v) {
        Raster r(T, T);
        // Pebbles, leaves, cracks and bones draw from this one generator in that order, so a
        // change to the draws of one alters the ones after it.
        Rng rng(2500 + v);
        for (int i = 0; i < 6; ++i) {
            float x = rng.Range(8, 56), y = rng.Range(8, 56), s = rng.Range(1.5f, 3.5f);
            r.FillEllipse(x + 0.5f, y + 1, s, s * 0.7f, Rgba(0, 0, 0, 90));
            r.FillEllipse(x, y, s, s * 0.7f, Rgba::Hex(0x9a948a));
            r.Set(int(x - s / 2), int(y - s / 3), Rgba::Hex(0xc8c4b8));
        }
        a.Add(GfxIds::Pebbles + v, r);
        Raster l(T, T);
        for (int i = 0; i < 9; ++i) {
            float x = rng.Range(8, 56), y = rng.Range(8, 56);
            l.FillEllipse(x, y, 3, 1.6f, (i % 2 ? Rgba::Hex(0xb06a28) : Rgba::Hex(0xc89a30)).WithAlpha(230));
        }
        a.Add(GfxIds::Leaves + v, l);
        Raster c(T, T);
        float x = rng.Range(16, 48), y = rng.Range(16, 48);
        for (int k = 0; k < 9; ++k) {
            float nx = x + rng.Range(-7, 7), ny = y + rng.Range(-7, 7);
            c.Line(x, y, nx, ny, Rgba(20, 16, 12, 150), 1.2f);
            // The line is drawn to the unclamped point first. Pulling just the next starting point
            // back to 4..60 keeps the crack from wandering off the tile for good.
            x = std::clamp(nx, 4.0f, 60.0f); y = std::clamp(ny, 4.0f, 60.0f);
        }
        a.Add(GfxIds::Cracks + v, c);
        Raster b(T, T);
        float bx = rng.Range(18, 46), by = rng.Range(24, 48);
        b.FillEllipse(bx, by, 5, 4.2f, Rgba::Hex(0xe0dcc8));
        b.FillEllipse(bx - 2, by - 0.5f, 1.3f, 1.5f, Rgba::Hex(0x2a2420));
        b.FillEllipse(bx + 2, by - 0.5f, 1.3f, 1.5f, Rgba::Hex(0x2a2420));
        b.Line(bx + 8, by + 4, bx + 18, by + 1, Rgba::Hex(0xd8d4c0), 2);
        // The outline comes last so that it takes in skull and bone together.
        b.Outline(0, 0, T, T, Rgba(40, 30, 20, 160));
        a.Add(GfxIds::Bones + v, b);
        Raster rug(T, T);
        const Rgba rugs[] = {Rgba::Hex(0x8e1b1b), Rgba::Hex(0x2a4a7a), Rgba::Hex(0x5a3a6a), Rgba::Hex(0x6a5a20)};
        // The colour table has four entries and is indexed by v, so more variants need more
        // colours.
        rug.FillRect(4, 8, 56, 48, rugs[v]);
        rug.StrokeRect(7, 11, 50, 42, Rgba::Hex(0xd8b060), 2);
        rug.FillPolygon({32, 20, 44, 32, 32, 44, 20, 32}, Rgba::Hex(0xd8b060));
        // The noise is confined to the rug's own rectangle, leaving the empty margin alone.
        rug.NoiseShade(4, 8, 56, 48, 0.08f, 8, 2600 + v, 2);
        a.Add(GfxIds::Rug + v, rug);
    }
}

}

namespace Morvek::Pack {

namespace {
constexpr int M = 256;   // material texture side (tileable)

Raster Material(Rgba base, float amount, uint32_t seed, int cells) {
    Raster r(M, M, base);
    r.NoiseShade(0, 0, M, M, amount, cells, seed, 4);
    return r;
}
// Lays bricks in rows, with odd rows shifted by half a brick. To repeat, bw must divide the
// texture side and the number of rows must be even, as with 32 by 16 bricks and 16 rows.
Raster Bricks(Rgba brick, Rgba mortar, int bw, int bh, uint32_t seed) {
    Raster r(M, M, mortar);
    for (int row = 0; row < M / bh; ++row)
        for (int col = 0; col < M / bw + 1; ++col) {
            int x = col * bw + (row % 2) * bw / 2, y = row * bh;
            Rgba c = brick.Shade(0.8f + 0.35f * Unit(Hash2(col, row, seed)));
            // The copy one texture to the left closes the seam. In an odd row brick 7 starts at
            // 240, and its copy at -16 fills columns 0 to 15.
            for (int dx : {-M, 0}) {
                r.FillRect(x + dx + 1, y + 1, bw - 2, bh - 2, c);
                r.FillRect(x + dx + 1, y + 1, bw - 2, 1, c.Shade(1.25f));
                r.FillRect(x + dx + 1, y + bh - 2, bw - 2, 1, c.Shade(0.7f));
            }
        }
    r.NoiseShade(0, 0, M, M, 0.12f, 16, seed + 1, 3);
    return r;
}
Raster FlagMaterial(Rgba stone, uint32_t seed) {
    Raster r(M, M, stone.Shade(0.4f));
    for (int gy = 0; gy < 4; ++gy)
        for (int gx = 0; gx < 4; ++gx) {
            Rgba c = stone.Shade(0.75f + 0.35f * Unit(Hash2(gx, gy, seed)));
            r.FillRect(gx * 64 + 2, gy * 64 + 2, 60, 60, c);
            r.Bevel(gx * 64 + 2, gy * 64 + 2, 60, 60, Rgba(255, 255, 255, 40), Rgba(0, 0, 0, 80), 2);
        }
    r.NoiseShade(0, 0, M, M, 0.14f, 8, seed + 1, 4);
    return r;
}
Raster Lava() {
    Raster r(M, M);
    for (int y = 0; y < M; ++y)
        for (int x = 0; x < M; ++x) {
            float n = TileNoise(x, y, M, 4, 4, 2700);
            // The power darkens the middle tones before two colour ramps are applied. A noise
            // value of 0.5 becomes 0.33, roughly half way to orange with no yellow; 0.8 becomes
            // 0.70, full orange with 0.3 of pale yellow mixed in.
            float v = std::pow(n, 1.6f);
            r.Set(x, y, Rgba::Hex(0x5a0a04).Mix(Rgba::Hex(0xff6a10), std::clamp(v * 1.6f, 0.0f, 1.0f)).Mix(Rgba::Hex(0xfff0a0), std::clamp(v * 2 - 1.1f, 0.0f, 1.0f)));
        }
    return r;
}
Raster GlowWater() {
    Raster r(M, M);
    for (int y = 0; y < M; ++y)
        for (int x = 0; x < M; ++x) {
            float n = TileNoise(x, y, M, 4, 4, 2800);
            r.Set(x, y, Rgba::Hex(0x0a2a4a).Mix(Rgba::Hex(0x40c0e0), std::clamp(n * n * 1.8f, 0.0f, 1.0f)));
        }
    return r;
}
// A cave's rock face: uneven strata with cracks running down them, darker toward the foot.
Raster RockFace(Rgba rock, uint32_t seed) {
    Raster r(M, M, rock);
    Rng rng(seed);
    for (int y = 0, band = 0; y < M; ++band) {
        const int h = 10 + int(rng.Range(0, 14));
        // The last band is cut to the rows that remain.
        r.FillRect(0, y, M, std::min(h, M - y), rock.Shade(0.8f + 0.3f * Unit(Hash2(band, 0, seed))));
        r.FillRect(0, y, M, 1, rock.Shade(1.25f));
        y += h;
        // By now y is the next band's top, so y - 1 is this band's last row. A band that reaches
        // the bottom edge gets no dark row.
        if (y < M) r.FillRect(0, y - 1, M, 1, rock.Shade(0.55f));
    }
    for (int i = 0; i < 60; ++i) {
        float x = rng.Range(0, M), y = rng.Range(0, M);
        for (int k = 0; k < 4; ++k) {
            const float nx = x + rng.Range(-4, 4), ny = y + rng.Range(3, 9);
            // Nine copies let a crack that leaves one edge come back at the opposite one. Four
            // steps carry it down 36 pixels at most, so copies one texture away are enough.
            for (int dx : {-M, 0, M}) for (int dy : {-M, 0, M}) r.Line(x + dx, y + dy, nx + dx, ny + dy, rock.Shade(0.45f), 1.2f);
            x = nx; y = ny;
        }
    }
    r.NoiseShade(0, 0, M, M, 0.22f, 8, seed + 1, 4);
    return r;
}
// The top of a cave's rock seen from above: boulders and rubble, lit from the upper left.
Raster RockTop(Rgba rock, uint32_t seed) {
    Raster r(M, M, rock.Shade(0.7f));
    Rng rng(seed);
    for (int i = 0; i < 170; ++i) {
        const float x = rng.Range(0, M), y = rng.Range(0, M), rx = rng.Range(6, 18), ry = rx * rng.Range(0.6f, 0.95f);
        const Rgba c = rock.Shade(rng.Range(0.85f, 1.25f));
        // All copies of a boulder are drawn before the next boulder, so overlaps are stacked the
        // same way on both sides of a seam.
        for (int dx : {-M, 0, M}) for (int dy : {-M, 0, M}) {
            r.FillEllipse(x + dx + 1.5f, y + dy + 2, rx, ry, rock.Shade(0.45f));
            r.FillEllipse(x + dx, y + dy, rx, ry, c);
            r.FillEllipse(x + dx - rx * 0.3f, y + dy - ry * 0.35f, rx * 0.45f, ry * 0.35f, c.Shade(1.18f).WithAlpha(150));
        }
    }
    r.NoiseShade(0, 0, M, M, 0.16f, 16, seed + 1, 3);
    return r;
}
Raster Painted(Rgba base, uint32_t seed) {
    Raster r(M, M, base);
    Rng rng(seed);
    for (int i = 0; i < 220; ++i) {
        float x = rng.Range(0, M), y = rng.Range(0, M);
        Rgba c = base.Shade(rng.Range(0.7f, 1.25f)).WithAlpha(90);
        // The radii are drawn before the copy loop so that the nine copies share one shape.
        float rx = rng.Range(8, 26), ry = rng.Range(4, 12);
        for (int dx : {-M, 0, M}) for (int dy : {-M, 0, M}) r.FillEllipse(x + dx, y + dy, rx, ry, c);
    }
    r.NoiseShade(0, 0, M, M, 0.06f, 8, seed + 1, 2);
    return r;
}
}

std::map<std::string, Raster> Materials() {
    std::map<std::string, Raster> m;
    m["materials/catacombs-floor"] = FlagMaterial(Rgba::Hex(0x5a5a66), 2900);
    m["materials/catacombs-wall"] = Bricks(Rgba::Hex(0x4a4650), Rgba::Hex(0x1e1c22), 32, 16, 2910);
    Raster cap = Material(Rgba::Hex(0x6a6670), 0.2f, 2920, 8);
    // Scatters 400 translucent green specks. The second hash argument, 1 or 2, gives column and
    // row separate values.
    for (int i = 0; i < 400; ++i) cap.Blend(int(Unit(Hash2(i, 1, 2921)) * M), int(Unit(Hash2(i, 2, 2921)) * M), Rgba::Hex(0x3a5a2a, 160));
    m["materials/catacombs-cap"] = cap;
    m["materials/catacombs-accent"] = Lava();
    m["materials/newbie-floor"] = Material(Rgba::Hex(0x6a5038), 0.18f, 2930, 8);
    m["materials/newbie-wall"] = RockFace(Rgba::Hex(0x62584c), 2940);
    m["materials/newbie-cap"] = RockTop(Rgba::Hex(0x4c463f), 2950);
    m["materials/newbie-accent"] = GlowWater();
    m["handpainted/catacombs-floor"] = Painted(Rgba::Hex(0x56525e), 2960);
    m["handpainted/newbie-floor"] = Painted(Rgba::Hex(0x6a5038), 2970);
    return m;
}

void WriteMaterials(PackOut& out) {
    std::map<std::string, Raster> all = Materials();
    std::vector<std::pair<std::string, const Raster*>> files;
    // The list holds pointers into the map, so the loop must bind by reference and the map must
    // outlive the WritePngs call.
    for (const auto& [name, image] : all) files.push_back({"assets/terrain/" + name + ".png", &image});
    out.WritePngs(files);
}

}
