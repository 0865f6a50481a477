// png-region FILE X Y W H: prints a digest of the pixels of one rectangle of a PNG picture, so the end-to-end
// roads can tell whether a part of the screen looks the same in two screenshots. Exit code 2 on any fault.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Number(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out >= 0 && out <= 1 << 16;
}

} // namespace

int main(int argc, char** argv) {
    long x = 0, y = 0, w = 0, h = 0;
    if (argc != 6 || !Number(argv[2], x) || !Number(argv[3], y) || !Number(argv[4], w) || !Number(argv[5], h) || w < 1 ||
        h < 1) {
        std::fprintf(stderr, "usage: png-region FILE X Y W H\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png-region: %s: %s\n", argv[1], image.message);
        return 2;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "png-region: %s: %s\n", argv[1], image.message);
        return 2;
    }
    if (x + w > long(image.width) || y + h > long(image.height)) {
        std::fprintf(stderr, "png-region: the rectangle leaves the %ux%u picture\n", image.width, image.height);
        return 2;
    }
    uint64_t digest = 1469598103934665603ull; // FNV-1a
    for (long row = y; row < y + h; ++row)
        for (long i = (row * long(image.width) + x) * 4; i < (row * long(image.width) + x + w) * 4; ++i) {
            digest ^= pixels[size_t(i)];
            digest *= 1099511628211ull;
        }
    std::printf("%016llx\n", static_cast<unsigned long long>(digest));
    return 0;
}
