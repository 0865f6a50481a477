/*
 * Converts between PNG bytes and tightly packed 8-bit pixel rows with libpng's simplified API.
 * Decode reads the header, checks the size, picks an output format and only then allocates and
 * reads the pixels; Encode goes the other way in a single call.
 */
#include "engine/core/io/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::PngCodec {

Result<Pixels> Decode(const uint8_t* bytes, size_t size, int maxSide) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (size == 0) return Fail("not a PNG: no bytes");
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        std::string why = png.message;
        png_image_free(&png);
        return Fail("not a PNG: " + why);
    }
    // A negative `maxSide` counts as 0, so it refuses every image instead of turning into a huge
    // unsigned limit.
    if (png.width == 0 || png.height == 0 || png.width > png_uint_32(std::max(0, maxSide)) ||
        png.height > png_uint_32(std::max(0, maxSide))) {
        std::string sides = std::to_string(png.width) + "x" + std::to_string(png.height);
        png_image_free(&png);
        return Fail("PNG of " + sides + " pixels: a side is empty or over " + std::to_string(maxSide));
    }
    // Setting `format` makes libpng convert on reading, so palette and 16-bit files also come out
    // as plain 8-bit channels.
    int channels;
    if (png.format & PNG_FORMAT_FLAG_ALPHA) {
        channels = 4;
        png.format = PNG_FORMAT_RGBA;
    } else if (png.format & PNG_FORMAT_FLAG_COLOR) {
        channels = 3;
        png.format = PNG_FORMAT_RGB;
    } else {
        channels = 1;
        png.format = PNG_FORMAT_GRAY;
    }
    std::vector<uint8_t> data(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows without padding: 5 RGB pixels take 15 bytes. Success also
    // releases libpng's state.
    if (!png_image_finish_read(&png, nullptr, data.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return Fail("corrupt PNG: " + why);
    }
    return Pixels{int(png.width), int(png.height), channels, std::move(data)};
}

std::vector<uint8_t> Encode(int width, int height, int channels, const uint8_t* data) {
    if (width <= 0 || height <= 0 || !data || (channels != 1 && channels != 3 && channels != 4)) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = channels == 1 ? PNG_FORMAT_GRAY : (channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA);
    // One pass into a buffer of the worst-case size: asking libpng for the exact size first compresses twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, data, 0, nullptr)) return {};
    // `size` went in as the capacity and came back as the bytes written.
    out.resize(size);
    return out;
}

} // namespace engine::PngCodec
