/*
 * Draws the item, equipment and spell icons as 32-pixel pictures and adds them to the Atlas by id.
 * An icon starts as an empty raster from Icon, is painted from back to front with plain shapes,
 * gets its dark outline from Finish and is then added, so the order of the calls decides what
 * covers what. Forms that differ mainly in colour or size, such as blades, potions, tools, shields
 * and body armour, come from shared helpers or lambdas, and the rest are drawn in place.
 */
#include "Art.h"
#include "GfxIds.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

namespace {
// Serves as the outline colour and also for inner details such as eye sockets, visor slits and saw
// teeth.
constexpr Rgba Ink = Rgba::Hex(0x140e0a);
constexpr Rgba Steel = Rgba::Hex(0xc8ccd4), SteelDark = Rgba::Hex(0x7a808a), Wood = Rgba::Hex(0x8a5a30);
constexpr Rgba Gold = Rgba::Hex(0xe8c048), Leather = Rgba::Hex(0x7a4a28);

// Coordinates throughout are written for this 32-pixel square, with rows counting downward. The
// size is repeated in Finish, so both must change together.
Raster Icon() { return Raster(32, 32); }
// Changes the raster in place. It belongs after the last shape and before the raster is added,
// since a shape painted later would lie over the outline and have none of its own.
void Finish(Raster& r) { r.Outline(0, 0, 32, 32, Ink); }

// Draws a weapon along the rising diagonal. The hilt stays fixed at the lower left and len moves
// just the tip, so one routine serves dagger and sword.
Raster Blade(float len, float width, Rgba hilt) {
    Raster r = Icon();
    // The factor 0.707 splits the length evenly between across and up at 45 degrees. A length of
    // 12 puts the tip near (15.5, 16.5), and 24 puts it near (24, 8).
    float x0 = 7, y0 = 25, x1 = x0 + len * 0.707f, y1 = y0 - len * 0.707f;
    r.Line(x0, y0, x1, y1, SteelDark, width + 1);
    // The light core is 1.5 narrower than the dark line below it, which leaves a 0.75-pixel dark
    // edge on both sides whatever the width.
    r.Line(x0, y0, x1, y1, Steel, width - 0.5f);
    r.Line(x0 + 1, y0 - 2, x1 - 1, y1, Rgba(255, 255, 255, 160), 0.8f);
    // The guard runs square to the blade and is drawn after it, so it hides the blade's blunt
    // lower end.
    r.Line(3, 22, 10, 29, hilt, 2.8f);    // guard
    r.Line(3, 29, 7, 25, Leather, 3);     // grip
    r.FillCircle(3, 29, 1.8f, hilt);
    Finish(r);
    return r;
}
Raster Potion(Rgba liquid) {
    Raster r = Icon();
    r.FillEllipse(16, 21, 9, 8.5f, Rgba(190, 210, 220, 150));
    // The liquid is smaller than the glass and sits 1.5 pixels lower. Its top is at row 16 while
    // the glass starts at 12.5, which leaves a clear gap that makes the bottle look part full.
    r.FillEllipse(16, 22.5f, 8, 6.5f, liquid);
    r.FillRect(13, 7, 6, 8, Rgba(190, 210, 220, 150));
    // The stopper's last row covers the first row of the neck, so no gap opens between them.
    r.FillRect(12, 4, 8, 4, Rgba::Hex(0x8a6a40));
    r.FillEllipse(12.5f, 19, 1.6f, 2.5f, Rgba(255, 255, 255, 200));
    Finish(r);
    return r;
}
// The handle is common to all tools and is drawn first, so the head covers its upper end. Kinds 0,
// 1 and 2 are pickaxe, axe and hammer, and any other number gives the saw.
Raster Tool(Rgba head, int kind) {
    Raster r = Icon();
    r.Line(6, 28, 24, 8, Wood, 3);
    r.Line(6, 28, 24, 8, Wood.Shade(1.3f), 1);
    switch (kind) {
    case 0: r.FillPolygon({14, 6, 30, 14, 26, 16, 18, 10, 12, 12}, head); break;                  // pickaxe
    case 1: r.FillPolygon({20, 4, 30, 8, 30, 18, 24, 14, 20, 12}, head); break;                   // axe
    case 2: r.FillRect(17, 3, 12, 8, head); r.FillRect(19, 3, 8, 2, head.Shade(1.3f)); break;     // hammer
    default: r.FillPolygon({10, 14, 28, 2, 30, 6, 12, 18}, head);                                 // saw
             // The teeth step 3 right and 2 up, the same slope as the blade's lower edge from (12,
             // 18) to (30, 6), so they stay at an even distance from it.
             for (int i = 0; i < 6; ++i) r.Set(14 + i * 3, 15 - i * 2, Ink);
    }
    Finish(r);
    return r;
}
}

void DrawItems(Atlas& a) {
    a.BreakPage();
    a.Add(GfxIds::Dagger, Blade(12, 3, Gold));
    a.Add(GfxIds::Sword, Blade(24, 3.5f, Gold));
    {
        Raster r = Icon();
        r.Line(8, 28, 22, 6, Wood, 3);
        r.FillPolygon({18, 4, 29, 6, 28, 17, 21, 13}, Steel);
        r.Line(20, 6, 27, 8, Rgba(255, 255, 255, 180), 1);
        Finish(r);
        a.Add(GfxIds::Axe, r);
    }
    {
        Raster r = Icon();
        r.Line(7, 27, 20, 12, Wood, 3);
        r.FillCircle(22, 10, 6, SteelDark);
        // Six studs a sixth of a turn apart. Their centres lie on the rim of the head, so half of
        // each sticks out.
        for (int i = 0; i < 6; ++i) { float ang = i * 1.047f; r.FillCircle(22 + std::cos(ang) * 6, 10 + std::sin(ang) * 6, 1.8f, Steel); }
        Finish(r);
        a.Add(GfxIds::Mace, r);
    }
    {
        Raster r = Icon();
        std::vector<float> arc;
        // Stores 13 points of an arc as a flat list of x and y in turn, covering angles -1.2 to
        // 1.2 around (10, 16) at radius 14. The middle point is the belly of the bow at x = 24.
        for (int i = 0; i <= 12; ++i) { float t = -1.2f + i * 0.2f; arc.push_back(10 + std::cos(t) * 14); arc.push_back(16 + std::sin(t) * 14); }
        // Steps by two floats, which is one point, and starts at the second point because each
        // line needs the one before it.
        for (size_t i = 2; i < arc.size(); i += 2) r.Line(arc[i - 2], arc[i - 1], arc[i], arc[i + 1], Wood, 2.6f);
        // The string joins the first and last points. Both have x near 15, so it comes out
        // vertical.
        r.Line(arc[0], arc[1], arc[arc.size() - 2], arc.back(), Rgba::Hex(0xe8e0d0), 1);
        Finish(r);
        a.Add(GfxIds::Bow, r);
    }
    {
        Raster r = Icon();
        for (int k = 0; k < 3; ++k) {
            float o = k * 4.0f;
            r.Line(6 + o, 28, 24 + o, 8, Wood, 1.6f);
            r.FillPolygon({24 + o, 5, 28 + o, 9, 22 + o, 10}, Steel);
            r.FillPolygon({6 + o, 28, 4 + o, 24, 9 + o, 26}, Rgba::Hex(0xe8e0d0));
        }
        Finish(r);
        a.Add(GfxIds::Arrows, r);
    }
    a.Add(GfxIds::PotionRed, Potion(Rgba::Hex(0xd02a20)));
    a.Add(GfxIds::PotionBlue, Potion(Rgba::Hex(0x2a5ad0)));
    a.Add(GfxIds::PotionGreen, Potion(Rgba::Hex(0x4ab02a)));
    a.Add(GfxIds::PotionYellow, Potion(Rgba::Hex(0xe8c030)));
    a.Add(GfxIds::PotionViolet, Potion(Rgba::Hex(0x8a3ad0)));
    {
        Raster r = Icon();
        for (int k = 0; k < 4; ++k) {
            // Coins alternate between two columns and rise 3 pixels at a time, from row 22 to row
            // 13. Later ones cover earlier ones, which makes the pile look stacked.
            float x = 10 + (k % 2) * 10, y = 22 - k * 3.0f;
            // The darker ellipse one pixel lower shows below the gold as the coin's thickness.
            r.FillEllipse(x, y + 1, 7, 3.5f, Rgba::Hex(0x8a6810));
            r.FillEllipse(x, y, 7, 3.5f, Gold);
            r.FillEllipse(x - 2, y - 1, 2, 1, Rgba(255, 250, 210, 200));
        }
        Finish(r);
        a.Add(GfxIds::Coin, r);
    }
    {
        Raster r = Icon();
        r.FillEllipse(16, 19, 12, 7, Rgba::Hex(0xc08a40));
        r.FillEllipse(16, 17, 11, 6, Rgba::Hex(0xd8a858));
        for (int i = 0; i < 3; ++i) r.Line(10 + i * 6, 14, 12 + i * 6, 19, Rgba::Hex(0x8a5a28), 1.2f);
        Finish(r);
        a.Add(GfxIds::Bread, r);
        Raster ap = Icon();
        ap.FillCircle(16, 19, 8, Rgba::Hex(0xc82a20));
        ap.FillCircle(13, 16, 2.5f, Rgba(255, 255, 255, 120));
        ap.Line(16, 11, 17, 6, Wood, 1.5f);
        ap.FillEllipse(20, 8, 3, 1.5f, Rgba::Hex(0x4a8a2a));
        Finish(ap);
        a.Add(GfxIds::Apple, ap);
        Raster fish = Icon();
        fish.FillEllipse(14, 16, 10, 5, Rgba::Hex(0x7a9ab0));
        // The tail begins at x = 23, just inside the body's right end at 24, so the two read as
        // one shape.
        fish.FillPolygon({23, 16, 30, 10, 30, 22}, Rgba::Hex(0x6a8aa0));
        fish.FillCircle(8, 15, 1.2f, Ink);
        fish.Line(8, 19, 20, 19, Rgba::Hex(0xd8e0e8), 1);
        Finish(fish);
        a.Add(GfxIds::Fish, fish);
        Raster meat = Icon();
        meat.FillEllipse(14, 18, 10, 8, Rgba::Hex(0xb04a3a));
        meat.FillEllipse(14, 18, 6, 4.5f, Rgba::Hex(0xd87a6a));
        meat.Line(22, 22, 29, 27, Rgba::Hex(0xe8e0d0), 3);
        Finish(meat);
        a.Add(GfxIds::Meat, meat);
        Raster skin = Icon();
        skin.FillEllipse(16, 20, 9, 9, Leather);
        skin.FillRect(13, 6, 6, 8, Leather.Shade(0.85f));
        skin.FillRect(12, 5, 8, 3, Rgba::Hex(0x3a2416));
        Finish(skin);
        a.Add(GfxIds::WaterSkin, skin);
    }
    a.Add(GfxIds::Pickaxe, Tool(SteelDark, 0));
    a.Add(GfxIds::WoodAxe, Tool(Steel, 1));
    a.Add(GfxIds::Hammer, Tool(SteelDark, 2));
    a.Add(GfxIds::Saw, Tool(Steel, 3));
    {
        Raster rod = Icon();
        rod.Line(4, 29, 28, 3, Wood, 2);
        rod.Line(28, 3, 28, 22, Rgba::Hex(0xe8e0d0), 0.8f);
        // The float is centred one pixel below the end of the line, so they touch.
        rod.FillCircle(28, 23, 1.6f, Rgba::Hex(0xd02a20));
        Finish(rod);
        a.Add(GfxIds::FishingRod, rod);
        Raster wood = Icon();
        for (int k = 0; k < 3; ++k) {
            // Logs are 6 pixels high and 6 apart, so they touch without overlapping, and each is a
            // little lighter than the one above.
            float y = 12 + k * 6.0f;
            wood.FillRoundRect(4, int(y), 24, 6, 3, Wood.Shade(0.9f + k * 0.1f));
            wood.FillEllipse(27, y + 3, 2.5f, 3, Rgba::Hex(0xc8a070));
        }
        Finish(wood);
        a.Add(GfxIds::Wood, wood);
    }
    // Both ores use the same lump and rock colour, so the flecks alone tell iron from gold.
    auto ore = [](Rgba rock, Rgba fleck) {
        Raster r = Icon();
        r.FillPolygon({6, 24, 10, 12, 20, 8, 27, 14, 26, 24, 16, 28}, rock);
        for (int i = 0; i < 5; ++i) r.FillCircle(10 + (i * 7) % 14, 14 + (i * 5) % 10, 1.6f, fleck);
        Finish(r);
        return r;
    };
    a.Add(GfxIds::IronOre, ore(Rgba::Hex(0x6a6460), Rgba::Hex(0xb07a50)));
    a.Add(GfxIds::GoldOre, ore(Rgba::Hex(0x6a6460), Gold));
    {
        Raster r = Icon();
        r.FillPolygon({4, 22, 10, 14, 28, 14, 24, 22}, SteelDark);
        // The lighter top face shares the edge from (10, 14) to (28, 14) with the front face,
        // which gives the bar its depth.
        r.FillPolygon({10, 14, 28, 14, 26, 12, 12, 12}, Steel);
        Finish(r);
        a.Add(GfxIds::IronIngot, r);
    }
    // Both shapes fill the whole outline in the rim colour and then lay a smaller face over it, so
    // the rim is what remains uncovered. The round one leaves 2 pixels, from radius 13 to 11.
    auto shield = [](Rgba face, Rgba rim, bool kite) {
        Raster r = Icon();
        if (kite) {
            r.FillPolygon({16, 3, 28, 7, 26, 18, 16, 30, 6, 18, 4, 7}, rim);
            r.FillPolygon({16, 6, 25, 9, 23, 18, 16, 27, 9, 18, 7, 9}, face);
            r.Line(16, 7, 16, 26, rim, 2);
        } else {
            r.FillCircle(16, 16, 13, rim);
            r.FillCircle(16, 16, 11, face);
            r.FillCircle(16, 16, 3.5f, rim);
            for (int i = 0; i < 3; ++i) r.Line(6, 11 + i * 5, 26, 11 + i * 5, face.Shade(0.8f), 1);
        }
        Finish(r);
        return r;
    };
    a.Add(GfxIds::ShieldIcon, shield(Wood, SteelDark, false));
    a.Add(GfxIds::KiteShieldIcon, shield(Rgba::Hex(0x2a4a8a), Steel, true));
    {
        Raster ring = Icon();
        ring.StrokeCircle(16, 18, 7, 2.6f, Gold);
        // The stone sits over the top of the band, which is at row 11.
        ring.FillCircle(16, 10, 3.5f, Rgba::Hex(0x3ad08a));
        Finish(ring);
        a.Add(GfxIds::Ring, ring);
        Raster gem = Icon();
        gem.FillPolygon({16, 6, 26, 14, 16, 28, 6, 14}, Rgba::Hex(0x3a8ad8));
        // The light facet shares its top and bottom points with the whole gem but is half as wide,
        // leaving a darker side to the left and right.
        gem.FillPolygon({16, 6, 21, 14, 16, 28, 11, 14}, Rgba::Hex(0x7ab8f0));
        Finish(gem);
        a.Add(GfxIds::Gem, gem);
        Raster key = Icon();
        key.StrokeCircle(9, 16, 5, 2.4f, Gold);
        // The shaft starts at x = 14, exactly where the ring of radius 5 around x = 9 ends.
        key.Line(14, 16, 28, 16, Gold, 2.4f);
        key.Line(24, 16, 24, 22, Gold, 2.2f);
        Finish(key);
        a.Add(GfxIds::Key, key);
        Raster book = Icon();
        book.FillRect(6, 5, 20, 24, Rgba::Hex(0x6a1a1a));
        book.FillRect(8, 7, 18, 22, Rgba::Hex(0x8e2a2a));
        book.FillRect(24, 7, 3, 22, Rgba::Hex(0xe8e0c8));
        book.FillCircle(16, 17, 4, Gold);
        Finish(book);
        a.Add(GfxIds::Book, book);
        Raster bag = Icon();
        bag.FillEllipse(16, 20, 10, 9, Rgba::Hex(0x9a7a48));
        bag.FillPolygon({11, 12, 21, 12, 19, 7, 13, 7}, Rgba::Hex(0x8a6a38));
        bag.Line(11, 12, 21, 12, Rgba::Hex(0x3a2416), 1.5f);
        Finish(bag);
        a.Add(GfxIds::Bag, bag);
        Raster trap = Icon();
        trap.StrokeCircle(16, 18, 10, 2, SteelDark);
        // Ten teeth a tenth of a turn apart, each running inward from the ring at radius 10 to
        // radius 6.
        for (int i = 0; i < 10; ++i) { float ang = i * 0.628f; trap.Line(16 + std::cos(ang) * 10, 18 + std::sin(ang) * 10, 16 + std::cos(ang) * 6, 18 + std::sin(ang) * 6, Steel, 1.4f); }
        Finish(trap);
        a.Add(GfxIds::Trap, trap);
        Raster cloth = Icon();
        cloth.FillRect(6, 10, 20, 14, Rgba::Hex(0x4a6a9a));
        cloth.FillRect(6, 10, 20, 3, Rgba::Hex(0x6a8aba));
        Finish(cloth);
        a.Add(GfxIds::Cloth, cloth);
        Raster hide = Icon();
        hide.FillPolygon({6, 8, 26, 6, 28, 26, 16, 29, 4, 24}, Leather);
        Finish(hide);
        a.Add(GfxIds::Leather, hide);
    }
    // The outline is mirrored about x = 16, so a point moved on one side needs its partner moved
    // as well. Robe, leather and chain differ in their two colours and not in shape.
    auto armour = [](Rgba body, Rgba trim) {
        Raster r = Icon();
        r.FillPolygon({8, 6, 13, 4, 16, 8, 19, 4, 24, 6, 28, 12, 24, 14, 24, 28, 8, 28, 8, 14, 4, 12}, body);
        r.Line(8, 20, 24, 20, trim, 1.5f);
        r.FillRect(15, 9, 2, 18, trim);
        Finish(r);
        return r;
    };
    a.Add(GfxIds::Robe, armour(Rgba::Hex(0x3a4a8a), Gold));
    a.Add(GfxIds::LeatherArmour, armour(Leather, Rgba::Hex(0x3a2416)));
    a.Add(GfxIds::Chainmail, armour(SteelDark, Steel));
    {
        // The defence icon "Armadura": a steel breastplate with pauldrons, read as armour at 44 pixels.
        Raster plate = Icon();
        // The factor s mirrors the shoulder, giving centres at 6.5 and 25.5. These dark pieces go
        // down before the breastplate so that it overlaps their inner ends.
        for (float s : {-1.0f, 1.0f})
            plate.FillEllipse(16 + s * 9.5f, 8.5f, 5.5f, 4, SteelDark);
        plate.FillPolygon({8, 7, 13, 5, 16, 9, 19, 5, 24, 7, 25, 16, 23, 25, 16, 29, 9, 25, 7, 16}, SteelDark);
        plate.FillPolygon({9.5f, 8, 13, 6.5f, 16, 10.5f, 19, 6.5f, 22.5f, 8, 23.5f, 16, 21.5f, 24, 16, 27.5f, 10.5f, 24, 8.5f, 16}, Steel);
        // Repaints the right half a shade darker, so the light seems to come from the left. Its
        // points repeat those of the steel polygon above and must follow any change made there.
        plate.FillPolygon({16, 10.5f, 19, 6.5f, 22.5f, 8, 23.5f, 16, 21.5f, 24, 16, 27.5f}, Steel.Shade(0.86f));
        plate.Line(16, 11, 16, 27, Rgba::Hex(0xf0f2f6), 1.2f);
        plate.Line(10, 19, 22, 19, SteelDark, 1);
        for (float s : {-1.0f, 1.0f}) {
            // The light caps come after the plate and leave the larger dark ellipses showing
            // around them.
            plate.FillEllipse(16 + s * 9.5f, 8, 4, 2.6f, Steel.Shade(1.05f));
            plate.FillCircle(16 + s * 4.5f, 13, 0.9f, Gold);
        }
        plate.FillRect(11, 21, 10, 2, Gold.Shade(0.8f));
        Finish(plate);
        a.Add(GfxIds::ArmourIcon, plate);
    }
    {
        // Spell icons: each spell's own sign on a dark round seal, so they read apart in the spell list.
        auto seal = [](Rgba rim) {
            Raster r = Icon();
            r.FillCircle(16, 16, 14, rim);
            r.FillCircle(16, 16, 12.5f, Rgba::Hex(0x1c1620));
            r.RadialGradient(16, 16, 12, rim.WithAlpha(90), rim.WithAlpha(0));
            return r;
        };
        Raster dart = seal(Rgba::Hex(0x9a6ae0));
        dart.Line(7, 25, 22, 10, Rgba::Hex(0xb890ff), 3);
        dart.Line(8, 24, 22, 10, Rgba::Hex(0xf0e0ff), 1.2f);
        dart.FillPolygon({26, 6, 18, 9, 23, 14}, Rgba::Hex(0xf0e0ff));
        for (int i = 0; i < 3; ++i) dart.FillCircle(8.0f + i * 3.5f, 20.0f + i * 2.0f, 1.0f, Rgba::Hex(0xd8c0ff));
        Finish(dart);
        // The number added to SpellIcons is the icon's place in its id block: dart 0, heal 1, fire
        // 2, bolt 3 and revive 4. Reordering them would give spells each other's signs.
        a.Add(GfxIds::SpellIcons + 0, dart);
        Raster heal = seal(Rgba::Hex(0x4ac070));
        heal.RadialGradient(16, 16, 9, Rgba::Hex(0xa0ffc0, 160), Rgba::Hex(0xa0ffc0, 0));
        heal.FillRect(13, 7, 6, 18, Rgba::Hex(0x5ae08a));
        heal.FillRect(7, 13, 18, 6, Rgba::Hex(0x5ae08a));
        // Both light bars follow both green ones. If the vertical bar were finished first, the
        // green horizontal bar would cut through its light core.
        heal.FillRect(14, 8, 4, 16, Rgba::Hex(0xd0ffe0));
        heal.FillRect(8, 14, 16, 4, Rgba::Hex(0xd0ffe0));
        Finish(heal);
        a.Add(GfxIds::SpellIcons + 1, heal);
        Raster fire = seal(Rgba::Hex(0xe06a20));
        fire.FillPolygon({16, 4, 21, 11, 24, 9, 24, 17, 16, 27, 8, 17, 8, 10, 11, 12}, Rgba::Hex(0xd83a10));
        // The three discs shrink from radius 7 to 2 and get paler, while their centres sink from
        // row 19 to 21, so the hottest spot lies near the base of the flame.
        fire.FillCircle(16, 19, 7, Rgba::Hex(0xff8a20));
        fire.FillCircle(16, 20, 4.5f, Rgba::Hex(0xffd060));
        fire.FillCircle(15, 21, 2, Rgba::Hex(0xfff4c0));
        Finish(fire);
        a.Add(GfxIds::SpellIcons + 2, fire);
        Raster bolt = seal(Rgba::Hex(0x5a9ae8));
        bolt.FillPolygon({19, 4, 9, 18, 15, 18, 12, 28, 23, 13, 17, 13, 21, 4}, Rgba::Hex(0xffe060));
        bolt.Line(18, 6, 11, 17, Rgba::Hex(0xfffbe0), 1);
        Finish(bolt);
        a.Add(GfxIds::SpellIcons + 3, bolt);
        Raster revive = seal(Gold);
        revive.RadialGradient(16, 15, 10, Rgba::Hex(0xfff0b0, 150), Rgba::Hex(0xfff0b0, 0));
        revive.StrokeCircle(16, 10, 4.5f, 2.2f, Rgba::Hex(0xffe8a0));
        // The stem starts at row 14, just inside the lower edge of the ring, which joins the two
        // parts of the sign.
        revive.FillRect(15, 14, 3, 13, Rgba::Hex(0xffe8a0));
        revive.FillRect(10, 16, 13, 3, Rgba::Hex(0xffe8a0));
        Finish(revive);
        a.Add(GfxIds::SpellIcons + 4, revive);
    }
    {
        Raster boots = Icon();
        for (int k = 0; k < 2; ++k) {
            // The second boot stands 11 pixels to the right, the width of a foot, so the feet meet
            // without overlapping. The foot is wider than the 7-pixel shaft and sticks out to the
            // right as a toe.
            float x = 7 + k * 11.0f;
            boots.FillRect(int(x), 8, 7, 16, Leather);
            boots.FillRoundRect(int(x), 20, 11, 7, 3, Leather.Shade(0.85f));
        }
        Finish(boots);
        a.Add(GfxIds::Boots, boots);
        Raster hood = Icon();
        hood.FillPolygon({16, 4, 27, 14, 26, 28, 6, 28, 5, 14}, Rgba::Hex(0x3a5a2a));
        hood.FillEllipse(16, 19, 6, 7, Rgba::Hex(0x1a140e));
        Finish(hood);
        a.Add(GfxIds::HoodIcon, hood);
        Raster hat = Icon();
        hat.FillPolygon({17, 2, 24, 22, 8, 22}, Rgba::Hex(0x3a3a8a));
        // The brim is drawn over the cone and hides its straight lower edge.
        hat.FillEllipse(16, 23, 13, 4, Rgba::Hex(0x2a2a6a));
        hat.FillCircle(15, 12, 1.5f, Gold);
        Finish(hat);
        a.Add(GfxIds::WizardHatIcon, hat);
        Raster helm = Icon();
        helm.FillRoundRect(7, 6, 18, 20, 8, SteelDark);
        helm.FillRoundRect(8, 6, 16, 18, 7, Steel);
        helm.FillRect(10, 15, 12, 3, Ink);
        // The upright slit starts on row 17, the last row of the visor, so both openings merge
        // into one.
        helm.FillRect(15, 17, 2, 7, Ink);
        Finish(helm);
        a.Add(GfxIds::HelmetIcon, helm);
        Raster torch = Icon();
        torch.Line(10, 28, 18, 12, Wood, 3);
        torch.FillCircle(19, 9, 5, Rgba::Hex(0xff8020));
        torch.FillCircle(19, 10, 2.5f, Rgba::Hex(0xffe080));
        Finish(torch);
        a.Add(GfxIds::Torch_Icon, torch);
        Raster skull = Icon();
        skull.FillCircle(16, 14, 9, Rgba::Hex(0xe8e0cc));
        skull.FillRect(11, 20, 10, 7, Rgba::Hex(0xe8e0cc));
        skull.FillCircle(12.5f, 14, 2.6f, Ink);
        skull.FillCircle(19.5f, 14, 2.6f, Ink);
        // Three dark gaps at columns 12, 15 and 18 fill the last three rows of the jaw and split
        // it into teeth.
        for (int i = 0; i < 3; ++i) skull.FillRect(12 + i * 3, 24, 1, 3, Ink);
        Finish(skull);
        a.Add(GfxIds::Skull, skull);
        Raster amulet = Icon();
        amulet.StrokeCircle(16, 12, 9, 1.2f, Gold);
        // The pendant is centred just below the lowest point of the chain at row 21, so it covers
        // the chain there and seems to hang from it.
        amulet.FillCircle(16, 22, 6, Gold);
        amulet.FillCircle(16, 22, 4, Rgba::Hex(0x8a3ad0));
        amulet.FillCircle(14.5f, 20.5f, 1.2f, Rgba(255, 255, 255, 180));
        Finish(amulet);
        a.Add(GfxIds::AmuletIcon, amulet);
    }
    {
        Raster scroll = Icon();
        scroll.FillRect(8, 7, 16, 18, Rgba::Hex(0xe8dcc0));
        scroll.FillRoundRect(5, 4, 22, 5, 2, Rgba::Hex(0xc8b890));
        scroll.FillRoundRect(5, 23, 22, 5, 2, Rgba::Hex(0xc8b890));
        // Gives four text lines, on rows 11, 14, 17 and 20. The bound of 22 stops a fifth on row
        // 23, where the lower roller begins.
        for (int y = 11; y < 22; y += 3) scroll.FillRect(10, y, 12, 1, Rgba::Hex(0x6a5a40));
        scroll.FillCircle(16, 25, 2.5f, Rgba::Hex(0x8e1b1b));
        Finish(scroll);
        a.Add(GfxIds::Scroll, scroll);
        Raster staff = Icon();
        staff.Line(6, 29, 22, 9, Wood, 2.6f);
        staff.FillCircle(24, 7, 4.5f, Rgba::Hex(0x7ab8f0));
        staff.FillCircle(23, 6, 1.6f, Rgba(255, 255, 255, 220));
        // The gold ring shares the orb's centre and is one pixel larger in radius, so it frames
        // the orb as a setting.
        staff.StrokeCircle(24, 7, 5.5f, 1, Gold);
        Finish(staff);
        a.Add(GfxIds::Staff, staff);
    }
}

}
