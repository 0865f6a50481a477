/*
 * Packs images into square pages of 1024 pixels, filling a row from left to right, then starting a
 * new row, then a new page. Place does this for two independent shelves, atlas and terrain, and
 * records under the graphic number where the image landed; terrain pages get negative keys.
 * AddBeside and Animate read those records, so the graphics they refer to have to be added first.
 * WritePages turns the finished pages into PNG files.
 */
#include "Atlas.h"
#include <stdexcept>

namespace Morvek::Pack {

Atlas::Atlas() = default;

void Atlas::Place(Shelf& s, int32_t number, const Raster& image, int sign) {
    int w = image.Width(), h = image.Height();
    if (w > PageSize || h > PageSize) throw std::runtime_error("image too large for a page");
    // The row test comes first because it moves Y, which the page test then reads. At X = 1000 a
    // 64-wide image would end at 1064, so it opens a new row below the tallest image of the old
    // one.
    if (s.X + w > PageSize) { s.X = 0; s.Y += s.RowH; s.RowH = 0; }
    if (s.Y + h > PageSize) { ++s.Page; s.X = 0; s.Y = 0; s.RowH = 0; }
    int32_t page = sign * s.Page;
    auto it = _pages.find(page);
    if (it == _pages.end()) it = _pages.emplace(page, Raster(PageSize, PageSize)).first;
    it->second.Blit(image, s.X, s.Y, false);
    GfxEntry e;
    e.Page = page;
    e.X = s.X; e.Y = s.Y; e.Width = w; e.Height = h;
    _entries[number] = e;
    s.X += w;
    s.RowH = std::max(s.RowH, h);
}

void Atlas::Add(int32_t number, const Raster& image) { Place(_atlas, number, image, 1); }
void Atlas::AddTerrain(int32_t number, const Raster& image) {
    // Terrain pages are drawn with linear filtering and no UV clipping, so each tile gets a gutter of its
    // own wrapped pixels: the filter then blends a tile with itself, never with its neighbour.
    const int g = Gutter;
    Raster padded(image.Width() + 2 * g, image.Height() + 2 * g);
    for (int y = 0; y < padded.Height(); ++y)
        for (int x = 0; x < padded.Width(); ++x) padded.Set(x, y, image.AtWrapped(x - g, y - g));
    Place(_terrain, number, padded, -1);
    // Place recorded the padded rectangle, so the gutter comes off again: a 64-pixel tile takes 68
    // on the page, and its record points 2 pixels in with width 64.
    GfxEntry& e = _entries[number];
    e.X += g; e.Y += g; e.Width -= 2 * g; e.Height -= 2 * g;
}

void Atlas::AddBeside(int32_t number, int32_t pageOffset, const Raster& image) {
    const GfxEntry* geo = Find(number);
    if (!geo || geo->Page >= 0) throw std::runtime_error("hand-painted art needs a terrain graphic");
    // Terrain keys are negative, so an offset of -1000 leads from page -3001 to -4001. The image
    // gets no record of its own; it is found through the coordinates of its geometry.
    int32_t page = geo->Page + pageOffset;
    auto it = _pages.find(page);
    if (it == _pages.end()) it = _pages.emplace(page, Raster(PageSize, PageSize)).first;
    it->second.Blit(image, geo->X, geo->Y, false);
}

void Atlas::Animate(int32_t number, std::vector<int32_t> frames, float cycleMs) {
    GfxEntry e;
    if (!frames.empty()) {
        const GfxEntry* first = Find(frames[0]);
        if (first) { e.Page = first->Page; e.X = first->X; e.Y = first->Y; e.Width = first->Width; e.Height = first->Height; }
    }
    e.Frames = std::move(frames);
    e.Speed = cycleMs;
    _entries[number] = e;
}

void Atlas::BreakPage() {
    // An untouched page is kept, so calling this twice in a row skips no page number.
    if (_atlas.X == 0 && _atlas.Y == 0) return;
    ++_atlas.Page;
    _atlas.X = _atlas.Y = _atlas.RowH = 0;
}

const GfxEntry* Atlas::Find(int32_t number) const {
    auto it = _entries.find(number);
    return it == _entries.end() ? nullptr : &it->second;
}

Raster Atlas::Pixels(int32_t number) const {
    const GfxEntry* e = Find(number);
    if (e && e->Frames.size() > 1) e = Find(e->Frames[0]);
    if (!e || e->Page == 0) return {};
    return _pages.at(e->Page).Sub(e->X, e->Y, e->Width, e->Height);
}

void Atlas::WritePages(PackOut& out) const {
    std::vector<Raster> trimmed;
    std::vector<std::pair<std::string, int32_t>> names;
    trimmed.reserve(_pages.size());
    for (const auto& [page, image] : _pages) {
        // Atlas pages are trimmed to the rows in use, so a half-empty page is not a megabyte of nothing.
        int used = 0;
        // Animated records are left out because they repeat the rectangle of their first frame,
        // which counts through its own record. A lowest image at Y = 200 with height 64 gives 264
        // rows.
        for (const auto& [n, e] : _entries)
            if (e.Page == page && e.Frames.size() <= 1) used = std::max(used, e.Y + e.Height);
        if (page < 0 || used == 0) used = PageSize;   // terrain pages stay whole: hand-painted pages mirror them
        std::string rel = page > 0 ? "assets/atlas/" + std::to_string(page) + ".png"
                                   : "assets/terrain/" + std::to_string(-page) + ".png";
        trimmed.push_back(used == PageSize ? image : image.Sub(0, 0, PageSize, used));
        names.push_back({rel, page});
    }
    std::vector<std::pair<std::string, const Raster*>> files;
    // Pointers are taken once the vector is complete, so no later growth can move the rasters they
    // point to.
    for (size_t i = 0; i < trimmed.size(); ++i) files.push_back({names[i].first, &trimmed[i]});
    out.WritePngs(files);
}

}
