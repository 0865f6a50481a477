/*
 * Covers images in memory and as PNG, textures made from them, and polygon triangulation. A
 * generated pattern serves as source for most image tests, and results are compared with the
 * source image instead of stored files. GD::SetQuiet is turned on around several calls that are
 * meant to fail and off again afterwards, so that the setting does not carry over into later
 * tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Error.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Geometry2D.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"

using namespace engine;

namespace {

// Each channel follows its own formula in x and y, so swapped axes or shifted rows show up: (1, 2)
// is 40, 120, 60, 245 while (2, 1) is 80, 60, 60, 235. Alpha stays above 0 for widths up to 26.
Ref<Image> Pattern(Image::Format format, int w, int h) {
    auto img = Image::Create(w, h, false, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->SetPixel(x, y, Color8(x * 40 % 256, y * 60 % 256, (x + y) * 20 % 256, 255 - x * 10));
    return img;
}

class ImagePng : public ::testing::TestWithParam<Image::Format> {};

TEST_P(ImagePng, RoundTripsThroughBufferAndFile) {
    // Unequal odd sides reveal a mix-up of width and height or a wrong row length.
    auto img = Pattern(GetParam(), 7, 5);
    std::vector<uint8_t> png = img->SavePngToBuffer();
    ASSERT_FALSE(png.empty());
    Image back;
    ASSERT_EQ(back.LoadPngFromBuffer(png), Error::Ok);
    EXPECT_EQ(back.GetFormat(), GetParam());
    EXPECT_EQ(back.GetSize(), Vector2i(7, 5));
    // Compared with the image's stored bytes, not the pattern's colours, because L8 and Rgb8
    // already drop information in SetPixel.
    EXPECT_EQ(back.GetData(), img->GetData());

    // The format number in the name keeps the parameterised cases from sharing one file.
    auto path = std::filesystem::temp_directory_path() / ("morvek_image_" + std::to_string(int(GetParam())) + ".png");
    ASSERT_EQ(img->SavePng(path.string()), Error::Ok);
    auto loaded = Image::LoadFromFile(path.string());
    // Removed before the assertions, so a failed load does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetData(), img->GetData());
}

INSTANTIATE_TEST_SUITE_P(Formats, ImagePng, ::testing::Values(Image::Format::L8, Image::Format::Rgb8, Image::Format::Rgba8));

TEST(ImageFiles, BadInputFailsWithoutAnImage) {
    GD::SetQuiet(true);
    Image img;
    EXPECT_NE(img.LoadPngFromBuffer({}), Error::Ok);
    // Begins like a PNG signature but breaks off into other bytes.
    EXPECT_NE(img.LoadPngFromBuffer({0x89, 'P', 'N', 'G', 1, 2, 3}), Error::Ok);
    auto png = Pattern(Image::Format::Rgba8, 4, 4)->SavePngToBuffer();
    png.resize(png.size() / 2); // truncated
    EXPECT_NE(img.LoadPngFromBuffer(png), Error::Ok);
    // The same object went through all the failed loads, so no partly decoded pixels may remain in
    // it.
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_EQ(Image::LoadFromFile("/nonexistent/morvek.png"), nullptr);
    // 2 x 2 pixels of 3 bytes need 12 bytes, and 11 is one short. The result is an empty image,
    // whereas LoadFromFile returns null on failure.
    EXPECT_TRUE(Image::CreateFromData(2, 2, false, Image::Format::Rgb8, std::vector<uint8_t>(11))->IsEmpty());
    EXPECT_NE(Image().SavePng("/tmp/never.png"), Error::Ok);
    GD::SetQuiet(false);
}

TEST(ImagePixels, FormatsStoreWhatTheyCanHold) {
    auto rgb = Image::CreateFromData(1, 1, false, Image::Format::Rgb8, {255, 0, 51});
    // 51 / 255 is 0.2, and a format without alpha reads back as opaque.
    EXPECT_EQ(rgb->GetPixel(0, 0), Color(1, 0, 0.2f, 1));
    auto l8 = Image::Create(2, 1, false, Image::Format::L8);
    l8->SetPixel(1, 0, Color::White());
    EXPECT_EQ(l8->GetPixel(1, 0), Color::White());
    EXPECT_EQ(l8->GetPixel(0, 0), Color::Black());
    GD::SetQuiet(true);
    // Valid x values are 0 and 1; reading outside gives transparent instead of failing.
    EXPECT_EQ(l8->GetPixel(2, 0), Color::Transparent());
    GD::SetQuiet(false);
}

TEST(ImageEditing, RegionBlitCropAndResize) {
    auto src = Pattern(Image::Format::Rgba8, 8, 8);
    // The request covers 6 to 9 on both axes but the source ends at 7.
    auto region = src->GetRegion(Rect2i(6, 6, 4, 4)); // clipped to 2x2
    EXPECT_EQ(region->GetSize(), Vector2i(2, 2));
    EXPECT_EQ(region->GetPixel(1, 1), src->GetPixel(7, 7));

    auto dst = Image::Create(4, 4, false, Image::Format::Rgba8);
    // Source (x, y) lands at (x - 2, y + 1), so columns 2 to 5 and rows 0 to 2 are copied and row
    // 0 of the target stays untouched.
    dst->BlitRect(src, Rect2i(0, 0, 8, 8), Vector2i(-2, 1)); // clipped on both sides
    EXPECT_EQ(dst->GetPixel(0, 1), src->GetPixel(2, 0));
    EXPECT_EQ(dst->GetPixel(3, 3), src->GetPixel(5, 2));
    EXPECT_EQ(dst->GetPixel(0, 0), Color::Transparent());

    auto crop = Pattern(Image::Format::Rgb8, 4, 4);
    Color keep = crop->GetPixel(1, 1);
    // Narrows the image and makes it taller in one call. Pixels keep their distance from the top
    // left corner and the added rows are black.
    crop->Crop(2, 6);
    EXPECT_EQ(crop->GetSize(), Vector2i(2, 6));
    EXPECT_EQ(crop->GetPixel(1, 1), keep);
    EXPECT_EQ(crop->GetPixel(0, 5), Color::Black());

    auto solid = Image::Create(3, 3, false, Image::Format::Rgba8);
    solid->Fill(Color(0.2f, 0.4f, 0.6f, 1));
    // Interpolating a uniform colour must not change it, whatever the filter.
    solid->Resize(7, 5);
    EXPECT_EQ(solid->GetSize(), Vector2i(7, 5));
    EXPECT_TRUE(solid->GetPixel(3, 2).IsEqualApprox(Color8(51, 102, 153)));
}

TEST(ImageTextures, CopyTheImageAndHandOutCopies) {
    auto img = Pattern(Image::Format::Rgba8, 3, 2);
    auto tex = ImageTexture::CreateFromImage(img);
    const Color marker(1, 0, 1, 1);
    // Changing the source after the texture was created must have no effect until Update is
    // called.
    img->SetPixel(0, 0, marker);
    EXPECT_EQ(tex->GetSize(), Vector2(3, 2));
    EXPECT_NE(tex->GetImage()->GetPixel(0, 0), marker);
    uint64_t version = tex->ContentVersion();
    tex->Update(img);
    EXPECT_GT(tex->ContentVersion(), version);
    EXPECT_EQ(tex->GetImage()->GetPixel(0, 0), marker);
    GD::SetQuiet(true);
    tex->Update(Image::Create(5, 5, false, Image::Format::Rgba8)); // other size: refused
    GD::SetQuiet(false);
    // The width of 3 shows that the refused update left the old image in place.
    EXPECT_EQ(tex->GetWidth(), 3);
}

TEST(Geometry2DTriangulate, CutsSimplePolygonsOfEitherWindingAndRefusesDegenerateOnes) {
    // Sums half the absolute cross product of two edges per triangle, so the winding of the
    // triangles does not matter.
    auto area = [](const std::vector<Vector2>& p, const std::vector<int>& idx) {
        float sum = 0;
        // Adding 2 to the index, not subtracting it from the unsigned size, keeps the condition
        // correct for an empty list.
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            sum += std::abs((p[size_t(idx[i + 1])] - p[size_t(idx[i])]).Cross(p[size_t(idx[i + 2])] - p[size_t(idx[i])])) / 2;
        return sum;
    };
    std::vector<Vector2> lShape{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    auto idx = Geometry2D::TriangulatePolygon(lShape);
    // A simple polygon with 6 corners splits into 4 triangles, hence 12 indices. The area is 4 x 1
    // plus 1 x 3, which is 7.
    EXPECT_EQ(idx.size(), 12u);
    EXPECT_FLOAT_EQ(area(lShape, idx), 7);
    std::vector<Vector2> reversed(lShape.rbegin(), lShape.rend());
    idx = Geometry2D::TriangulatePolygon(reversed);
    EXPECT_FLOAT_EQ(area(reversed, idx), 7);
    // The point (2, 0) lies on a straight edge. Only the area is checked, so it does not matter
    // how many triangles are made.
    std::vector<Vector2> withCollinear{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_FLOAT_EQ(area(withCollinear, Geometry2D::TriangulatePolygon(withCollinear)), 16);
    EXPECT_TRUE(Geometry2D::TriangulatePolygon({{0, 0}, {1, 1}}).empty());
    // Three points on one line enclose no area, so there is nothing to cut.
    EXPECT_TRUE(Geometry2D::TriangulatePolygon({{0, 0}, {1, 1}, {2, 2}}).empty());
}

} // namespace
