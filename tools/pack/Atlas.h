#pragma once
// Texture pages and the graphic records that point into them: the art generator adds images here and
// the data writer turns the records into gfx.lag.
#include "PackOut.h"
#include "Raster.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Morvek::Pack {

struct GfxEntry {
    std::vector<int32_t> Frames;   // animated: these graphics in order
    int32_t Page = 0;              // > 0 atlas, < 0 terrain
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    float Speed = 0;               // ms of one whole cycle
};

class Atlas {
public:
    static constexpr int PageSize = 1024;
    static constexpr int FirstTerrainPage = 3001;  // terrain page n is res://assets/terrain/<n>.png
    static constexpr int Gutter = 2;               // wrapped border pixels around each terrain tile

    Atlas();

    // Places an image on the current atlas page (a new page when it is full) and records graphic `number`.
    void Add(int32_t number, const Raster& image);
    // Places a ground image on the current terrain page (continuous pages 3001 and up).
    void AddTerrain(int32_t number, const Raster& image);
    // Puts an image on an explicit terrain page at the same place as an existing graphic (hand-painted
    // art lives on page - 1000 at the coordinates of its geometry).
    void AddBeside(int32_t number, int32_t pageOffset, const Raster& image);
    // An animated graphic over already added frames.
    void Animate(int32_t number, std::vector<int32_t> frames, float cycleMs);
    // Starts a fresh atlas page, so related art stays together.
    void BreakPage();

    const std::map<int32_t, GfxEntry>& Entries() const { return _entries; }
    const GfxEntry* Find(int32_t number) const;
    // The pixels of a graphic (its first frame when animated); empty raster when none.
    Raster Pixels(int32_t number) const;

    // Writes assets/atlas/<p>.png and assets/terrain/<n>.png.
    void WritePages(PackOut& out) const;
    // Page rasters for contact sheets.
    const std::map<int32_t, Raster>& Pages() const { return _pages; }

private:
    struct Shelf { int Page; int X = 0, Y = 0, RowH = 0; };
    void Place(Shelf& shelf, int32_t number, const Raster& image, int pageSign);
    Shelf _atlas{1}, _terrain{FirstTerrainPage};
    std::map<int32_t, Raster> _pages;   // key: page number as in records (negative for terrain)
    std::map<int32_t, GfxEntry> _entries;
};

}
