#include "ContactSheet.h"
#include "TextArt.h"
#include <algorithm>

namespace Morvek::Pack {

namespace {
const char* LabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Raster SkinSheet(const std::vector<SkinAsset>& assets) {
    const int w = 1200, cell = 150;
    int cols = w / cell;
    int rows = int(assets.size() + cols - 1) / cols;
    Raster r(w, rows * cell + 40, Rgba::Hex(0x231a14));
    TextArt font(LabelFont);
    font.Draw(r, "Morvek UI skin (assets/ui)", 10, 26, 18, Rgba::Hex(0xffe2b4));
    for (size_t i = 0; i < assets.size(); ++i) {
        int cx = int(i % cols) * cell, cy = 40 + int(i / cols) * cell;
        const Raster& img = assets[i].Image;
        // Nine-patch boxes are shown stretched a little, as the client would draw them.
        int iw = img.Width(), ih = img.Height();
        int sw = std::min(cell - 10, std::max(iw, assets[i].Margin[0] + assets[i].Margin[2] > 0 ? 120 : iw));
        int sh = std::min(cell - 34, std::max(ih, assets[i].Margin[1] + assets[i].Margin[3] > 0 ? 80 : ih));
        Raster shown(sw, sh);
        const int* m = assets[i].Margin;
        if (m[0] + m[2] > 0 || m[1] + m[3] > 0) {
            // Nine-patch stretch.
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    auto map = [](int p, int size, int src, int a, int b) {
                        if (p < a) return p;
                        if (p >= size - b) return src - (size - p);
                        int mid = std::max(1, src - a - b);
                        return a + (p - a) * mid / std::max(1, size - a - b);
                    };
                    shown.Set(x, y, img.At(map(x, sw, iw, m[0], m[2]), map(y, sh, ih, m[1], m[3])));
                }
        } else {
            shown = img.Width() <= 48 && img.Height() <= 48 ? img.Scaled(iw * 2, ih * 2) : img;
            if (shown.Width() > cell - 10) shown = img;
        }
        r.Blit(shown, cx + (cell - shown.Width()) / 2, cy + 4 + (cell - 34 - shown.Height()) / 2);
        std::string label = assets[i].Name;
        int tw = font.Measure(label, 11);
        font.Draw(r, label, cx + std::max(2, (cell - tw) / 2), cy + cell - 12, 11, Rgba::Hex(0xc8a57a));
    }
    return r;
}

Raster AtlasSheet(const Atlas& atlas) {
    // Atlas pages side by side at half size, two columns, over a checker that shows transparency.
    std::vector<std::pair<int32_t, const Raster*>> pages;
    for (const auto& [p, img] : atlas.Pages()) if (p > 0 || (p < 0 && p > -4000)) pages.push_back({p, &img});
    const int half = Atlas::PageSize / 2, cols = 3;
    int rows = int(pages.size() + cols - 1) / cols;
    Raster r(cols * (half + 10) + 10, rows * (half + 30) + 10, Rgba::Hex(0x231a14));
    TextArt font(LabelFont);
    for (size_t i = 0; i < pages.size(); ++i) {
        int x = 10 + int(i % cols) * (half + 10), y = 30 + int(i / cols) * (half + 30);
        for (int j = 0; j < half; ++j)
            for (int k = 0; k < half; ++k) r.Set(x + k, y + j, ((j / 8 + k / 8) & 1) ? Rgba::Hex(0x4a4440) : Rgba::Hex(0x3a3430));
        r.Blit(pages[i].second->Scaled(half, half), x, y);
        std::string label = pages[i].first > 0 ? "atlas/" + std::to_string(pages[i].first) + ".png"
                                               : "terrain/" + std::to_string(-pages[i].first) + ".png";
        font.Draw(r, label, x, y - 8, 14, Rgba::Hex(0xffe2b4));
    }
    return r;
}

}
