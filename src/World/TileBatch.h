#pragma once
// Many tiles drawn by one node: the ground of a chunk layer or one roof part. A still batch draws once and
// never again; an animated one redraws only when the earliest frame change among its graphics comes due.
// A drawing that met a page not loaded (one the texture store dropped) is done again once the pages are back.
#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"

namespace Morvek::World {

// A graphic at a tile's top-left corner, in pixels relative to the streamer's origin.
struct TileItem {
    int32_t Gfx = 0;
    Vector2 At;
    bool operator==(const TileItem&) const = default;
};

class TileBatch : public Node2D {
public:
    TileBatch(const Core::Data::GfxTable& table, std::vector<TileItem> items, bool animated);

    // Still items (also those without a record) and animated ones, each in input order; with sortByPage the
    // still items are ordered by their page so consecutive draws share a texture.
    static std::pair<std::vector<TileItem>, std::vector<TileItem>> Split(const Core::Data::GfxTable& table,
                                                                         const std::vector<TileItem>& items, bool sortByPage);

    const std::vector<TileItem>& Items() const { return _items; }
    bool Animated() const { return _animated; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _table;
    std::vector<TileItem> _items;
    bool _animated;
    const std::vector<int32_t>& Distinct();
    std::vector<int32_t> _distinct;  // worked out on first use
    bool _distinctDone = false;
    bool _pending = false;  // the last drawing met a page that was not loaded
    double _nextChange = 0;  // ms
};

} // namespace Morvek::World
