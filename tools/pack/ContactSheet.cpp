/*
 * Draws overview pictures of the packed art and returns them as rasters, leaving the saving to the
 * caller. SkinSheet and PagesSheet lay out their items in labelled grids. CharacterSheet fills its
 * grid with figures from Compose, which stacks body, head, helmet, weapon and shield graphics read
 * from the Atlas. The Atlas is only read here, so its images have to be in place before these
 * functions run.
 */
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
    // Rounds up, so a part-filled last row still gets its space: 9 assets in 8 columns give 16 / 8
    // = 2 rows.
    int rows = int(assets.size() + cols - 1) / cols;
    Raster r(w, rows * cell + 40, Rgba::Hex(0x231a14));
    TextArt font(LabelFont);
    font.Draw(r, "Morvek UI skin (assets/ui)", 10, 26, 18, Rgba::Hex(0xffe2b4));
    for (size_t i = 0; i < assets.size(); ++i) {
        int cx = int(i % cols) * cell, cy = 40 + int(i / cols) * cell;
        const Raster& img = assets[i].Image;
        // Nine-patch boxes are shown stretched a little, as the client would draw them.
        int iw = img.Width(), ih = img.Height();
        // A box with side margins is widened to at least 120 pixels so that the stretch shows, and
        // capped at 140 to stay inside its cell.
        int sw = std::min(cell - 10, std::max(iw, assets[i].Margin[0] + assets[i].Margin[2] > 0 ? 120 : iw));
        int sh = std::min(cell - 34, std::max(ih, assets[i].Margin[1] + assets[i].Margin[3] > 0 ? 80 : ih));
        Raster shown(sw, sh);
        const int* m = assets[i].Margin;
        if (m[0] + m[2] > 0 || m[1] + m[3] > 0) {
            // Nine-patch stretch.
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    // Maps a target pixel to its source pixel along one axis: both margins are
                    // copied unscaled and the middle is stretched. With size 120, source 24 and
                    // margins of 8, pixel 5 reads 5, pixel 115 reads 19 and pixel 60 reads 8 + 52
                    // * 8 / 104 = 12. The lower bounds of 1 keep the division valid when the
                    // margins use up the whole length.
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

Raster PagesSheet(const Atlas& atlas, const TerrainArtTypes& art) {
    // Atlas pages side by side at half size, two columns, over a checker that shows transparency.
    std::vector<std::pair<int32_t, const Raster*>> pages;
    // Pages at -4000 and below are left out, which covers art that AddBeside puts 1000 below a
    // terrain page. Keys come in ascending order, so terrain pages precede atlas pages.
    for (const auto& [p, img] : atlas.Pages()) if (p > 0 || (p < 0 && p > -4000)) pages.push_back({p, &img});
    const int half = Atlas::PageSize / 2, cols = 3;
    int rows = int(pages.size() + cols - 1) / cols;
    Raster r(cols * (half + 10) + 10, rows * (half + 30) + 10, Rgba::Hex(0x231a14));
    TextArt font(LabelFont);
    for (size_t i = 0; i < pages.size(); ++i) {
        int x = 10 + int(i % cols) * (half + 10), y = 30 + int(i / cols) * (half + 30);
        for (int j = 0; j < half; ++j)
            for (int k = 0; k < half; ++k) r.Set(x + k, y + j, ((j / 8 + k / 8) & 1) ? Rgba::Hex(0x4a4440) : Rgba::Hex(0x3a3430));
        const int32_t number = pages[i].first;
        r.Blit((number < 0 ? ShadedPage(atlas, art, number) : *pages[i].second).Scaled(half, half), x, y);
        std::string label = pages[i].first > 0 ? "atlas/" + std::to_string(pages[i].first) + ".png"
                                               : "terrain/" + std::to_string(-pages[i].first) + ".png";
        font.Draw(r, label, x, y - 8, 14, Rgba::Hex(0xffe2b4));
    }
    return r;
}

}

namespace Morvek::Pack {

Raster Compose(const Atlas& atlas, const CharacterArt& chars, int32_t body, int32_t head, int32_t helmet, int32_t weapon,
               int32_t shield, int heading, int frame) {
    // Draws a figure as the client does: every part bottom-centred in the 64-pixel cell, in heading order.
    Raster cell(96, 160);
    const int ox = 16, oy = 80;   // the cell's top-left inside the picture
    auto draw = [&](int32_t anim, int dx, int dy) {
        const GfxEntry* e = atlas.Find(anim);
        if (!e) return;
        // The frame is clamped to the last one, so parts with fewer frames than the body still
        // draw: frame 6 of a 4-frame graphic shows frame 3.
        int32_t g = e->Frames.size() > 1 ? e->Frames[std::min<size_t>(frame, e->Frames.size() - 1)] : anim;
        Raster px = atlas.Pixels(g);
        if (!px.Width()) return;
        // Wide parts may overhang the 64-pixel cell evenly: a 96-wide graphic gets (64 - 96) / 2 =
        // -16 and starts at the picture's left edge.
        cell.Blit(px, ox + dx + (64 - px.Width()) / 2, oy + dy + 64 - px.Height());
    };
    const CharacterArt::Body* b = nullptr;
    for (const auto& bb : chars.Bodies) if (bb.Id == body) b = &bb;
    if (!b) return cell;
    // Headings run from 1 to 4 and index the four-entry arrays directly, without a range check, so
    // callers must stay in that range.
    int i = heading - 1;
    auto part = [&](const std::map<int32_t, std::array<int32_t, 4>>& table, int32_t id) -> int32_t {
        auto it = table.find(id);
        return it == table.end() ? 0 : it->second[i];
    };
    // Drawing order decides what covers what: for headings 1 and 2 the shield goes down before the
    // body and is hidden by it, for 3 and 4 it comes last and lies on top.
    if (i < 2 && shield) draw(part(chars.Shields, shield), 0, 0);
    draw(b->Walk[i], 0, 0);
    if (head) draw(part(chars.Heads, head), b->HeadX, b->HeadY);
    if (helmet) draw(part(chars.Helmets, helmet), b->HeadX, b->HeadY - 68);
    if (weapon) draw(part(chars.Weapons, weapon), 0, 0);
    if (i >= 2 && shield) draw(part(chars.Shields, shield), 0, 0);
    return cell;
}

Raster CharacterSheet(const Atlas& atlas, const CharacterArt& chars) {
    struct Fig { int32_t Body, Head, Helmet, Weapon, Shield; };
    const Fig figs[] = {{1, 1, 0, 0, 0}, {2, 4, 1, 2, 0}, {3, 5, 0, 0, 0}, {4, 7, 5, 4, 0}, {5, 13, 3, 2, 1},
                        {6, 2, 2, 1, 2}, {7, 8, 4, 3, 0}, {8, 10, 0, 3, 0}, {9, 3, 5, 5, 0}, {10, 11, 0, 6, 0},
                        {11, 16, 0, 0, 0}, {12, 19, 2, 1, 3}, {20, 0, 0, 1, 1}, {21, 0, 0, 5, 0}, {22, 0, 0, 2, 0},
                        {23, 0, 0, 0, 0}, {24, 0, 0, 0, 0}, {25, 0, 0, 0, 0}, {26, 0, 0, 0, 0}, {27, 0, 0, 0, 0}};
    const int cw = 96, ch = 130;
    Raster r(cw * 8, ch * int(std::size(figs) / 2) + 10, Rgba::Hex(0x4f7a2e));
    r.NoiseShade(0, 0, r.Width(), r.Height(), 0.1f, 8, 5, 3);
    for (size_t k = 0; k < std::size(figs); ++k)
        for (int h = 1; h <= 4; ++h) {
            const Fig& f = figs[k];
            Raster c = Compose(atlas, chars, f.Body, f.Head, f.Helmet, f.Weapon, f.Shield, h, (h + int(k)) % 4);
            // Two figures share a row, four headings apiece: figure 3 fills columns 4 to 7 of row
            // 1.
            int col = int(k % 2) * 4 + (h - 1), row = int(k / 2);
            // Pictures are 160 high but rows are 130 apart, so each starts 30 pixels higher and
            // its top strip overlaps the row above. The 64-pixel cell then ends at 114, inside its
            // own row.
            r.Blit(c, col * cw, row * ch - 30);
        }
    return r;
}

}
