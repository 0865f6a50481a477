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
        std::stable_sort(still.begin(), still.end(), [&](const TileItem& a, const TileItem& b) { return pageOf(a) < pageOf(b); });
    }
    return {std::move(still), std::move(animated)};
}

void TileBatch::_Process(double) {
    auto scope = Dev::Prof::Scope("tilebatch.anim");
    double now = NowMs();
    if (now < _nextChange) return;
    if (!_distinctDone) {
        std::unordered_set<int32_t> seen;
        for (const TileItem& item : _items)
            if (seen.insert(item.Gfx).second) _distinct.push_back(item.Gfx);
        _distinctDone = true;
    }
    double next = std::numeric_limits<double>::infinity();
    for (int32_t gfx : _distinct) next = std::min(next, _table->NextChange(gfx, now));
    _nextChange = next;
    QueueRedraw();
}

void TileBatch::_Draw() {
    auto scope = Dev::Prof::Scope("tilebatch.draw");
    double t = _animated ? NowMs() : 0;
    for (const TileItem& item : _items) Gfx::GfxDraw::Draw(this, _table->FrameAt(item.Gfx, t), item.At);
}

} // namespace Morvek::World
