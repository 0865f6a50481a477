/*
 * Draws a list of tiles as one canvas node and keeps redraws rare. _Draw paints the items and sets
 * _pending when a page was missing; _Process then waits for the pages or, in an animated batch,
 * for the time in _nextChange, and queues the next drawing. A still batch that has drawn
 * completely does no processing.
 */
#include "World/TileBatch.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "Dev/Prof.h"
#include "Gfx/GfxDraw.h"
#include "engine/core/Time.h"

namespace Morvek::World {

namespace {
double NowMs() { return double(Time::GetTicksMsec()); }
} // namespace

TileBatch::TileBatch(const Core::Data::GfxTable& table, std::vector<TileItem> items, bool animated)
    : _table(&table), _items(std::move(items)), _animated(animated) {
    SetProcess(animated);
}

std::pair<std::vector<TileItem>, std::vector<TileItem>> TileBatch::Split(const Core::Data::GfxTable& table,
                                                                         const std::vector<TileItem>& items, bool sortByPage) {
    std::vector<TileItem> still, animated;
    for (const TileItem& item : items) {
        const Core::Data::GfxRecord* record = table.Get(item.Gfx);
        (record && record->Animated() ? animated : still).push_back(item);
    }
    if (sortByPage) {
        auto pageOf = [&](const TileItem& item) {
            const Core::Data::GfxRecord* record = table.Get(item.Gfx);
            return record ? record->Page : 0;
        };
        // The stable sort keeps input order within a page, but tiles of different pages change
        // places, so a caller whose tiles overlap in a meaningful order passes false.
        std::stable_sort(still.begin(), still.end(), [&](const TileItem& a, const TileItem& b) { return pageOf(a) < pageOf(b); });
    }
    return {std::move(still), std::move(animated)};
}

const std::vector<int32_t>& TileBatch::Distinct() {
    if (!_distinctDone) {
        std::unordered_set<int32_t> seen;
        for (const TileItem& item : _items)
            if (seen.insert(item.Gfx).second) _distinct.push_back(item.Gfx);
        _distinctDone = true;
    }
    return _distinct;
}

void TileBatch::_Process(double) {
    if (_pending) {
        // A page went missing from under the drawing: draw again once every page is back.
        bool ready = true;
        // &= does not stop at the first false, so every graphic is asked in the same frame.
        for (int32_t gfx : Distinct()) ready &= Gfx::GfxDraw::Ensure(*_table, gfx);
        if (!ready) return;
        _pending = false;
        QueueRedraw();
        // A still batch goes back to sleep here; an animated one carries on to its timing below.
        SetProcess(_animated);
        if (!_animated) return;
    }
    auto scope = Dev::Prof::Scope("tilebatch.anim");
    double now = NowMs();
    // _nextChange starts at 0, so the first pass gets through and works out the real time.
    if (now < _nextChange) return;
    Distinct();
    double next = std::numeric_limits<double>::infinity();
    for (int32_t gfx : _distinct) next = std::min(next, _table->NextChange(gfx, now));
    _nextChange = next;
    QueueRedraw();
}

void TileBatch::_Draw() {
    auto scope = Dev::Prof::Scope("tilebatch.draw");
    double t = _animated ? NowMs() : 0;
    bool complete = true;
    for (const TileItem& item : _items) complete &= Gfx::GfxDraw::Draw(this, _table->FrameAt(item.Gfx, t), item.At);
    if (!complete) {
        _pending = true;
        // Wakes a still batch too, whose processing is otherwise off.
        SetProcess(true);
    }
}

} // namespace Morvek::World
