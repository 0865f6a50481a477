#pragma once
// Rasterised glyphs of every font, packed into shared coverage pages. The renderer uploads a page
// (one 8-bit channel: the glyph's coverage) when its version changes, only the rows that changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine::text {

class GlyphAtlas {
public:
    static constexpr int PageSize = 1024; // pixels on a side
    static constexpr int Padding = 1;     // empty pixels around each glyph so linear filtering never bleeds

    struct Page {
        std::vector<uint8_t> Coverage = std::vector<uint8_t>(size_t(PageSize) * PageSize, 0);
        uint64_t Version = 1;
        // Rows written since the renderer last took them: [DirtyTop, DirtyBottom).
        int DirtyTop = 0, DirtyBottom = PageSize;
        int ShelfX = Padding, ShelfY = Padding, ShelfHeight = 0;
    };

    static GlyphAtlas& Get();

    // Copies a w x h coverage bitmap into a page. False when the glyph is larger than a page.
    bool Insert(int w, int h, const uint8_t* coverage, int pitch, int& page, Vector2i& position);

    size_t PageCount() const { return _pages.size(); }
    Page& GetPage(size_t index) { return *_pages[index]; }

    // Drops every glyph (tests; the fonts' glyph caches must be dropped with it).
    void ClearForTests();
    uint64_t Generation() const { return _generation; }

private:
    std::vector<std::unique_ptr<Page>> _pages;
    uint64_t _generation = 1;
};

} // namespace engine::text
