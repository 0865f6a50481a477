/*
 * Turns map records into minimaps and world map sheets, and draws the creature portraits. Render
 * is the common step: it paints each tile as a k by k block, taking the colour from DungeonColour
 * or, failing that, from the averages in TileColours. Minimaps store that picture as it is, while
 * Sheet scales it into a grid cell and washes it over parchment. Each writer shares one
 * TileColours across its maps, so a graphic used on many of them is averaged once.
 */
#include "ContactSheet.h"
#include "GfxIds.h"
#include "TextArt.h"
#include "World.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace Morvek::Pack {

using namespace Core::Data;

namespace {
// Average colour of a graphic's opaque pixels (its first frame), cached.
class TileColours {
public:
    explicit TileColours(const Atlas& atlas) : _atlas(atlas) {}
    Rgba Of(int32_t gfx) {
        auto it = _cache.find(gfx);
        if (it != _cache.end()) return it->second;
        Raster px = _atlas.Pixels(gfx);
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) {
                Rgba c = px.At(x, y);
                // Pixels below half alpha are left out, so soft edges and shadows do not pull the
                // average.
                if (c.A < 128) continue;
                r += c.R; g += c.G; b += c.B; n += 1;
            }
        // Alpha grows with the opaque share and reaches 255 at roughly 64 percent coverage. A 32 x
        // 32 graphic with 512 opaque pixels gets 512 / 1025 * 400, cut to 199.
        Rgba c = n > 0 ? Rgba(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), uint8_t(std::min(255.0, n / (px.Width() * px.Height() + 1) * 400)))
                       : Rgba();
        _cache[gfx] = c;
        return c;
    }

private:
    // Held by reference, so the atlas must outlive this object.
    const Atlas& _atlas;
    std::map<int32_t, Rgba> _cache;
};

// Dungeon tiles are geometry for a shader; the minimap shows them as the surfaces they become.
Rgba DungeonColour(int32_t gfx) {
    if (gfx >= GfxIds::Catacombs && gfx < GfxIds::Catacombs + 4) return Rgba::Hex(0x54545e);
    if (gfx >= GfxIds::NewbieCave && gfx < GfxIds::NewbieCave + 4) return Rgba::Hex(0x6a5038);
    if (gfx >= GfxIds::PaintedCrypt && gfx < GfxIds::PaintedCrypt + 4) return Rgba::Hex(0x5a5660);
    if (gfx >= GfxIds::PaintedCave && gfx < GfxIds::PaintedCave + 4) return Rgba::Hex(0x6a5038);
    // One range covers both wall kinds because their numbers adjoin: CryptWall is 410..413 and
    // CaveWall 414..415. Renumbering either one breaks this test, and the cap test below works the
    // same way.
    if (gfx >= GfxIds::CryptWall && gfx < GfxIds::CaveWall + 2) return Rgba::Hex(0x2a2830);
    if (gfx >= GfxIds::CryptCap && gfx < GfxIds::CaveCap + 2) return Rgba::Hex(0x48464e);
    // Zero alpha tells Render that the graphic is not a dungeon one.
    return {};
}

// Layers are applied from the ground up, each covering or tinting the colour so far, so the order
// of the steps decides what shows.
Raster Render(const MapRecord& m, TileColours& colours, int k) {
    Raster r(m.Width * k, m.Height * k, Rgba::Hex(0x0c0a0a));
    for (int y = 1; y <= m.Height; ++y)
        for (int x = 1; x <= m.Width; ++x) {
            Rgba c = Rgba::Hex(0x0c0a0a);
            int32_t l1 = m.LayerAt(1, x, y);
            // Graphic 0 means an empty layer, which leaves the dark background colour.
            if (l1) { Rgba d = DungeonColour(l1); c = d.A ? d : colours.Of(l1); c.A = 255; }
            if (m.WaterAt(x, y)) c = Rgba::Hex(0x2a5a7a);
            int32_t l2 = m.LayerAt(2, x, y);
            // Coast graphics lie over water, so sand is mixed into the water colour set just
            // above. CoastLast is inclusive, unlike the ends of the dungeon ranges.
            if (l2 >= GfxIds::CoastFirst && l2 <= GfxIds::CoastLast) c = c.Mix(Rgba::Hex(0xd8c08a), 0.45f);
            int32_t l3 = m.LayerAt(3, x, y);
            if (l3) {
                Rgba d = DungeonColour(l3);
                Rgba o = d.A ? d : colours.Of(l3);
                // Dungeon walls and caps hide the floor completely; other objects let a quarter of
                // the ground show through.
                c = c.Mix(o.WithAlpha(255), d.A ? 1.0f : 0.75f);
            }
            int32_t l4 = m.LayerAt(4, x, y);
            if (l4) c = colours.Of(l4).WithAlpha(255);
            // Tiles count from 1 and pixels from 0: with k = 2, tile (1, 1) fills pixels 0 and 1
            // on both axes.
            r.FillRect((x - 1) * k, (y - 1) * k, k, k, c);
        }
    return r;
}

// Pads to four digits, so 7 becomes "0007"; longer numbers stay whole.
std::string Padded(int n) {
    std::string s = std::to_string(n);
    while (s.size() < 4) s = "0" + s;
    return s;
}

// A hand-drawn look for the world map: sepia-washed terrain on parchment with an inked border.
Raster Sheet(const std::vector<std::pair<const MapRecord*, std::pair<int, int>>>& cells, int cols, int rows, int cellPx,
             TileColours& colours, const std::string& title) {
    Raster r(cols * cellPx, rows * cellPx, Rgba::Hex(0xd9cfbd));
    r.NoiseShade(0, 0, r.Width(), r.Height(), 0.07f, 6, 4242, 4);
    for (const auto& [map, pos] : cells) {
        // Each map is stretched to a square cell, whatever its own proportions.
        Raster pic = Render(*map, colours, 2).Scaled(cellPx, cellPx);
        for (int y = 0; y < cellPx; ++y)
            for (int x = 0; x < cellPx; ++x) {
                Rgba c = pic.At(x, y);
                Rgba parch = r.At(pos.first * cellPx + x, pos.second * cellPx + y);
                // The terrain first takes 35 percent brown, then covers the paper at 72 percent,
                // so the grain drawn earlier still shows through.
                Rgba ink = c.Mix(Rgba::Hex(0x8a6a40), 0.35f);
                r.Set(pos.first * cellPx + x, pos.second * cellPx + y, parch.Mix(ink, 0.72f));
            }
        r.StrokeRect(pos.first * cellPx, pos.second * cellPx, cellPx, cellPx, Rgba::Hex(0x5b472d, 120));
    }
    TextArt font(InstalledFont("GentiumBookPlus-Bold.ttf"));
    // Names get a second pass, so a name wider than its cell is not painted over by the
    // neighbouring map.
    for (const auto& [map, pos] : cells) {
        // A cell of 240 pixels gives size 20; cells under 132 pixels stay at the minimum of 11.
        int size = std::max(11, cellPx / 12);
        int tw = font.Measure(map->Name, size);
        int x = pos.first * cellPx + (cellPx - tw) / 2, y = pos.second * cellPx + cellPx - size / 2 - 4;
        // Nine light copies, shifted by up to a pixel, form a halo that keeps the dark name
        // readable on any terrain.
        for (int dy = -1; dy <= 1; ++dy) for (int dx = -1; dx <= 1; ++dx) font.Draw(r, map->Name, x + dx, y + dy, size, Rgba::Hex(0xefe6d6, 200));
        font.Draw(r, map->Name, x, y, size, Rgba::Hex(0x2a1d12));
    }
    (void)title;
    for (int i = 0; i < 3; ++i) r.StrokeRect(i, i, r.Width() - 2 * i, r.Height() - 2 * i, Rgba::Hex(0x5b472d, uint8_t(220 - i * 50)));
    return r;
}
}

Raster MinimapImage(const MapRecord& map, const Atlas& atlas, int k) {
    TileColours colours(atlas);
    return Render(map, colours, k);
}

void WriteMinimaps(PackOut& out, const World& world, const Atlas& atlas) {
    TileColours colours(atlas);
    std::vector<Raster> pictures;
    pictures.reserve(world.Maps.size());
    std::vector<std::pair<std::string, const Raster*>> files;
    for (const MapRecord& m : world.Maps) pictures.push_back(Render(m, colours, 2));
    // The file list points into pictures, so it is built only once that vector is full; adding to
    // it later could move the rasters.
    for (size_t i = 0; i < world.Maps.size(); ++i) {
        // Files are named by the design number where the layout knows the map, and by the map's
        // own number otherwise.
        const LayoutMap* lm = world.Layout.Map(world.Maps[i].Number);
        files.push_back({"assets/minimap/map_" + Padded(lm ? lm->Design : world.Maps[i].Number) + ".png", &pictures[i]});
    }
    out.WritePngs(files);
}

void WriteWorldMapImages(PackOut& out, const World& world, const Atlas& atlas, const CharacterArt& chars) {
    TileColours colours(atlas);
    auto find = [&](uint16_t n) -> const MapRecord* {
        for (const MapRecord& m : world.Maps) if (m.Number == n) return &m;
        return nullptr;
    };
    auto sheetImage = [&](const AtlasSheet& s) {
        std::vector<std::pair<const MapRecord*, std::pair<int, int>>> cells;
        // A cell whose map is not in this world is dropped, which leaves bare parchment in its
        // place.
        for (const auto& [map, cell] : s.Cells)
            if (const MapRecord* m = find(map)) cells.push_back({m, {cell.Column, cell.Row}});
        out.WritePng("assets/" + s.ImagePath, Sheet(cells, s.GridColumns, s.GridRows, world.Atlas.CellPixelWidth, colours, s.SheetTitle));
    };
    sheetImage(world.Atlas.SurfaceSheet);
    for (const AtlasSheet& s : world.Atlas.DungeonSheets) sheetImage(s);
    // Creature pictures: the figure facing the viewer, doubled, on a parchment disc.
    for (const auto& [id, npc] : world.Atlas.NpcRecords) {
        if (!npc.Picture) continue;
        Raster fig = Compose(atlas, chars, npc.Body, npc.Head, 0, 0, 0, 3, 0);
        Raster pic(96, 96);
        // The smaller disc drawn on top leaves a dark ring 3 pixels wide.
        pic.FillCircle(48, 48, 46, Rgba::Hex(0x5b472d));
        pic.FillCircle(48, 48, 43, Rgba::Hex(0xd9cfbd));
        // This square reaches beyond the disc, but shading keeps each pixel's alpha, so the
        // corners stay as they were.
        pic.NoiseShade(6, 6, 84, 84, 0.06f, 4, 99, 2);
        Raster crop = fig.Sub(24, 50, 48, 96).Scaled(48, 96);
        // An x of 24 centres the 48 pixel crop in the 96 pixel picture; the y of -4 lifts it, and
        // the rows above the edge are dropped.
        pic.Blit(crop, 24, -4);
        out.WritePng("assets/" + *npc.Picture, pic);
    }
}

}
