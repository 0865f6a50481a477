/*
 * Paints a grid of cells into one RGB byte image, px by px pixels a cell. Build first rejects
 * inputs that do not fit, then starts from an all-black image and fills in only the cells with
 * water ground. Whole cells decide red and green, while blue may vary inside a cell, following its
 * coast sample.
 */
#include "Core/Data/WaterMask.h"

namespace Morvek::Core::Data {

std::optional<std::vector<uint8_t>> WaterMask::Build(const std::vector<bool>& ground, const std::vector<bool>& open, int width, int height,
                                                     int px, const std::vector<bool>& tide, const std::vector<const CoastSample*>& coast) {
    if (width < 1 || height < 1 || width > MaxCells || height > MaxCells || px < 1 || px > 64) return std::nullopt;
    // The limits above keep these products at 1024 * 64 = 65536 at most, so they cannot overflow
    // an int.
    if (width * px > MaxPixels || height * px > MaxPixels) return std::nullopt;
    size_t cells = size_t(width) * size_t(height);
    if (ground.size() != cells || open.size() != cells || tide.size() != cells || (!coast.empty() && coast.size() != cells)) return std::nullopt;
    bool any = false;
    for (bool g : ground) any = any || g;
    if (!any) return std::nullopt;

    size_t w = size_t(width) * size_t(px);
    std::vector<uint8_t> rgb(w * size_t(height) * size_t(px) * 3, 0);
    for (int cy = 0; cy < height; ++cy) {
        for (int cx = 0; cx < width; ++cx) {
            size_t c = size_t(cy) * size_t(width) + size_t(cx);
            if (!ground[c]) continue;
            bool isOpen = open[c];
            const CoastSample* sample = tide[c] && !coast.empty() ? coast[c] : nullptr;
            for (int y = 0; y < px; ++y) {
                for (int x = 0; x < px; ++x) {
                    uint8_t shore = 0;
                    if (isOpen) shore = 255;
                    else if (sample) shore = (*sample)[size_t(y * SampleSize / px) * SampleSize + size_t(x * SampleSize / px)] ? 255 : 0;
                    // Rows run across the whole image, not one cell: with width 2 and px 16, w is
                    // 32, and pixel (2, 3) of cell (1, 0) starts at byte (3 * 32 + 16 + 2) * 3 =
                    // 342.
                    size_t p = ((size_t(cy) * size_t(px) + size_t(y)) * w + size_t(cx) * size_t(px) + size_t(x)) * 3;
                    rgb[p] = 255;
                    rgb[p + 1] = isOpen ? 255 : 0;
                    rgb[p + 2] = shore;
                }
            }
        }
    }
    return rgb;
}

}
