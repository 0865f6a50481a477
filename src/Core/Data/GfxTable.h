#pragma once
// The graphics table (gfx.lag): one record per graphic number with its texture page, source rectangle and,
// for an animated graphic, its frames and cycle time.
#include "engine/core/Result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Morvek::Core::Data {

struct GfxRecord {
    std::vector<int32_t> Frames;  // more than one entry: animated, these graphics in order
    int32_t Page = 0;             // 0 no image, > 0 atlas page, < 0 terrain page
    int32_t X = 0, Y = 0, Width = 0, Height = 0;  // pixels in the page
    float Speed = 0;              // milliseconds of one whole animation cycle

    bool Animated() const { return Frames.size() > 1; }
    bool operator==(const GfxRecord&) const = default;
};

class GfxTable {
public:
    static constexpr char Magic[4] = {'M', 'G', 'F', 'X'};
    static constexpr uint16_t Version = 1;
    static constexpr uint32_t MaxSlots = 1u << 20;      // graphic numbers 0 .. 1048575
    static constexpr uint32_t MaxFrames = 4096;         // frames of one animation
    static constexpr int32_t MaxPixels = 16384;         // bound of x, y, width and height in a page

    static engine::Result<GfxTable> Parse(std::span<const uint8_t> bytes, const std::string& file = "gfx.lag");
    std::vector<uint8_t> Write() const;

    // Number of records (graphics with a record), and the slot count (highest number + 1).
    int32_t Count() const { return _count; }
    int32_t Slots() const { return int32_t(_slot.size()); }

    // The record of a graphic number, or none for a number out of range or an empty slot.
    const GfxRecord* Get(int32_t index) const;
    // The record of the first frame of an animated graphic, the record itself for a still one.
    const GfxRecord* FirstFrame(int32_t index) const;
    // The record to draw at a time (ms since engine start); none for an index without a record.
    const GfxRecord* FrameAt(int32_t index, double timeMs) const;
    // The time (ms) at which the shown frame next changes; +infinity for a still graphic or none.
    double NextChange(int32_t index, double timeMs) const;

    // Adds or replaces a record (the pack tool builds tables with it). Frames must name records before Write.
    void Set(int32_t index, GfxRecord record);

private:
    std::vector<int32_t> _slot;       // graphic number -> index into _records, -1 = empty
    std::vector<GfxRecord> _records;
    int32_t _count = 0;
};

}
