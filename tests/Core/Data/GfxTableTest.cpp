/*
 * Builds a small graphics table and checks its binary form, its lookups and the timing of its
 * animations. Sample feeds all the tests: still graphics 1 to 3, graphic 10 animated over 300 ms
 * and graphic 11 animated with speed 0. Lookups return pointers into the table, so the tests
 * compare addresses to tell which record is shown. For broken files, Patch damages one field of a
 * well-formed file and the test looks for the matching message.
 */
#include "Core/Data/GfxTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Morvek::Core::Data;

namespace {

GfxTable Sample() {
    GfxTable t;
    t.Set(1, GfxRecord{{}, 1, 0, 0, 64, 64, 0});
    t.Set(2, GfxRecord{{}, 1, 64, 0, 64, 64, 0});
    t.Set(3, GfxRecord{{}, -3001, 0, 64, 32, 96, 0});
    t.Set(10, GfxRecord{{1, 2, 3}, 1, 0, 0, 64, 64, 300});
    t.Set(11, GfxRecord{{1, 2}, 1, 0, 0, 64, 64, 0});
    return t;
}

// Works on a copy and overwrites in place, so the length stays the same and the input can be used
// again. The patch must fit inside the file, as nothing here checks it.
std::vector<uint8_t> Patch(std::vector<uint8_t> b, size_t at, std::vector<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
}

}

TEST(GfxTable, RoundTripsThroughItsWriter) {
    GfxTable t = Sample();
    auto bytes = t.Write();
    auto back = GfxTable::Parse(bytes);
    ASSERT_TRUE(back.Ok()) << back.ErrorText();
    EXPECT_EQ(back->Count(), 5);
    // Slots run from 0 to the highest number, 11, so there are 12 of them for 5 records.
    EXPECT_EQ(back->Slots(), 12);
    for (int32_t i = 0; i < 12; ++i) {
        // Both must be empty or both filled before either pointer is followed below.
        ASSERT_EQ(t.Get(i) == nullptr, back->Get(i) == nullptr) << i;
        if (t.Get(i)) {
            EXPECT_EQ(*t.Get(i), *back->Get(i)) << i;
        }
    }
    EXPECT_EQ(back->Write(), bytes);
}

TEST(GfxTable, LookupsAreTotal) {
    GfxTable t = Sample();
    EXPECT_EQ(t.Get(-1), nullptr);
    EXPECT_EQ(t.Get(0), nullptr);
    EXPECT_EQ(t.Get(5), nullptr);
    EXPECT_EQ(t.Get(1 << 30), nullptr);
    // An empty slot has no frame and no next change, which is given as infinity.
    EXPECT_EQ(t.FrameAt(5, 100), nullptr);
    EXPECT_TRUE(std::isinf(t.NextChange(5, 100)));
    EXPECT_EQ(t.FirstFrame(10), t.Get(1));
    EXPECT_EQ(t.FirstFrame(2), t.Get(2));
}

TEST(GfxTable, StillGraphicIsItsOwnFrameAndNeverChanges) {
    GfxTable t = Sample();
    EXPECT_EQ(t.FrameAt(2, 12345), t.Get(2));
    EXPECT_TRUE(std::isinf(t.NextChange(2, 12345)));
    // Animated with speed 0: its first frame, for ever.
    EXPECT_EQ(t.FrameAt(11, 999), t.Get(1));
    EXPECT_TRUE(std::isinf(t.NextChange(11, 999)));
}

TEST(GfxTable, AnimationCyclesThroughFramesOverSpeed) {
    GfxTable t = Sample();  // graphic 10: frames 1, 2, 3 over 300 ms -> 100 ms each
    struct Case { double t; int32_t frame; double next; };
    // Time wraps around the 300 ms cycle, and a frame starts exactly on its boundary. At 250 the
    // index is 250 / 100 = 2, so frame 3 shows until 300. At -50 the place in the cycle is 250, so
    // frame 3 shows until 0.
    for (Case c : {Case{0, 1, 100}, Case{99.9, 1, 100}, Case{100, 2, 200}, Case{250, 3, 300}, Case{300, 1, 400},
                   Case{3e8 + 150, 2, 3e8 + 200}, Case{-50, 3, 0}}) {
        EXPECT_EQ(t.FrameAt(10, c.t), t.Get(c.frame)) << c.t;
        EXPECT_DOUBLE_EQ(t.NextChange(10, c.t), c.next) << c.t;
    }
    // The frame shown just before the announced change differs from the one at it.
    double n = t.NextChange(10, 42);
    EXPECT_NE(t.FrameAt(10, n - 0.001), t.FrameAt(10, n));
}

TEST(GfxTable, RefusesBadFilesNamingThePlace) {
    auto good = Sample().Write();
    // Record of graphic 1 starts at offset 16; its frame count at 16 + 28.
    struct Case { const char* name; std::vector<uint8_t> bytes; const char* message; };
    // Numbers are little-endian. A record without frames takes 30 bytes, so graphic 2 starts at 16
    // + 30; writing 1 there repeats the number before it. The case with records beyond the file
    // raises the slot count as well, or the check of records against slots would fail first.
    std::vector<Case> cases = {
        {"empty", {}, "offset 0: truncated"},
        {"bad magic", Patch(good, 0, {'X'}), "bad magic"},
        {"version", Patch(good, 4, {2, 0}), "unsupported version 2"},
        {"reserved", Patch(good, 6, {1, 0}), "reserved field not 0"},
        {"huge slot count", Patch(good, 8, {0xff, 0xff, 0xff, 0x7f}), "over the limit"},
        {"more records than slots", Patch(good, 12, {13, 0, 0, 0}), "over the slot count"},
        {"records beyond the file", Patch(Patch(good, 8, {0, 0, 0x10, 0}), 12, {0, 0, 0x10, 0}), "beyond the file size"},
        {"number out of range", Patch(good, 16, {12, 0, 0, 0}), "outside 0..11"},
        {"not ascending", Patch(good, 16 + 30, {1, 0, 0, 0}), "not ascending"},
        {"negative width", Patch(good, 16 + 16, {0xff, 0xff, 0xff, 0xff}), "rectangle outside"},
        {"nan speed", Patch(good, 16 + 24, {0, 0, 0xc0, 0x7f}), "speed"},
        {"too many frames", Patch(good, 16 + 28, {0xff, 0xff}), "frames over the limit"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3), "truncated"},
        {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }(), "1 bytes after the last record"},
    };
    // A frame naming an empty slot: graphic 11's last frame (the file's last 4 bytes) -> 7.
    cases.push_back({"dangling frame", Patch(good, good.size() - 4, {7, 0, 0, 0}), "frame 7 names no record"});
    for (const auto& c : cases) {
        auto r = GfxTable::Parse(c.bytes, "gfx.lag");
        ASSERT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.ErrorText().find("gfx.lag: offset "), std::string::npos) << c.name << ": " << r.ErrorText();
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << c.name << ": " << r.ErrorText();
    }
}
