/*
 * Packs glyph bitmaps left to right along shelves of the newest page, and opens another page once
 * neither the current shelf nor one below it has room. Earlier pages are not searched again.
 */
#include "engine/servers/text/GlyphAtlas.h"

#include <cstring>

namespace engine::text {

GlyphAtlas& GlyphAtlas::Get() {
    static GlyphAtlas atlas;
    return atlas;
}

bool GlyphAtlas::Insert(int w, int h, const uint8_t* coverage, int pitch, int& page, Vector2i& position) {
    if (w + 2 * Padding > PageSize || h + 2 * Padding > PageSize) return false;
    // Testing also moves the shelf: with ShelfX at 1000 and w at 30, 1000 + 30 + 1 passes 1024, so
    // a new shelf starts below at x 1. A fresh page needs this call only as confirmation, because
    // oversized glyphs were refused above.
    auto fits = [&](Page& p) {
        if (p.ShelfX + w + Padding > PageSize) {
            p.ShelfY += p.ShelfHeight + Padding;
            p.ShelfX = Padding;
            p.ShelfHeight = 0;
        }
        return p.ShelfY + h + Padding <= PageSize;
    };
    if (_pages.empty() || !fits(*_pages.back())) {
        _pages.push_back(std::make_unique<Page>());
        fits(*_pages.back());
    }
    Page& p = *_pages.back();
    page = int(_pages.size() - 1);
    position = {p.ShelfX, p.ShelfY};
    for (int y = 0; y < h; ++y)
        std::memcpy(&p.Coverage[size_t(p.ShelfY + y) * PageSize + p.ShelfX], coverage + size_t(y) * pitch, size_t(w));
    if (p.DirtyTop >= p.DirtyBottom) { p.DirtyTop = p.ShelfY; p.DirtyBottom = p.ShelfY + h; }
    else { p.DirtyTop = std::min(p.DirtyTop, p.ShelfY); p.DirtyBottom = std::max(p.DirtyBottom, p.ShelfY + h); }
    ++p.Version;
    p.ShelfX += w + Padding;
    p.ShelfHeight = std::max(p.ShelfHeight, h);
    return true;
}

void GlyphAtlas::ClearForTests() {
    _pages.clear();
    ++_generation;
}

} // namespace engine::text
