/*
 * Renders still pictures of atlas pages and map sections in software, doing on the CPU what the
 * dungeon shaders do in the game. ShadedPage and SceneView each build one Painter over an output
 * Raster: the first repaints the terrain-art graphics of a single page in place, the second paints
 * a window of map cells from the ground up. Drawing piles up on that shared raster, so the order
 * of calls decides what covers what. The surface formulas mirror the shader texts in Shaders.cpp
 * and have to change together with them.
 */
#include "ContactSheet.h"
#include "GfxIds.h"
#include "World.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

using namespace Core::Data;

namespace {
// Draws graphic g with its cell's top-left at (px, py), as the client's graphic drawing does; terrain-art
// graphics go through a software copy of the dungeon shaders, so the picture shows what players see.
class Painter {
public:
    // Atlas, type table and output are held by reference and must outlive the painter; the
    // material textures are fetched once here and reused by later draws.
    Painter(const Atlas& atlas, const TerrainArtTypes& art, Raster& out)
        : _atlas(atlas), _art(art), _out(out), _materials(Materials()) {}

    void Draw(int32_t g, int px, int py, int worldX, int worldY) {
        const GfxEntry* e = _atlas.Find(g);
        // An animated graphic is shown by its first frame, while Paint below still gets the
        // original g and looks up the art type under that number.
        if (e && e->Frames.size() > 1) e = _atlas.Find(e->Frames[0]);
        if (!e || e->Page == 0) return;
        // Centred across the 64-pixel cell and standing on its bottom edge: a 128 by 192 graphic
        // starts at px - 32, py - 128 and rises over the two rows above. The world position gets
        // the same offsets, so neighbouring graphics sample the materials without a seam.
        const int dx = px + (64 - e->Width) / 2, dy = py + 64 - e->Height;
        Paint(g, *e, dx, dy, worldX * 64 + (64 - e->Width) / 2, worldY * 64 + 64 - e->Height);
    }

    // Graphic g (its frame e) with its top-left at (dx, dy) and at world pixel (wx0, wy0).
    void Paint(int32_t g, const GfxEntry& entry, int dx, int dy, int wx0, int wy0) {
        const GfxEntry* e = &entry;
        const Raster& page = _atlas.Pages().at(e->Page);
        auto type = _art.ArtType.find(g);
        int art = type == _art.ArtType.end() ? 0 : type->second;
        std::string set = art == 1 || art == 3 ? "catacombs" : "newbie";
        for (int y = 0; y < e->Height; ++y)
            for (int x = 0; x < e->Width; ++x) {
                Rgba c = page.At(e->X + x, e->Y + y);
                if (c.A == 0) continue;
                if (art) {
                    int wx = wx0 + x, wy = wy0 + y;
                    auto at = [&](const std::string& name) { return _materials.at(name).AtWrapped(wx, wy); };
                    if (art <= 2) {
                        // These are weights, not a visible colour: R = 51 alone gives 0.2 wall and
                        // 0.8 floor. If the three add up to more than 1, floor stays at 0 and t
                        // turns the sum back into an average, so R = G = 255 gives t = 2, half
                        // wall and half cap.
                        float rw = c.R / 255.0f, gw = c.G / 255.0f, bw = c.B / 255.0f, fw = std::max(0.0f, 1 - rw - gw - bw);
                        Rgba f = at("materials/" + set + "-floor"), w = at("materials/" + set + "-wall");
                        Rgba cap = at("materials/" + set + "-cap"), l = at("materials/" + set + "-accent");
                        float t = std::max(0.001f, fw + rw + gw + bw);
                        // The accent's 1.2 is left out of t, so pure blue brightens it: a channel
                        // of 230 becomes 276 and is clamped to 255, because the cast to uint8_t
                        // cannot hold more.
                        auto mix = [&](auto get) { return uint8_t(std::clamp((get(f) * fw + get(w) * rw + get(cap) * gw + get(l) * bw * 1.2f) / t, 0.0f, 255.0f)); };
                        c = Rgba(mix([](Rgba v) { return float(v.R); }), mix([](Rgba v) { return float(v.G); }), mix([](Rgba v) { return float(v.B); }), c.A);
                    } else {
                        // The painted picture lies at the same X and Y on the page numbered 1000
                        // lower, so geometry page 1003 takes its colours from page 3.
                        Rgba p = _atlas.Pages().at(e->Page - 1000).At(e->X + x, e->Y + y);
                        Rgba grain = at("materials/" + set + "-floor");
                        float lum = (0.299f * grain.R + 0.587f * grain.G + 0.114f * grain.B) / 255.0f;
                        // The factor runs from 0.8 on black grain to 1.2 on white, and 0.5 leaves
                        // the paint unchanged. Alpha is the geometry's coverage.
                        c = p.Shade(0.8f + 0.4f * lum).WithAlpha(c.A);
                    }
                }
                _out.Blend(dx + x, dy + y, c);
            }
    }

private:
    const Atlas& _atlas;
    const TerrainArtTypes& _art;
    Raster& _out;
    std::map<std::string, Raster> _materials;
};
}

Raster ShadedPage(const Atlas& atlas, const TerrainArtTypes& art, int32_t number) {
    // A copy, because the painter goes on reading geometry from the atlas while this raster is
    // cleared and repainted.
    Raster out = atlas.Pages().at(number);
    Painter p(atlas, art, out);
    for (const auto& [g, e] : atlas.Entries()) {
        if (e.Page != number || !art.ArtType.count(g)) continue;
        // With the wrapped gutter around the tile, which holds the same geometry.
        GfxEntry framed = e;
        framed.X -= Atlas::Gutter, framed.Y -= Atlas::Gutter;
        framed.Width += 2 * Atlas::Gutter, framed.Height += 2 * Atlas::Gutter;
        // Paint blends, so without this clearing the raw weight colours would show through
        // wherever coverage is partial.
        out.FillRect(framed.X, framed.Y, framed.Width, framed.Height, Rgba());
        // The page position doubles as the world position, so the material pattern follows the
        // tile's place on the page.
        p.Paint(g, framed, framed.X, framed.Y, framed.X, framed.Y);
    }
    return out;
}

Raster SceneView(const Atlas& atlas, const TerrainArtTypes& art, const CharacterArt& chars, const World& world, uint16_t mapNumber,
                 int x0, int y0, int cols, int rows, const std::vector<SceneFigure>& figures) {
    const MapRecord* m = nullptr;
    // The search runs on after a hit, so the last record with the number wins; with no hit the
    // bare background is returned.
    for (const MapRecord& mm : world.Maps) if (mm.Number == mapNumber) m = &mm;
    Raster out(cols * 64, rows * 64, Rgba::Hex(0x0c0a0a));
    if (!m) return out;
    Painter p(atlas, art, out);
    auto cellPx = [&](int x, int y, int& px, int& py) { px = (x - x0) * 64; py = (y - y0) * 64; };
    // Ground, water, second layer.
    for (int y = y0; y < y0 + rows; ++y)
        for (int x = x0; x < x0 + cols; ++x) {
            int px, py;
            cellPx(x, y, px, py);
            // Water goes between the two layers: it tints layer 1 and leaves layer 2 untinted on
            // top.
            if (int32_t g = m->LayerAt(1, x, y)) p.Draw(g, px, py, x, y);
            if (m->WaterAt(x, y)) out.BlendRect(px, py, 64, 64, Rgba(30, 80, 110, 90));   // the water body's tint
            if (int32_t g = m->LayerAt(2, x, y)) p.Draw(g, px, py, x, y);
        }
    // Objects and figures by row, lower rows later, as the y-sorted layer does.
    for (int y = y0 - 1; y < y0 + rows + 3; ++y)
        for (int x = x0 - 2; x < x0 + cols + 2; ++x) {
            // The scan overruns the window because graphics reach in from outside: one in the
            // lowest row, y0 + rows + 2, shows once it is taller than 192 pixels. Such cells can
            // lie off the map, even at negative coordinates, and are still passed to LayerAt and
            // DoorAt.
            int px, py;
            cellPx(x, y, px, py);
            if (int32_t g = m->LayerAt(3, x, y)) p.Draw(g, px, py, x, y);
            if (int32_t g = world.Doors.DoorAt(mapNumber, x, y)) p.Draw(g, px, py, x, y);
            for (const SceneFigure& f : figures)
                if (f.X == x && f.Y == y) {
                    Raster fig = Compose(atlas, chars, f.Body, f.Head, f.Helmet, f.Weapon, f.Shield, f.Heading, f.Frame);
                    // Shadow first, so the figure covers it. It spans 57 to 67 pixels below the
                    // cell's top, and objects of the next row may cover the part that spills over.
                    out.FillEllipse(px + 32.0f, py + 62.0f, 16, 5, Rgba(0, 0, 0, 60));
                    out.Blit(fig, px - 16, py - 80);
                }
        }
    for (int y = y0; y < y0 + rows + 2; ++y)
        for (int x = x0; x < x0 + cols; ++x) {
            int px, py;
            cellPx(x, y, px, py);
            // A separate pass after all rows, so layer 4 covers figures whichever row they stand
            // in.
            if (int32_t g = m->LayerAt(4, x, y)) p.Draw(g, px, py, x, y);
        }
    return out;
}

}
