// The frame assembler on split, coalesced and bad input.
#include "Core/Protocol/FrameAssembler.h"

#include <gtest/gtest.h>

#include <vector>

using Morvek::Core::Protocol::FrameAssembler;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds a frame as the wire has it: the payload size in two bytes, low byte first, then the
// payload. The size must not exceed 65535, or the prefix would lose its upper bits.
Bytes Frame(const Bytes& payload) {
    Bytes f{static_cast<std::uint8_t>(payload.size() & 0xFF), static_cast<std::uint8_t>(payload.size() >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// Bytes step by 31 modulo 256, starting at the seed. Neighbouring bytes differ, so a lost,
// repeated or shifted byte shows up in the comparison.
Bytes Payload(std::size_t size, std::uint8_t seed) {
    Bytes p(size);
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 31);
    return p;
}

// Takes frames until none comes, copying each one so that the result does not depend on the
// assembler's buffer. The loop ends the same way for an incomplete frame and for a failure, so
// callers check Failed as well.
std::vector<Bytes> Drain(FrameAssembler& a) {
    std::vector<Bytes> out;
    while (auto f = a.NextFrame()) out.emplace_back(f->begin(), f->end());
    return out;
}

} // namespace

TEST(FrameAssembler, SplitAndCoalescedInputGiveTheSameFrames) {
    // The sizes run from 2, the smallest payload because the kind needs two bytes, to 65535, the
    // largest the prefix can state.
    const std::vector<Bytes> payloads = {Payload(2, 1), Payload(3, 2), Payload(700, 3), Payload(20000, 4),
                                         Payload(65535, 5), Payload(2, 6)};
    Bytes stream;
    for (const auto& p : payloads) {
        Bytes f = Frame(p);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Chunks of 1 byte split even the length prefix, while the last size hands over all six frames
    // at once.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}, std::size_t{16384},
                              stream.size()}) {
        FrameAssembler a;
        std::vector<Bytes> got;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            std::size_t n = std::min(chunk, stream.size() - at);
            a.Append(std::span(stream.data() + at, n));
            for (auto& f : Drain(a)) got.push_back(std::move(f));
        }
        EXPECT_FALSE(a.Failed()) << a.Error();
        EXPECT_EQ(got, payloads) << "chunk " << chunk;
        EXPECT_EQ(a.Buffered(), 0u);
        EXPECT_LE(a.Capacity(), 2u * (65535 + 2) + 16384) << "grows only as far as a frame needs";
    }
}

TEST(FrameAssembler, IncompleteFrameWaitsForTheRest) {
    FrameAssembler a;
    Bytes f = Frame(Payload(10, 9));
    // Five bytes are the whole prefix and 3 of the 10 payload bytes, so the length is known but
    // the frame is not complete.
    a.Append(std::span(f.data(), 5));
    EXPECT_FALSE(a.NextFrame());
    EXPECT_FALSE(a.Failed());
    a.Append(std::span(f.data() + 5, f.size() - 5));
    auto got = a.NextFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(Bytes(got->begin(), got->end()), Payload(10, 9));
    EXPECT_FALSE(a.NextFrame());
}

TEST(FrameAssembler, StartsAtItsInitialBuffer) {
    FrameAssembler a;
    EXPECT_EQ(a.Capacity(), 8192u);
    EXPECT_EQ(a.FrameLimit(), 65535u);
}

TEST(FrameAssembler, BadFramesFailForGood) {
    struct Case {
        const char* name;
        Bytes input;
        std::size_t limit;
    };
    // The third length is 0x0401 = 1025, one over its limit, and is refused although just two
    // payload bytes have arrived. In the last case a valid frame comes first, followed by a length
    // of 1.
    const Case cases[] = {
        {"empty frame", {0, 0}, 65535},
        {"one byte, no room for the kind", {1, 0, 7}, 65535},
        {"over a lowered limit", {0x01, 0x04, 1, 2}, 1024},
        {"bad length after a good frame", {2, 0, 1, 0, 1, 0}, 65535},
    };
    for (const auto& c : cases) {
        FrameAssembler a(8192, c.limit);
        a.Append(c.input);
        auto frames = Drain(a);
        EXPECT_TRUE(a.Failed()) << c.name;
        EXPECT_FALSE(a.Error().empty()) << c.name;
        // The good frame ahead of a bad length may still come out, but nothing after it.
        EXPECT_LE(frames.size(), 1u) << c.name;
        // Once failed, nothing more comes out, whatever follows.
        Bytes good = Frame(Payload(4, 1));
        a.Append(good);
        EXPECT_FALSE(a.NextFrame()) << c.name;
    }
}
