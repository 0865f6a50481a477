// shot_region A.png B.png X Y W H: how much of a rectangle of two screenshots changed, as the percentage of its
// pixels whose largest channel difference passes 32 of 255 (one number on standard output). The play-through
// scripts use it to tell that a window came up, a count changed or a screen stayed as it was, within a tolerance
// that lets the world's wandering creatures and flickering lamps pass.
// shot_region FILE X Y W H: a digest of the rectangle's pixels, for roads that need a part of the screen to look
// exactly the same in two runs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Image.h"

using namespace engine;

namespace {

Ref<Image> Load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = MakeRef<Image>();
    if (bytes.empty() || image->LoadPngFromBuffer(bytes) != Error::Ok) return nullptr;
    return image;
}

} // namespace

namespace {

bool Inside(const Image& image, int x, int y, int w, int h) {
    return w >= 1 && h >= 1 && x >= 0 && y >= 0 && x + w <= image.GetWidth() && y + h <= image.GetHeight();
}

int Digest(const char* path, int x, int y, int w, int h) {
    auto image = Load(path);
    if (!image) return std::fprintf(stderr, "cannot read %s\n", path), 2;
    if (!Inside(*image, x, y, w, h)) return std::fprintf(stderr, "the rectangle %d,%d %dx%d lies outside %s\n", x, y, w, h, path), 2;
    uint64_t digest = 1469598103934665603ull; // FNV-1a over the 8-bit channels
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const Color p = image->GetPixel(i, j);
            for (float c : {p.R, p.G, p.B, p.A}) {
                digest ^= uint64_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
                digest *= 1099511628211ull;
            }
        }
    std::printf("%016llx\n", static_cast<unsigned long long>(digest));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6) return Digest(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s A.png B.png X Y W H | FILE X Y W H\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    auto a = Load(argv[1]), b = Load(argv[2]);
    if (!a || !b) {
        std::fprintf(stderr, "cannot read %s\n", a ? argv[2] : argv[1]);
        return 1;
    }
    if (!Inside(*a, x, y, w, h) || !Inside(*b, x, y, w, h)) {
        std::fprintf(stderr, "the rectangle %d,%d %dx%d lies outside the pictures\n", x, y, w, h);
        return 1;
    }
    long changed = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const Color p = a->GetPixel(i, j), q = b->GetPixel(i, j);
            if (std::max({std::fabs(p.R - q.R), std::fabs(p.G - q.G), std::fabs(p.B - q.B)}) * 255.0f > 32.0f) ++changed;
        }
    std::printf("%.1f\n", 100.0 * double(changed) / (double(w) * h));
    return 0;
}
