/*
 * Keeps standing images in buckets of tiles and finds those that cover a given tile. Add and
 * Remove derive the bucket from the image's tile; Query scans only buckets within reach of the
 * largest image added and measures each candidate with Cover.
 */
#include "Core/Data/OccluderIndex.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core::Data {

namespace {
// Rounds down for negative a too, given a positive b. With b = 8, -1 gives -1 and -9 gives -2,
// whereas plain division would put -1 in bucket 0.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((b - a - 1) / b); }

double Overlap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); }
}

// Returns the covered share of the tile, 0 to 1. An unmasked image two tiles wide and one high
// fully covers its own tile and half of each side neighbour.
double OccluderIndex::Cover(const OccluderRecord& r, int32_t tileX, int32_t tileY) {
    if (r.Width <= 0 || r.Height <= 0) return 0;
    // Image rectangle in world pixels: bottom-centred on its tile.
    double left = double(r.TileX) * TilePx + TilePx / 2.0 - r.Width / 2.0;
    double bottom = double(r.TileY) * TilePx + TilePx;
    double top = bottom - r.Height;
    double qx0 = double(tileX) * TilePx, qx1 = qx0 + TilePx;
    double qy0 = double(tileY) * TilePx, qy1 = qy0 + TilePx;
    double area = 0;
    const OccluderMask* m = r.Mask;
    // Without a mask of consistent size the whole rectangle counts as solid.
    if (!m || m->Columns <= 0 || m->Rows <= 0 || m->Solid.size() != size_t(m->Columns) * size_t(m->Rows)) {
        area = Overlap(left, left + r.Width, qx0, qx1) * Overlap(top, bottom, qy0, qy1);
    } else {
        double cw = double(r.Width) / m->Columns, ch = double(r.Height) / m->Rows;
        for (int32_t row = 0; row < m->Rows; ++row) {
            double y0 = top + row * ch;
            double oy = Overlap(y0, y0 + ch, qy0, qy1);
            if (oy <= 0) continue;
            for (int32_t col = 0; col < m->Columns; ++col) {
                if (!m->At(col, row)) continue;
                double x0 = left + col * cw;
                area += Overlap(x0, x0 + cw, qx0, qx1) * oy;
            }
        }
    }
    return std::clamp(area / double(TilePx * TilePx), 0.0, 1.0);
}

void OccluderIndex::Add(const OccluderRecord& record, const void* sprite) {
    _byBucket[Key(FloorDiv(record.TileX, Bucket), FloorDiv(record.TileY, Bucket))].push_back(Entry{record, sprite});
    _maxWidth = std::max(_maxWidth, record.Width);
    _maxHeight = std::max(_maxHeight, record.Height);
    ++_count;
    ++_generation;
}

// Needs the same tile as Add, since it selects the bucket. All matching duplicates go at once. The
// largest sizes are kept until Clear, which can only widen later scans.
void OccluderIndex::Remove(int32_t tileX, int32_t tileY, const void* sprite) {
    auto it = _byBucket.find(Key(FloorDiv(tileX, Bucket), FloorDiv(tileY, Bucket)));
    if (it == _byBucket.end()) return;
    auto& list = it->second;
    size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Entry& e) { return e.Sprite == sprite && e.Record.TileX == tileX && e.Record.TileY == tileY; }),
               list.end());
    size_t removed = before - list.size();
    if (list.empty()) _byBucket.erase(it);
    if (removed) {
        _count -= removed;
        ++_generation;
    }
}

void OccluderIndex::Clear() {
    _byBucket.clear();
    _count = 0;
    _maxWidth = _maxHeight = 0;
    ++_generation;
}

void OccluderIndex::Query(int32_t tileX, int32_t tileY, std::vector<const void*>& out, double minCover) const {
    out.clear();
    if (_byBucket.empty()) return;
    // Objects standing up to this many tiles away can reach the tile.
    int32_t reachX = std::min(_maxWidth, MaxReachPx) / (2 * TilePx) + 1;
    int32_t reachY = std::min(_maxHeight, MaxReachPx) / TilePx + 1;
    int32_t bx0 = FloorDiv(tileX - reachX, Bucket), bx1 = FloorDiv(tileX + reachX, Bucket);
    // Images rise from their tile towards smaller y, so only tiles from tileY downwards matter.
    int32_t by0 = FloorDiv(tileY, Bucket), by1 = FloorDiv(tileY + reachY, Bucket);
    for (int32_t by = by0; by <= by1; ++by) {
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            auto it = _byBucket.find(Key(bx, by));
            if (it == _byBucket.end()) continue;
            for (const Entry& e : it->second)
                if (Cover(e.Record, tileX, tileY) >= minCover) out.push_back(e.Sprite);
        }
    }
}

}
