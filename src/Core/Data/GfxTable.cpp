/*
 * Reads and writes the binary graphics table and answers which graphic to draw at a given time. A
 * slot array indexed by graphic number holds the position of its record, or -1 for none, so
 * numbers may have gaps while records stay packed. Parse checks the header, then the records, then
 * the frame references; Set builds a table by hand. FrameAt and NextChange use the same frame
 * length, so a caller can sleep until the picture changes.
 */
#include "Core/Data/GfxTable.h"

#include "Core/Data/Binary.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Morvek::Core::Data {

namespace {
// Six 4-byte integers, a 4-byte speed and a 2-byte frame count make 30 bytes, the size of a record
// with no frames.
constexpr size_t MinRecordBytes = 4 * 6 + 4 + 2;
}

engine::Result<GfxTable> GfxTable::Parse(std::span<const uint8_t> bytes, const std::string& file) {
    try {
        ByteReader in(bytes, file);
        std::string_view magic = in.Bytes(4, "magic");
        if (std::memcmp(magic.data(), Magic, 4) != 0) in.FailAt(0, "not a graphics table (bad magic)");
        uint16_t version = in.U16("version");
        if (version != Version) in.FailAt(4, "unsupported version " + std::to_string(version));
        if (in.U16("reserved") != 0) in.FailAt(6, "reserved field not 0");
        uint32_t slots = in.U32("slot count");
        if (slots > MaxSlots) in.FailAt(8, "slot count " + std::to_string(slots) + " over the limit " + std::to_string(MaxSlots));
        uint32_t count = in.U32("record count");
        if (count > slots) in.FailAt(12, "record count " + std::to_string(count) + " over the slot count");
        // Bounds the reservations below by the real file size, so a small file cannot claim
        // millions of records. The product is taken in 64 bits so that it cannot wrap.
        if (uint64_t(count) * MinRecordBytes > in.Remaining()) in.FailAt(12, "record count " + std::to_string(count) + " beyond the file size");

        GfxTable t;
        t._slot.assign(slots, -1);
        t._records.reserve(count);
        std::vector<size_t> frameAt;  // offset of each record's frame list, for error texts
        frameAt.reserve(count);
        // Starts at -1 so that graphic 0 is accepted as the first number.
        int64_t last = -1;
        for (uint32_t i = 0; i < count; ++i) {
            size_t at = in.Offset();
            int32_t n = in.I32("graphic number");
            // With no slots the record count must be 0 as well, so slots - 1 is never computed
            // from 0 here.
            if (n < 0 || uint32_t(n) >= slots) in.FailAt(at, "graphic number " + std::to_string(n) + " outside 0.." + std::to_string(slots - 1));
            // Strictly ascending order also rules out a number appearing twice.
            if (n <= last) in.FailAt(at, "graphic number " + std::to_string(n) + " not ascending");
            last = n;
            GfxRecord r;
            r.Page = in.I32("page");
            r.X = in.I32("x");
            r.Y = in.I32("y");
            r.Width = in.I32("width");
            r.Height = in.I32("height");
            if (r.X < 0 || r.Y < 0 || r.Width < 0 || r.Height < 0 || r.X > MaxPixels || r.Y > MaxPixels || r.Width > MaxPixels ||
                r.Height > MaxPixels)
                in.FailAt(at, "graphic " + std::to_string(n) + ": rectangle outside 0.." + std::to_string(MaxPixels));
            r.Speed = in.F32("speed");
            // Infinity and NaN are refused here because the speed is later divided into frame
            // lengths.
            if (!std::isfinite(r.Speed) || r.Speed < 0) in.FailAt(at, "graphic " + std::to_string(n) + ": speed not a finite value >= 0");
            uint16_t frames = in.U16("frame count");
            if (frames > MaxFrames) in.FailAt(at, "graphic " + std::to_string(n) + ": " + std::to_string(frames) + " frames over the limit");
            // Checks the whole frame list before the vector is sized for it.
            in.Need(size_t(frames) * 4, "frames");
            frameAt.push_back(in.Offset());
            r.Frames.resize(frames);
            for (auto& f : r.Frames) f = in.I32("frame");
            t._slot[size_t(n)] = int32_t(t._records.size());
            t._records.push_back(std::move(r));
        }
        if (!in.AtEnd()) in.Fail(std::to_string(in.Remaining()) + " bytes after the last record");
        // Needs a second pass because a frame may name a record that comes later in the file. The
        // saved offsets let the error point at the right frame list.
        for (size_t i = 0; i < t._records.size(); ++i) {
            for (int32_t f : t._records[i].Frames) {
                if (f < 0 || uint32_t(f) >= slots || t._slot[size_t(f)] < 0)
                    in.FailAt(frameAt[i], "frame " + std::to_string(f) + " names no record");
            }
        }
        t._count = int32_t(count);
        return t;
    } catch (const ParseFailure& f) {
        return engine::Fail(f.Text);
    } catch (const std::bad_alloc&) {
        return engine::Fail(file + ": no alcanza la memoria para leerlo");
    }
}

std::vector<uint8_t> GfxTable::Write() const {
    ByteWriter out;
    out.Bytes(std::string_view(Magic, 4));
    out.U16(Version);
    out.U16(0);
    out.U32(uint32_t(_slot.size()));
    out.U32(uint32_t(_count));
    // Walking the slots gives ascending graphic numbers, the order Parse demands, whatever order
    // Set was called in.
    for (size_t n = 0; n < _slot.size(); ++n) {
        if (_slot[n] < 0) continue;
        const GfxRecord& r = _records[size_t(_slot[n])];
        out.I32(int32_t(n));
        out.I32(r.Page);
        out.I32(r.X);
        out.I32(r.Y);
        out.I32(r.Width);
        out.I32(r.Height);
        out.F32(r.Speed);
        out.U16(uint16_t(r.Frames.size()));
        for (int32_t f : r.Frames) out.I32(f);
    }
    return out.Take();
}

// An index outside the limit is ignored without a report. Replacing an existing graphic reuses its
// record, so the count grows only for a new one.
void GfxTable::Set(int32_t index, GfxRecord record) {
    if (index < 0 || uint32_t(index) >= MaxSlots) return;
    if (size_t(index) >= _slot.size()) _slot.resize(size_t(index) + 1, -1);
    int32_t& s = _slot[size_t(index)];
    if (s >= 0) {
        _records[size_t(s)] = std::move(record);
        return;
    }
    s = int32_t(_records.size());
    _records.push_back(std::move(record));
    ++_count;
}

const GfxRecord* GfxTable::Get(int32_t index) const {
    if (index < 0 || size_t(index) >= _slot.size()) return nullptr;
    int32_t s = _slot[size_t(index)];
    return s < 0 ? nullptr : &_records[size_t(s)];
}

const GfxRecord* GfxTable::FirstFrame(int32_t index) const {
    const GfxRecord* r = Get(index);
    // Goes one step only: a first frame that is itself animated is returned as it is.
    if (r && r->Animated()) return Get(r->Frames[0]);
    return r;
}

const GfxRecord* GfxTable::FrameAt(int32_t index, double timeMs) const {
    const GfxRecord* r = Get(index);
    if (!r || !r->Animated()) return r;
    size_t n = r->Frames.size();
    // With no positive speed or no finite time, the animation rests on its first frame.
    if (!(r->Speed > 0) || !std::isfinite(timeMs)) return Get(r->Frames[0]);
    // The speed is the length of the whole cycle. At speed 400 with 4 frames each lasts 100 ms, so
    // time 250 gives frame index 2.
    double d = double(r->Speed) / double(n);
    double k = std::floor(timeMs / d);
    double m = std::fmod(k, double(n));
    // fmod keeps the sign of a negative time: at -50 ms, k is -1 and becomes index 3, the last
    // frame.
    if (m < 0) m += double(n);
    size_t i = size_t(m);
    if (i >= n) i = n - 1;
    return Get(r->Frames[i]);
}

// Returns infinity when the picture will not change. Otherwise it gives the end of the current
// frame: with 100 ms frames, 250 gives 300 and exactly 300 gives 400.
double GfxTable::NextChange(int32_t index, double timeMs) const {
    const GfxRecord* r = Get(index);
    if (!r || !r->Animated() || !(r->Speed > 0) || !std::isfinite(timeMs)) return std::numeric_limits<double>::infinity();
    double d = double(r->Speed) / double(r->Frames.size());
    double next = (std::floor(timeMs / d) + 1) * d;
    // Guard against rounding landing on or before the asked time.
    if (next <= timeMs) next = timeMs + d;
    return next;
}

}
