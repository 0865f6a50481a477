// The pack's pictures show what the client and the docs mean by them: the defence icons the statistics window
// names, a picture for every spell of the book, cave rock that reads as rock, and contact sheets that show the
// dungeon geometry painted as players see it rather than its raw channels.
#include "Art.h"
#include "Atlas.h"
#include "ContactSheet.h"
#include "GfxIds.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>

using namespace Morvek::Pack;

namespace {
// How far a 32 x 32 icon's outline is from its own transpose: 0 for a disc, large for anything taller than wide.
double Unround(const Raster& icon) {
    int opaque = 0, differ = 0;
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x) {
            const bool here = icon.At(x, y).A > 0;
            opaque += here;
            differ += here != (icon.At(y, x).A > 0);
        }
    return opaque ? double(differ) / opaque : 1.0;
}

Rgba Mean(const Raster& r) {
    double c[3] = {};
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const Rgba p = r.At(x, y);
            c[0] += p.R, c[1] += p.G, c[2] += p.B;
        }
    const double n = double(r.Width()) * r.Height();
    return Rgba(uint8_t(c[0] / n), uint8_t(c[1] / n), uint8_t(c[2] / n));
}
} // namespace

// The statistics window shows 526 beside "Armadura" and 4860 beside "Escudo".
TEST(PackPictures, TheDefenceIconsAreAnArmourAndAShield) {
    Atlas atlas;
    DrawItems(atlas);
    const Raster armour = atlas.Pixels(526), shield = atlas.Pixels(4860);
    ASSERT_EQ(armour.Width(), 32);
    ASSERT_EQ(shield.Width(), 32);
    EXPECT_LT(Unround(shield), 0.03) << "the shield is the round one";
    EXPECT_GT(Unround(armour), 0.15) << "the armour is a breastplate, not a disc";
}

TEST(PackPictures, EverySpellOfTheBookHasAPictureOfItsOwn) {
    Atlas atlas;
    DrawItems(atlas);
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < GfxIds::SpellIconCount; ++i) {
        const Raster icon = atlas.Pixels(GfxIds::SpellIcons + i);
        ASSERT_GT(icon.Width(), 0) << i;
        EXPECT_TRUE(seen.insert(icon.Bytes()).second) << "spell icon " << i << " repeats another";
    }
}

// The newbie cave's wall and the rock above it (the cap) are stone: neither is green like grass.
TEST(PackPictures, CaveWallsAndTheirTopsAreRock) {
    const auto materials = Materials();
    for (const char* name : {"materials/newbie-wall", "materials/newbie-cap", "materials/catacombs-cap"}) {
        SCOPED_TRACE(name);
        const Rgba m = Mean(materials.at(name));
        EXPECT_LE(int(m.G), std::max(int(m.R), int(m.B)) + 6) << int(m.R) << "," << int(m.G) << "," << int(m.B);
    }
}

// The terrain pages hold the dungeon geometry (pure red, green and blue) and black placeholders of hand-painted
// art; the sheet paints both with their materials. (Other art on those pages may well hold a pure black pixel.)
TEST(PackPictures, ThePageSheetShowsNoRawDungeonGeometry) {
    Atlas atlas;
    TerrainArtTypes art;
    DrawGround(atlas, art);
    ASSERT_FALSE(art.ArtType.empty());
    std::map<int32_t, Raster> shaded;
    long checked = 0;
    for (const auto& [g, e] : atlas.Entries()) {
        if (!art.ArtType.count(g) || e.Page >= 0) continue;
        auto page = shaded.find(e.Page);
        if (page == shaded.end()) page = shaded.emplace(e.Page, ShadedPage(atlas, art, e.Page)).first;
        long raw = 0;
        for (int y = e.Y; y < e.Y + e.Height; ++y)
            for (int x = e.X; x < e.X + e.Width; ++x) {
                const Rgba p = page->second.At(x, y);
                raw += p == Rgba(255, 0, 0) || p == Rgba(0, 255, 0) || p == Rgba(0, 0, 255) || p == Rgba(0, 0, 0);
                ++checked;
            }
        EXPECT_EQ(raw, 0) << "graphic " << g << " on terrain page " << -e.Page;
    }
    EXPECT_GT(checked, 0);
}
