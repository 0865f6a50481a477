// shot_region A.png B.png X Y W H: how much of a rectangle of two screenshots changed, as the percentage of its
// pixels whose largest channel difference passes 32 of 255 (one number on standard output). The play-through
// scripts use it to tell that a window came up, a count changed or a screen stayed as it was, within a tolerance
// that lets the world's wandering creatures and flickering lamps pass.
#include <algorithm>
#include <cmath>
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

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s A.png B.png X Y W H\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    auto a = Load(argv[1]), b = Load(argv[2]);
    if (!a || !b) {
        std::fprintf(stderr, "cannot read %s\n", a ? argv[2] : argv[1]);
        return 1;
    }
    if (w < 1 || h < 1 || x < 0 || y < 0 || x + w > std::min(a->GetWidth(), b->GetWidth()) ||
        y + h > std::min(a->GetHeight(), b->GetHeight())) {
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
