#pragma once
// The occluders of the built chunks by tile, with the cover test: how much of a world tile an object's
// image hides. The sprite is an opaque handle of the caller (the streamer's sprite node).
#include "Core/Data/OccluderMasks.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Morvek::Core::Data {

struct OccluderRecord {
    const OccluderMask* Mask = nullptr;  // none = the whole image rectangle is solid
    int32_t TileX = 0, TileY = 0;        // world tile the object stands on
    int32_t Width = 0, Height = 0;       // image size in pixels, drawn bottom-centred on the tile
};

class OccluderIndex {
public:
    static constexpr int32_t TilePx = 64;
    static constexpr double DefaultMinCover = 0.35;

    // Fraction (0..1) of a world tile hidden by the occluder's solid image parts.
    static double Cover(const OccluderRecord& record, int32_t tileX, int32_t tileY);

    void Add(const OccluderRecord& record, const void* sprite);
    void Remove(int32_t tileX, int32_t tileY, const void* sprite);
    void Clear();
    // Changes on every addition and removal.
    uint32_t Generation() const { return _generation; }
    size_t Count() const { return _count; }
    // Sprites whose occluder hides the tile at least minCover (appended to out, which is cleared first).
    void Query(int32_t tileX, int32_t tileY, std::vector<const void*>& out, double minCover = DefaultMinCover) const;

private:
    static constexpr int32_t Bucket = 8;  // tiles per side of a bucket
    static constexpr int32_t MaxReachPx = 16384;  // images are never larger (the graphics table's bound)
    static uint64_t Key(int32_t bx, int32_t by) { return uint64_t(uint32_t(bx)) | uint64_t(uint32_t(by)) << 32; }
    struct Entry {
        OccluderRecord Record;
        const void* Sprite;
    };
    std::unordered_map<uint64_t, std::vector<Entry>> _byBucket;  // by the bucket of the standing tile
    uint32_t _generation = 0;
    size_t _count = 0;
    int32_t _maxWidth = 0, _maxHeight = 0;  // pixels, of any record added since the last Clear
};

}
