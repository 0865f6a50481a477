/*
 * Sends small pixel buffers through PngCodec in memory and checks what it refuses. Encode answers
 * a bad request with an empty vector, while Decode returns a result that holds either the image or
 * a failure text. The tests encode their own input with Encode, so no image files are needed.
 */
#include <gtest/gtest.h>

#include "engine/core/io/PngCodec.h"

using namespace engine;

namespace {
// The step 37 is odd, so the bytes (11, 48, 85, ...) repeat only after 256 of them, and swapped
// channels or rows show up as a difference.
std::vector<uint8_t> Ramp(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 37 + 11);
    return v;
}
} // namespace

TEST(PngCodec, RoundTripsEveryChannelCountExactly) {
    for (int channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        // Rows are packed without padding: 5 x 3 pixels of 4 channels are 60 bytes.
        auto pixels = Ramp(size_t(5 * 3 * channels));
        auto bytes = PngCodec::Encode(5, 3, channels, pixels.data());
        ASSERT_FALSE(bytes.empty());
        auto back = PngCodec::Decode(bytes.data(), bytes.size(), 16);
        ASSERT_TRUE(back) << back.ErrorText();
        EXPECT_EQ(back->Width, 5);
        EXPECT_EQ(back->Height, 3);
        EXPECT_EQ(back->Channels, channels);
        EXPECT_EQ(back->Data, pixels);
    }
}

TEST(PngCodec, RefusesWhatIsNotAPngACutFileAndSidesOverTheLimit) {
    auto pixels = Ramp(8 * 2 * 4);
    auto bytes = PngCodec::Encode(8, 2, 4, pixels.data());
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(PngCodec::Decode(bytes.data(), bytes.size(), 8)); // a side at the limit is fine
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int maxSide;
        const char* reason; // the start of the failure text
    } cases[] = {
        {"empty", {}, 16, "not a PNG"},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, 16, "not a PNG"},
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), 16, "corrupt PNG"},
        {"wider than the limit", bytes, 7, "PNG of 8x2 pixels"},
    };
    for (const auto& c : cases) {
        auto refused = PngCodec::Decode(c.bytes.data(), c.bytes.size(), c.maxSide);
        ASSERT_FALSE(refused) << c.what;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the rest of the text free.
        EXPECT_EQ(refused.ErrorText().rfind(c.reason, 0), 0u) << c.what << ": " << refused.ErrorText();
    }
}

TEST(PngCodec, EncodesNothingForAnEmptySizeOrAnUnknownChannelCount) {
    // 64 bytes are enough for 4 x 4 pixels of 4 channels, so the refusals below come from the
    // arguments and not from a short buffer.
    auto pixels = Ramp(64);
    EXPECT_TRUE(PngCodec::Encode(0, 4, 4, pixels.data()).empty());
    EXPECT_TRUE(PngCodec::Encode(4, -1, 4, pixels.data()).empty());
    EXPECT_TRUE(PngCodec::Encode(4, 4, 2, pixels.data()).empty());
    EXPECT_TRUE(PngCodec::Encode(4, 4, 4, nullptr).empty());
}
