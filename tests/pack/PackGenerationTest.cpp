/*
 * Tests the generator and the files it produces. Two tests run RunCommand into temporary folders,
 * to show that output is repeatable and that an unknown command writes nothing. The others read
 * the small pack, which must already be generated, and check pictures with libpng and sounds by
 * their leading bytes.
 */
#include "Pack.h"
#include "PackFiles.h"
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

using namespace Morvek::Pack;
namespace fs = std::filesystem;

namespace {
const fs::path Small = MORVEK_PACK_SMALL_DIR;

bool DecodesAsPng(const std::vector<uint8_t>& bytes, int& w, int& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // On this early return w and h keep the caller's values, so callers that test the size start
    // them at 0.
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
    // The format has to be set before PNG_IMAGE_SIZE, which depends on it: a 44 x 44 image in RGBA
    // needs 7744 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    bool ok = png_image_finish_read(&img, nullptr, px.data(), 0, nullptr) != 0;
    w = int(img.width);
    h = int(img.height);
    png_image_free(&img);
    return ok;
}
}

TEST(PackGeneration, SameBytesTwice) {
    fs::path a = PackTest::TempDir("a"), b = PackTest::TempDir("b");
    {
        // The block ends this PackOut's life before the second run starts and before the folders
        // are compared.
        PackOut out(a, true);
        ASSERT_TRUE(RunCommand("all", out));
    }
    {
        PackOut out(b, true);
        ASSERT_TRUE(RunCommand("all", out));
    }
    auto ta = PackTest::Tree(a), tb = PackTest::Tree(b);
    ASSERT_FALSE(ta.empty());
    // Equal counts, plus each path of the first run being found in the second, prove that both
    // hold the same paths, so no loop over tb is needed.
    ASSERT_EQ(ta.size(), tb.size());
    for (const auto& [path, bytes] : ta) {
        ASSERT_TRUE(tb.count(path)) << path;
        EXPECT_TRUE(bytes == tb.at(path)) << path << " differs between two runs";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(PackGeneration, UnknownCommandIsRefused) {
    fs::path d = PackTest::TempDir("unknown");
    PackOut out(d, true);
    EXPECT_FALSE(RunCommand("import-everything", out));
    EXPECT_TRUE(out.Written().empty());
    fs::remove_all(d);
}

TEST(PackGeneration, EveryPngDecodes) {
    int count = 0;
    for (const auto& [path, bytes] : PackTest::Tree(Small)) {
        if (fs::path(path).extension() != ".png") continue;
        int w = 0, h = 0;
        EXPECT_TRUE(DecodesAsPng(bytes, w, h)) << path;
        EXPECT_GT(w, 0) << path;
        EXPECT_GT(h, 0) << path;
        ++count;
    }
    // Keeps the test from passing when the walk finds few pictures or none.
    EXPECT_GT(count, 50);
}

TEST(PackGeneration, BrandImagesHaveTheSizesTheScreensNeed) {
    int w = 0, h = 0;
    ASSERT_TRUE(DecodesAsPng(PackTest::ReadAll(Small / "assets/brand/logo.png"), w, h));
    EXPECT_GE(w, 520);
    EXPECT_GE(h, 223);
    ASSERT_TRUE(DecodesAsPng(PackTest::ReadAll(Small / "assets/brand/isotipo.png"), w, h));
    EXPECT_EQ(w, 44);
    EXPECT_EQ(h, 44);
}

TEST(PackGeneration, SoundsAreRiffWaveAndMusicIsOgg) {
    for (const auto& [path, bytes] : PackTest::Tree(Small)) {
        std::string ext = fs::path(path).extension().string();
        if (ext == ".wav") {
            // The size check guards the iterator ranges below. A RIFF file has its tag in bytes 0
            // to 3, a length in 4 to 7 and the form type in 8 to 11.
            ASSERT_GE(bytes.size(), 44u) << path;
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF") << path;
            EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE") << path;
        } else if (ext == ".ogg") {
            ASSERT_GE(bytes.size(), 4u) << path;
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS") << path;
        }
    }
}
