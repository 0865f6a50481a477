/*
 * Draws people, creatures, heads, helmets, weapons and shields out of simple shapes, for four
 * headings, and registers the pictures in the atlas. DrawCharacters drives the work: it loops over
 * ids, headings and walk frames, hands a fresh raster to a drawing helper, and returns the graphic
 * numbers in a CharacterArt. Bodies, weapons and shields are separate layers that must line up, so
 * they take hand positions from Hands and the vertical bounce from PoseOf. Inside a helper the
 * order of calls is the layer order: later shapes cover earlier ones, and ink goes down before the
 * colour that it outlines.
 */
#include "Art.h"
#include "GfxIds.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

namespace {
// Frame geometry: bodies, weapons and shields are 48 x 80 (feet on the bottom row); heads are 32 x 80
// with the head in the top rows, so that a body's head offset of (0, 2) puts the chin on the neck and
// a helmet drawn 68 pixels above the head's cell covers the hair down to the brow.
constexpr int BW = 48, BH = 80, HW = 32, HH = 80, HelmH = 24;
// Added to a head that is already centred on the body: DrawCreature blits at x = 8 + HeadOffsetX,
// where 8 is (48 - 32) / 2.
constexpr int HeadOffsetX = 0, HeadOffsetY = 2;
constexpr Rgba Ink = Rgba::Hex(0x140e0a);

// The values start at 1, so tables of four headings are indexed with heading - 1, and the graphic
// numbers use the same heading - 1.
enum Heading { North = 1, East = 2, South = 3, West = 4 };

// The body table and DrawCreature fill this by position, so the field order is part of the
// contract: five colours, then Style, then Trim. Inserting a field in the middle would shift
// colours between parts.
struct Outfit {
    Rgba Tunic, Pants, Boots, Belt, Sleeves;
    enum Kind { Clothes, Leather, Mail, Plate, Robe, Cloak } Style = Clothes;
    Rgba Trim = Rgba::Hex(0xd8b060);
    // Set after construction by the users in this code: DrawCharacters gives the human bodies one
    // tone, DrawCreature gives its figures their own.
    Rgba Skin = Rgba::Hex(0xe0b090);   // hands and neck
};

// Walk pose for frame f (0 stand, 1 left forward, 2 pass, 3 right forward).
struct Pose { float LegL, LegR, ArmL, ArmR, Bob; };
// Offsets are in pixels, and the arm swings against the leg of the same side: in frame 1 LegL is 3
// and ArmL is -3. Bob is -1 on the two stride frames, which lifts the upper body because y grows
// downwards. Frames 0 and 2 share the standing pose.
Pose PoseOf(int f) {
    switch (f) {
    case 1: return {3, -3, -3, 3, -1};
    case 3: return {-3, 3, 3, -3, -1};
    default: return {0, 0, 0, 0, 0};
    }
}

// The ink line is 2 pixels wider than the coloured one, which leaves a 1-pixel outline on both
// sides. Swapping the two lines would bury the colour.
void Limb(Raster& r, float x0, float y0, float x1, float y1, float w, Rgba c) {
    r.Line(x0, y0, x1, y1, Ink, w + 2);
    r.Line(x0, y0, x1, y1, c, w);
}

// Hand positions (right, left) for a heading and frame, shared by bodies and weapons.
void Hands(int heading, int frame, float& rx, float& ry, float& lx, float& ly) {
    // The results leave Bob out. Callers add it themselves, and DrawHuman, DrawWeapon and
    // DrawShield must agree on that or the held things drift off the hands by a pixel on stride
    // frames.
    Pose p = PoseOf(frame);
    switch (heading) {
    // Facing the viewer, the right hand is on the left of the picture, at x = 12. Facing away it
    // moves to x = 36.
    case South: rx = 12; ry = 50 + p.ArmR * 0.6f; lx = 36; ly = 50 + p.ArmL * 0.6f; break;
    case North: rx = 36; ry = 50 + p.ArmR * 0.6f; lx = 12; ly = 50 + p.ArmL * 0.6f; break;
    // In a side view the hands swing along x instead of y, and the left hand mirrors the right
    // one's swing. In frame 1 ArmR is 3, so rx = 30.2 and lx = 17.8.
    case East: rx = 26 + p.ArmR * 1.4f; ry = 50; lx = 22 - p.ArmR * 1.4f; ly = 49; break;
    // West is East mirrored about the body centre at x = 24, so 26 becomes 22 and the swing
    // changes sign. Any heading outside the enum also ends here.
    default: rx = 22 - p.ArmR * 1.4f; ry = 50; lx = 26 + p.ArmR * 1.4f; ly = 49; break;
    }
}

// Paints from back to front: shadow, legs, far arm, cloak, torso, belt, neck, near arms. The head
// is left out, because it is a separate graphic that is laid over the body. Moving a block changes
// what hides what.
void DrawHuman(Raster& r, int heading, int frame, const Outfit& o) {
    Pose p = PoseOf(frame);
    float bob = p.Bob;
    const float cx = 24;
    // The shadow ignores bob, so it stays on the ground while the body rises.
    r.FillEllipse(cx, 77, 13, 3.5f, Rgba(0, 0, 0, 70));
    bool side = heading == East || heading == West;
    float dir = heading == West ? -1.0f : 1.0f;
    // Legs.
    if (o.Style != Outfit::Robe) {
        // A robe hides the legs, so they are skipped for it. From the side both legs start at one
        // hip point and spread by twice the leg offset: in frame 1 facing East the feet are at x =
        // 30 and x = 18. The left leg is darker and drawn first, so it reads as the far one.
        if (side) {
            Limb(r, cx, 54 + bob, cx + p.LegL * 2 * dir, 74, 6, o.Pants.Shade(0.8f));
            Limb(r, cx, 54 + bob, cx + p.LegR * 2 * dir, 74, 6, o.Pants);
            r.FillRoundRect(int(cx + p.LegL * 2 * dir - 3), 73, 8, 5, 2, o.Boots.Shade(0.8f));
            r.FillRoundRect(int(cx + p.LegR * 2 * dir - 3), 73, 8, 5, 2, o.Boots);
        } else {
            // From the front or back a stride shows as a lifted foot. With LegL = 3 the leg ends
            // at 71 instead of 74 and the boot rises as much; max drops the negative offset, so
            // the other foot stays on the ground.
            Limb(r, cx - 5, 54 + bob, cx - 5, 74 - std::max(0.0f, p.LegL), 6, o.Pants);
            Limb(r, cx + 5, 54 + bob, cx + 5, 74 - std::max(0.0f, p.LegR), 6, o.Pants);
            r.FillRoundRect(int(cx - 9), int(72 - std::max(0.0f, p.LegL)), 8, 6, 2, o.Boots);
            r.FillRoundRect(int(cx + 1), int(72 - std::max(0.0f, p.LegR)), 8, 6, 2, o.Boots);
        }
    }
    // Back arm (side views) before the torso.
    float rx, ry, lx, ly;
    // In both side views the left arm is the far one. It goes down before the torso, which then
    // covers the shoulder, while the right arm is drawn near the end.
    Hands(heading, frame, rx, ry, lx, ly);
    if (side) {
        Limb(r, cx, 29 + bob, lx, ly + bob, 5, o.Sleeves.Shade(0.75f));
        r.FillCircle(lx, ly + bob, 2.6f, o.Skin.Shade(0.8f));
    }
    // Cloak behind the body from the front and sides; over it from the back.
    if (o.Style == Outfit::Cloak && heading != North) {
        // This comes after the legs and before the torso, so it covers the legs down to row 70 and
        // leaves the boots visible. From the front the torso then hides its middle, and the wider
        // hem shows at both sides.
        r.FillPolygon({cx - 11, 26 + bob, cx + 11, 26 + bob, cx + 14, 70, cx - 14, 70}, o.Trim.Shade(0.5f));
    }
    // Torso.
    float tw = side ? 8 : 11;
    // The robe reaches row 76, down to the feet, which is what lets the leg drawing be skipped;
    // other outfits end at row 56, just below the hips.
    float hem = o.Style == Outfit::Robe ? 76 : 56;
    std::vector<float> torso = {cx - tw, 25 + bob, cx + tw, 25 + bob, cx + tw + (o.Style == Outfit::Robe ? 4 : 1), hem + bob,
                                cx - tw - (o.Style == Outfit::Robe ? 4 : 1), hem + bob};
    std::vector<float> outline = torso;
    // Even entries are x and odd ones are y. Each corner moves one pixel away from x = 24 and from
    // y = 40, a row between shoulders and hem. For a standing front view in clothes, (13, 25)
    // becomes (12, 24) and (36, 56) becomes (37, 57).
    for (size_t i = 0; i < outline.size(); i += 2) { outline[i] += outline[i] < cx ? -1 : 1; outline[i + 1] += outline[i + 1] < 40 ? -1 : 1; }
    r.FillPolygon(outline, Ink);
    r.FillPolygon(torso, o.Tunic);
    // Shading: light from the upper left.
    r.FillPolygon({cx + tw * 0.35f, 26 + bob, cx + tw, 26 + bob, cx + tw + 1, hem + bob - 1, cx + tw * 0.35f, hem + bob - 1}, o.Tunic.Shade(0.78f).WithAlpha(200));
    r.FillRect(int(cx - tw), int(26 + bob), 2, int(hem - 27), o.Tunic.Shade(1.2f).WithAlpha(160));
    if (o.Style == Outfit::Mail) {
        // Both loops step by 2 and every second position is skipped, which gives a checker of
        // rings. From x = 13, y = 27 the sum 40 halves to 20 and is lit, while x = 15 gives 21 and
        // is skipped. Blending at alpha 50 keeps the shading below visible.
        for (int y = int(27 + bob); y < int(hem + bob); y += 2)
            for (int x = int(cx - tw); x < int(cx + tw); x += 2)
                if (((x + y) / 2) % 2 == 0) r.Blend(x, y, Rgba(255, 255, 255, 50));
    }
    if (o.Style == Outfit::Plate) {
        r.FillRect(int(cx - tw + 2), int(30 + bob), int(2 * tw - 4), 2, o.Tunic.Shade(1.4f));
        r.FillRect(int(cx - tw + 2), int(40 + bob), int(2 * tw - 4), 1, o.Tunic.Shade(0.6f));
        // The left shoulder is brighter than the right one, in keeping with the light from the
        // upper left.
        r.FillEllipse(cx - tw, 27 + bob, 4.5f, 3.5f, o.Tunic.Shade(1.25f));   // pauldrons
        r.FillEllipse(cx + tw, 27 + bob, 4.5f, 3.5f, o.Tunic.Shade(1.05f));
    }
    if (o.Style == Outfit::Leather) {
        r.FillRect(int(cx - tw + 1), int(34 + bob), int(2 * tw - 2), 1, o.Tunic.Shade(0.6f));
        for (int y = 30; y < 52; y += 5) r.Set(int(cx - 2), int(y + bob), o.Trim);
    }
    // Trim runs down the front and along the hem. The small dark patch on the hem is on the left
    // in frame 1 and on the right in frame 3, and absent on standing frames.
    if (o.Style == Outfit::Robe) {
        r.FillRect(int(cx - 1), int(28 + bob), 2, int(hem - 30), o.Trim);
        r.FillRect(int(cx - tw - 3), int(hem + bob - 3), int(2 * tw + 6), 2, o.Trim);
        // Hem sways with the walk.
        if (frame % 2 == 1) r.FillRect(int(cx + (frame == 1 ? -tw : tw - 3)), int(hem + bob - 1), 3, 2, o.Tunic.Shade(0.7f));
        // The boots are drawn after the robe so that their tips show at the hem, and they slide
        // sideways with the leg offsets.
        r.FillRoundRect(int(cx - 8 + p.LegL), int(75), 7, 4, 2, o.Boots);
        r.FillRoundRect(int(cx + 1 + p.LegR), int(75), 7, 4, 2, o.Boots);
    }
    // Robes have no belt, and from behind it is left out too; the buckle shows only from the
    // front.
    if (heading != North && o.Style != Outfit::Robe) {
        r.FillRect(int(cx - tw), int(46 + bob), int(2 * tw), 3, o.Belt);
        if (heading == South) r.FillRect(int(cx - 2), int(46 + bob), 4, 3, o.Trim);
    }
    // Seen from behind the cloak must follow the torso to cover it. The arms come later still and
    // stay visible on top.
    if (o.Style == Outfit::Cloak && heading == North) {
        r.FillPolygon({cx - 12, 25 + bob, cx + 12, 25 + bob, cx + 15, 72, cx - 15, 72}, o.Trim.Shade(0.5f));
        r.FillRect(int(cx - 1), int(30 + bob), 2, 38, o.Trim.Shade(0.4f));
    }
    // Neck.
    r.FillRect(int(cx - 3), int(21 + bob), 6, 5, o.Skin.Shade(0.85f));
    // Arms.
    if (side) {
        Limb(r, cx, 29 + bob, rx, ry + bob, 5, o.Sleeves);
        r.FillCircle(rx, ry + bob, 2.8f, o.Skin);
    } else {
        // The arm at the left of the picture belongs to the right hand when facing South and to
        // the left hand when facing North. Without this choice the arms would cross over the
        // chest.
        Limb(r, cx - tw - 1, 28 + bob, heading == South ? rx : lx, (heading == South ? ry : ly) + bob, 5, o.Sleeves);
        Limb(r, cx + tw + 1, 28 + bob, heading == South ? lx : rx, (heading == South ? ly : ry) + bob, 5, o.Sleeves.Shade(0.85f));
        r.FillCircle(rx, ry + bob, 2.8f, o.Skin);
        r.FillCircle(lx, ly + bob, 2.8f, o.Skin.Shade(0.9f));
    }
}

// Callers give Skin and Hair by position and set the rest by name, so those two must stay first.
// Hair also colours the brows and the beard, so it matters for a bald head as well.
struct HeadLook {
    Rgba Skin, Hair, Eyes = Rgba::Hex(0x2a1a10);
    int Style = 0;          // 0 short, 1 long, 2 bald, 3 braided
    bool Beard = false, PointyEars = false, Tusks = false;
};

// Works in the 32-pixel-wide head cell with the face centred at (16, 12). Long hair and ears go
// first so that the face covers their inner parts; the features and front hair follow.
void DrawHead(Raster& r, int heading, const HeadLook& h) {
    const float cx = 16, cy = 12;
    bool side = heading == East || heading == West;
    float dir = heading == West ? -1.0f : 1.0f;
    if (h.Style == 1 || h.Style == 3) {   // long hair behind the head, over the shoulders
        r.FillRoundRect(int(cx - 10), 6, 20, 22, 6, Ink);
        r.FillRoundRect(int(cx - 9), 7, 18, 20, 5, h.Hair.Shade(0.8f));
    }
    if (h.PointyEars) {
        for (int s : {-1, 1}) {
            // From the side one ear is kept, the one away from the facing direction: facing East
            // dir is 1, so the ear with s = -1 is drawn.
            if (side && s != -int(dir)) continue;
            r.FillPolygon({cx + s * 8.0f, 10, cx + s * 15.0f, 6, cx + s * 8.5f, 15}, h.Skin.Shade(0.9f));
        }
    }
    r.FillEllipse(cx, cy, 9.5f, 11, Ink);
    r.FillEllipse(cx, cy, 8.5f, 10, h.Skin);
    r.FillEllipse(cx - 3, cy - 3, 4, 4, h.Skin.Shade(1.1f).WithAlpha(150));
    r.FillEllipse(cx + 4, cy + 3, 4, 6, h.Skin.Shade(0.85f).WithAlpha(150));
    // From behind there is no face, so the function ends here. Eyes, nose, beard and tusks are
    // skipped for every look.
    if (heading == North) {
        if (h.Style != 2) r.FillEllipse(cx, cy - 1, 8.8f, 10, h.Hair);
        else r.FillEllipse(cx + 2, cy - 3, 3, 3, h.Skin.Shade(1.15f));
        if (h.Style == 3) r.FillRect(int(cx - 1), 14, 3, 14, h.Hair.Shade(0.7f));
        return;
    }
    if (side) {
        float ex = cx + dir * 4.5f;
        // The extra pixel for West makes the 2-pixel eye an exact mirror about x = 16: facing East
        // it covers columns 20 and 21, facing West 10 and 11.
        r.FillRect(int(ex) - (dir > 0 ? 0 : 1), int(cy), 2, 2, h.Eyes);
        r.FillPolygon({cx + dir * 8, cy + 1, cx + dir * 11, cy + 4, cx + dir * 8, cy + 5}, h.Skin.Shade(0.95f));   // nose
        r.FillRect(int(cx + dir * 5) - 1, int(cy + 7), 3, 1, h.Skin.Shade(0.6f));
        if (h.Style != 2) {
            // The crown and the back of the hair are shifted against dir, which leaves the front
            // of the face free.
            r.FillEllipse(cx - dir * 1.5f, cy - 5, 8.6f, 5.5f, h.Hair);
            r.FillEllipse(cx - dir * 5, cy, 4.5f, 8, h.Hair);
        }
    } else {
        r.FillRect(int(cx - 5), int(cy), 2, 2, h.Eyes);
        r.FillRect(int(cx + 3), int(cy), 2, 2, h.Eyes);
        // A glint on the top left pixel of both eyes; it has to follow the eye squares or they
        // would cover it.
        r.Set(int(cx - 5), int(cy), Rgba(255, 255, 255, 200));
        r.Set(int(cx + 3), int(cy), Rgba(255, 255, 255, 200));
        r.FillRect(int(cx - 1), int(cy + 3), 2, 2, h.Skin.Shade(0.8f));
        r.FillRect(int(cx - 2), int(cy + 7), 4, 1, h.Skin.Shade(0.55f));
        if (h.Style != 2) {
            r.FillEllipse(cx, cy - 6, 9, 5, h.Hair);
            r.FillRect(int(cx - 9), int(cy - 5), 3, 8, h.Hair);
            r.FillRect(int(cx + 6), int(cy - 5), 3, 8, h.Hair);
            if (h.Style == 1) { r.FillRect(int(cx - 10), int(cy - 2), 4, 16, h.Hair); r.FillRect(int(cx + 6), int(cy - 2), 4, 16, h.Hair); }
        }
        // The brows come after the hair so that the fringe does not hide them, and outside the
        // Style test, so bald heads have them too.
        r.FillRect(int(cx - 6), int(cy - 2), 4, 1, h.Hair.Shade(0.7f));   // brows
        r.FillRect(int(cx + 2), int(cy - 2), 4, 1, h.Hair.Shade(0.7f));
    }
    if (h.Beard) {
        // In a side view the beard moves 3 pixels towards the face. It covers the mouth line drawn
        // earlier, so a darker line is drawn again on top of it.
        float bx = side ? cx + dir * 3 : cx;
        r.FillPolygon({bx - 7, cy + 4, bx + 7, cy + 4, bx + 4, cy + 16, bx, cy + 19, bx - 4, cy + 16}, h.Hair.Shade(0.9f));
        r.FillRect(int(bx - 3), int(cy + 6), 6, 1, h.Hair.Shade(0.6f));
    }
    if (h.Tusks && !side) {
        r.FillRect(int(cx - 4), int(cy + 6), 1, 3, Rgba::Hex(0xf0ead8));
        r.FillRect(int(cx + 3), int(cy + 6), 1, 3, Rgba::Hex(0xf0ead8));
    }
}

// Helmets (32 x 24, bottom edge on the brow).
void DrawHelmet(Raster& r, int heading, int kind) {
    // The centre x = 16 matches that of DrawHead, since both pictures are 32 pixels wide. Heading
    // changes only the iron helm, the horned helm and the wizard hat; the other kinds look alike
    // from all sides.
    const float cx = 16;
    Rgba steel = Rgba::Hex(0xa8acb4);
    switch (kind) {
    case 1:   // leather cap
        r.FillEllipse(cx, 21, 10.5f, 9, Ink);
        r.FillEllipse(cx, 21, 9.5f, 8, Rgba::Hex(0x7a4a28));
        r.FillRect(6, 21, 20, 3, Rgba::Hex(0x5a3418));
        break;
    case 2:   // iron helm with nose guard
        r.FillEllipse(cx, 20, 11, 10, Ink);
        r.FillEllipse(cx, 20, 10, 9, steel);
        r.FillEllipse(cx - 3, 16, 4, 3, Rgba(255, 255, 255, 120));
        r.FillRect(5, 21, 22, 3, steel.Shade(0.7f));
        if (heading == South) r.FillRect(15, 21, 3, 3, steel.Shade(0.6f));
        break;
    case 3:   // horned helm
        r.FillEllipse(cx, 20, 11, 10, Ink);
        r.FillEllipse(cx, 20, 10, 9, steel.Shade(0.85f));
        // A side view keeps one horn, the one on the side the figure faces: East drops the left
        // horn and West the right.
        for (int s : {-1, 1})
            if (!(heading == East && s < 0) && !(heading == West && s > 0))
                r.FillPolygon({cx + s * 8.0f, 16, cx + s * 15.0f, 2, cx + s * 11.0f, 18}, Rgba::Hex(0xe8e0c8));
        r.FillRect(5, 21, 22, 3, Rgba::Hex(0xb08a40));
        break;
    case 4:   // wizard hat
        r.FillEllipse(cx, 21, 14, 3.5f, Rgba::Hex(0x2a2a6a));
        // The tip leans 6 pixels to the right, and to the left only when facing West, so that it
        // points forward in both side views.
        r.FillPolygon({cx - 8, 21, cx + 8, 21, cx + (heading == West ? -6.0f : 6.0f), 0}, Rgba::Hex(0x3a3a8a));
        r.FillRect(8, 18, 16, 2, Rgba::Hex(0xd8b060));
        break;
    case 5:   // hood
        r.FillEllipse(cx, 21, 12, 11, Ink);
        r.FillEllipse(cx, 21, 11, 10, Rgba::Hex(0x3a5a2a));
        r.FillRect(5, 20, 22, 4, Rgba::Hex(0x3a5a2a));
        break;
    default:  // crown
        r.FillRect(7, 17, 18, 7, Rgba::Hex(0xe8c048));
        for (int i = 0; i < 4; ++i) r.FillPolygon({7 + i * 6.0f, 17, 10 + i * 6.0f, 10, 13 + i * 6.0f, 17}, Rgba::Hex(0xe8c048));
        r.FillCircle(16, 20, 2, Rgba::Hex(0xc82a20));
        r.Outline(0, 0, HW, HelmH, Ink);
        break;
    }
}

// Weapons and shields drawn at the hands of a body frame.
void DrawWeapon(Raster& r, int heading, int frame, int kind) {
    float rx, ry, lx, ly;
    Hands(heading, frame, rx, ry, lx, ly);
    // Hands leaves the bounce out, so it is added here as DrawHuman does for the arm. The weapon
    // hand is the right one in all headings.
    ry += PoseOf(frame).Bob;
    float lean = heading == West ? -1.0f : 1.0f;
    Rgba steel = Rgba::Hex(0xd0d4dc), wood = Rgba::Hex(0x7a5030);
    bool behind = heading == North;
    Rgba shade = behind ? Rgba(200, 200, 200, 255) : Rgba(255, 255, 255, 255);
    // Darkens the coloured parts when the figure faces away. Ink, the bowstring and the glint on
    // the orb do not pass through it.
    auto tint = [&](Rgba c) { return behind ? c.Shade(0.8f) : c; };
    (void)shade;
    switch (kind) {
    case 1:   // sword, blade up
        // The hand holds the blade 3 pixels above its lower end, and the tip is 24 pixels above
        // the hand. The guard follows so that it crosses over the blade.
        r.Line(rx, ry + 3, rx + 3 * lean, ry - 24, Ink, 5);
        r.Line(rx, ry + 3, rx + 3 * lean, ry - 24, tint(steel), 3);
        r.Line(rx - 5, ry - 1, rx + 5, ry - 1, tint(Rgba::Hex(0xd8b060)), 2.4f);
        break;
    case 2:   // axe
        r.Line(rx, ry + 4, rx + 2 * lean, ry - 20, Ink, 4);
        r.Line(rx, ry + 4, rx + 2 * lean, ry - 20, tint(wood), 2.4f);
        r.FillPolygon({rx + 2 * lean, ry - 20, rx + 11 * lean, ry - 24, rx + 11 * lean, ry - 12, rx + 2 * lean, ry - 14}, tint(steel));
        break;
    case 3:   // staff with an orb
        // On a standing frame facing South the hand is at y = 50, so the staff runs from row 68 up
        // to row 20 with the orb centred at row 18.
        r.Line(rx, ry + 18, rx + 1 * lean, ry - 30, Ink, 4);
        r.Line(rx, ry + 18, rx + 1 * lean, ry - 30, tint(wood), 2.4f);
        r.FillCircle(rx + 1 * lean, ry - 32, 4.5f, Ink);
        r.FillCircle(rx + 1 * lean, ry - 32, 3.5f, tint(Rgba::Hex(0x7ab8f0)));
        r.Set(int(rx + lean - 1), int(ry - 34), Rgba(255, 255, 255, 230));
        break;
    case 4: { // bow
        std::vector<float> pts;
        // Eleven points along an arc from -1.1 to 1.1 radians, stored as x, y pairs. The middle
        // lies 4 pixels in front of the hand and the ends about 1.5 behind it, some 14 pixels
        // above and below.
        for (int i = 0; i <= 10; ++i) { float t = -1.1f + i * 0.22f; pts.push_back(rx + std::cos(t) * 10 * lean - 6 * lean); pts.push_back(ry + std::sin(t) * 16); }
        // Starts at the second point and joins it to the one before, two entries back, which gives
        // ten segments. The string then closes the arc from the first point to the last.
        for (size_t i = 2; i < pts.size(); i += 2) r.Line(pts[i - 2], pts[i - 1], pts[i], pts[i + 1], tint(wood), 2.2f);
        r.Line(pts[0], pts[1], pts[pts.size() - 2], pts.back(), Rgba::Hex(0xe8e0d0), 0.8f);
        break;
    }
    case 5:   // dagger
        r.Line(rx, ry + 2, rx + 2 * lean, ry - 10, Ink, 4);
        r.Line(rx, ry + 2, rx + 2 * lean, ry - 10, tint(steel), 2.2f);
        break;
    default:  // mace
        r.Line(rx, ry + 4, rx + 2 * lean, ry - 16, Ink, 4);
        r.Line(rx, ry + 4, rx + 2 * lean, ry - 16, tint(wood), 2.4f);
        r.FillCircle(rx + 2 * lean, ry - 18, 5, Ink);
        r.FillCircle(rx + 2 * lean, ry - 18, 4, tint(Rgba::Hex(0x8a8e96)));
        break;
    }
}
void DrawShield(Raster& r, int heading, int frame, int kind) {
    float rx, ry, lx, ly;
    Hands(heading, frame, rx, ry, lx, ly);
    // The shield is centred 6 pixels above the left hand, covering the forearm, and takes the same
    // bounce as the arm.
    ly += PoseOf(frame).Bob - 6;
    bool side = heading == East || heading == West;
    // Half the width from the side, so the shield looks turned edge on; the height does not
    // change.
    float w = side ? 5 : 10;
    Rgba face = kind == 1 ? Rgba::Hex(0x8a5a30) : kind == 2 ? Rgba::Hex(0x2a4a8a) : Rgba::Hex(0x8e1b1b);
    Rgba rim = Rgba::Hex(0xa8acb4);
    if (heading == North) face = face.Shade(0.7f);
    if (kind == 1) {
        r.FillEllipse(lx, ly, w + 1.5f, 11.5f, Ink);
        r.FillEllipse(lx, ly, w + 0.5f, 10.5f, rim);
        r.FillEllipse(lx, ly, w - 1, 9, face);
        if (heading == South) r.FillCircle(lx, ly, 2.5f, rim);
    } else {
        // Flat top, straight sides down to ly + 2, then a point at ly + h. The ink shape is a
        // pixel larger, two at the point, to leave an outline there.
        float h = kind == 2 ? 13 : 17;
        r.FillPolygon({lx - w - 1, ly - h - 1, lx + w + 1, ly - h - 1, lx + w + 1, ly + 2, lx, ly + h + 2, lx - w - 1, ly + 2}, Ink);
        r.FillPolygon({lx - w, ly - h, lx + w, ly - h, lx + w, ly + 2, lx, ly + h, lx - w, ly + 2}, face);
        // The cross shows from the front only. For kind 2, h is 13, so the upright starts at ly -
        // 11 and ends at ly + 11, two pixels inside the top and the point.
        if (!side && heading == South) { r.FillRect(int(lx - 1), int(ly - h + 2), 2, int(2 * h - 4), Rgba::Hex(0xd8b060)); r.FillRect(int(lx - w + 2), int(ly - 4), int(2 * w - 4), 2, Rgba::Hex(0xd8b060)); }
    }
}

// Creatures: whole-figure bodies without a separate head.
void DrawCreature(Raster& r, int heading, int frame, int kind) {
    // Fills the same 48 x 80 cell as DrawHuman, with the head included. Kinds with a case are
    // handled there; kind 7 has none and falls to the ghost, as would an unknown number.
    Pose p = PoseOf(frame);
    bool side = heading == East || heading == West;
    float dir = heading == West ? -1.0f : 1.0f;
    const float cx = 24;
    r.FillEllipse(cx, 77, 14, 3.5f, Rgba(0, 0, 0, 70));
    switch (kind) {
    case 0: {  // skeleton
        Outfit bones{Rgba::Hex(0xe0dac8), Rgba::Hex(0xd8d2c0), Rgba::Hex(0xc8c2b0), Rgba::Hex(0x6a5a40), Rgba::Hex(0xe0dac8)};
        bones.Skin = Rgba::Hex(0xe8e2d0);
        DrawHuman(r, heading, frame, bones);
        // The ribs are painted over a plain human body in bone colours, at fixed rows 30, 34, 38
        // and 42, so they must follow DrawHuman.
        for (int y = 30; y < 46; y += 4) r.FillRect(int(cx - 7), y, 14, 1, Ink);   // ribs
        HeadLook skull{Rgba::Hex(0xe8e2d0), Rgba::Hex(0xe8e2d0)};
        skull.Style = 2;
        // DrawHead works in coordinates of the 32-pixel head cell, so the skull gets its own
        // raster and is then copied to the middle of the body. The dark sockets are added before
        // that copy, over the eyes that DrawHead painted.
        Raster head(HW, HH);
        DrawHead(head, heading, skull);
        if (heading != North) {
            float ex = side ? 16 + dir * 3 : 16;
            head.FillCircle(ex - (side ? 0 : 4), 12, 2.4f, Ink);
            if (!side) head.FillCircle(ex + 4, 12, 2.4f, Ink);
        }
        r.Blit(head, 8 + HeadOffsetX, HeadOffsetY - 0);
        break;
    }
    case 1: case 2: {  // goblin (small, green), orc (big, grey-green)
        bool orc = kind == 2;
        Outfit o{orc ? Rgba::Hex(0x5a4a30) : Rgba::Hex(0x6a5a3a), Rgba::Hex(0x4a3a2a), Rgba::Hex(0x3a2a1a), Rgba::Hex(0x2a1a10),
                 orc ? Rgba::Hex(0x6a8a5a) : Rgba::Hex(0x7aa050)};
        o.Skin = orc ? Rgba::Hex(0x6a8a5a) : Rgba::Hex(0x7aa050);
        o.Style = Outfit::Leather;
        // Body and head are put together in a separate raster first, so the goblin can be shrunk
        // as one picture. At 40 x 66 and placed at (4, 14) it has 4 free pixels on either side and
        // still ends at row 80, with the feet on the bottom.
        Raster body(BW, BH);
        DrawHuman(body, heading, frame, o);
        HeadLook h{o.Skin, Rgba::Hex(0x2a2a1a)};
        h.Style = orc ? 0 : 2;
        h.PointyEars = !orc;
        h.Tusks = orc;
        h.Eyes = Rgba::Hex(0xe8c030);
        Raster head(HW, HH);
        DrawHead(head, heading, h);
        body.Blit(head, 8 + HeadOffsetX, HeadOffsetY);
        if (orc) r.Blit(body, 0, 0);
        else r.Blit(body.Scaled(40, 66), 4, 14);   // goblins stand shorter
        break;
    }
    case 3: {  // wolf: a quadruped seen from its heading
        Rgba fur = Rgba::Hex(0x6a6460);
        if (side) {
            float legs[4] = {-12, -6, 8, 14};
            for (int i = 0; i < 4; ++i) {
                // Neighbouring legs swing in opposite ways, since LegL and LegR have opposite
                // signs. In frame 1 the legs with odd i move by 3.6 pixels and the others by -3.6.
                // The body comes later and hides the tops.
                float sw = (i % 2 ? p.LegL : p.LegR) * 1.2f;
                Limb(r, cx + legs[i] * dir, 60, cx + legs[i] * dir + sw, 75, 3.5f, fur.Shade(i < 2 ? 0.8f : 1.0f));
            }
            r.FillEllipse(cx, 56, 17, 8, Ink);
            r.FillEllipse(cx, 56, 16, 7, fur);
            r.FillEllipse(cx - 2 * dir, 53, 12, 3.5f, fur.Shade(1.2f));
            r.FillEllipse(cx + 17 * dir, 50, 7, 6, Ink);
            r.FillEllipse(cx + 17 * dir, 50, 6, 5, fur);
            r.FillPolygon({cx + 20 * dir, 49, cx + 28 * dir, 52, cx + 20 * dir, 54}, fur.Shade(0.9f));
            r.FillPolygon({cx + 14 * dir, 46, cx + 16 * dir, 39, cx + 18 * dir, 46}, fur.Shade(0.8f));
            r.Set(int(cx + 19 * dir), 49, Rgba::Hex(0xe8c030));
            // The tail tip rises 2 pixels on stride frames, because Bob is -1 there.
            r.Line(cx - 16 * dir, 54, cx - 24 * dir, 48 + p.Bob * 2, fur, 3.5f);
        } else {
            r.FillEllipse(cx, 60, 10, 14, Ink);
            r.FillEllipse(cx, 60, 9, 13, fur);
            // Seen from the front or back only two legs are drawn, lifted in the same way as human
            // feet.
            for (int s : {-1, 1}) Limb(r, cx + s * 6, 64, cx + s * 6, 75 - std::max(0.0f, s < 0 ? p.LegL : p.LegR), 3.5f, fur.Shade(0.85f));
            if (heading == South) {
                r.FillEllipse(cx, 47, 8, 7, Ink);
                r.FillEllipse(cx, 47, 7, 6, fur);
                r.FillPolygon({cx - 7, 44, cx - 5, 36, cx - 2, 42}, fur.Shade(0.8f));
                r.FillPolygon({cx + 7, 44, cx + 5, 36, cx + 2, 42}, fur.Shade(0.8f));
                r.FillEllipse(cx, 51, 3, 2.5f, fur.Shade(1.25f));
                r.Set(int(cx - 3), 46, Rgba::Hex(0xe8c030));
                r.Set(int(cx + 3), 46, Rgba::Hex(0xe8c030));
                r.Set(int(cx), 52, Ink);
            } else {
                // From behind the head is left out and the tail hangs down instead, swaying with
                // the left leg.
                r.Line(cx, 70, cx + p.LegL, 78, fur, 3.5f);
            }
        }
        break;
    }
    case 4: {  // giant spider
        Rgba c = Rgba::Hex(0x2a2228);
        for (int s : {-1, 1})
            for (int i = 0; i < 4; ++i) {
                // A leg has two parts, up from the body to the knee and down to the foot. For i =
                // 0 at rest it starts at row 54, the knee is 14 pixels out at row 46 and the foot
                // 20 pixels out at row 66. The step moves the knee alone, so the feet stay
                // planted.
                float y = 54 + i * 4.0f, knee = cx + s * (14 + i * 2.0f), sw = (i % 2 ? p.LegL : p.LegR) * 0.8f;
                r.Line(cx + s * 4, y, knee, y - 8 + sw, Ink, 3);
                r.Line(knee, y - 8 + sw, knee + s * 6, y + 12, Ink, 2.5f);
            }
        r.FillEllipse(cx, 60, 11, 9, c);
        // The smaller part points up the picture when facing North and down for the other
        // headings; the red eyes appear on it only from the front.
        r.FillEllipse(cx, heading == North ? 52 : 68, 7, 6, c.Shade(1.3f));
        r.FillEllipse(cx - 3, 57, 4, 3, Rgba(255, 255, 255, 40));
        if (heading == South) for (int i = 0; i < 4; ++i) r.Set(int(cx - 3 + i * 2), 66, Rgba::Hex(0xe03020));
        break;
    }
    case 5: {  // giant rat
        Rgba fur = Rgba::Hex(0x7a6a5a);
        r.FillEllipse(cx, 68, side ? 12 : 7, 7, Ink);
        r.FillEllipse(cx, 68, side ? 11 : 6, 6, fur);
        // The head sits 11 pixels ahead in side views and otherwise moves up or down with the
        // heading. The tail below is placed at the opposite end.
        float hx = side ? cx + 11 * dir : cx, hy = heading == South ? 70 : heading == North ? 62 : 66;
        if (heading != North) { r.FillEllipse(hx, hy, 5, 4, fur.Shade(1.1f)); r.Set(int(hx + (side ? dir * 2 : -2)), int(hy - 1), Ink); }
        r.FillCircle(hx - (side ? 2 * dir : 3), hy - 4, 2, Rgba::Hex(0xd8a0a0));
        r.Line(side ? cx - 11 * dir : cx, heading == South ? 62 : 74, side ? cx - 22 * dir : cx + p.LegL, heading == South ? 56 : 78, Rgba::Hex(0xd8a0a0), 1.5f);
        break;
    }
    case 6: {  // bat, hovering
        // Odd frames raise the wing tips. On frame 1 the body is at y = 38 and the tips at y = 24;
        // at rest they are at 40 and 36. The shadow stays on the ground, which makes the gap read
        // as height.
        float flap = frame % 2 ? -6.0f : 4.0f, y = 40 + p.Bob * 2;
        Rgba c = Rgba::Hex(0x3a3040);
        r.FillEllipse(cx, 77, 8, 2.5f, Rgba(0, 0, 0, 50));
        for (int s : {-1, 1}) r.FillPolygon({cx, y, cx + s * 20.0f, y - 8 + flap, cx + s * 16.0f, y + 4, cx + s * 8.0f, y + 2}, c);
        r.FillEllipse(cx, y, 5, 6, c.Shade(1.2f));
        if (heading != North) { r.Set(int(cx - 2), int(y - 1), Rgba::Hex(0xe03020)); r.Set(int(cx + 2), int(y - 1), Rgba::Hex(0xe03020)); }
        break;
    }
    case 8: {  // training dummy: a straw sack on a post, a target painted on its front; it never walks
        // The pose is not used in this case, so the walk frames of a heading come out identical.
        const Rgba wood = Rgba::Hex(0x6a4a2a), straw = Rgba::Hex(0xc8a860), rope = Rgba::Hex(0x7a5a30);
        r.FillRect(int(cx) - 9, 74, 18, 4, wood.Shade(0.8f));
        r.FillRect(int(cx) - 2, 30, 4, 45, wood);
        r.FillRect(int(cx) - 17, 34, 34, 4, wood.Shade(1.1f));
        r.FillEllipse(cx, 46, side ? 8 : 11, 14, Ink);
        r.FillEllipse(cx, 46, side ? 7 : 10, 13, straw);
        // The rope follows the half width of the straw at the height of the sack: 20 pixels from
        // the front and 14 from the side, with a slightly shorter band lower down where the sack
        // narrows.
        r.FillRect(int(cx) - (side ? 7 : 10), 40, side ? 14 : 20, 2, rope);
        r.FillRect(int(cx) - (side ? 6 : 9), 54, side ? 12 : 18, 2, rope);
        r.FillCircle(cx, 22, 8, Ink);
        r.FillCircle(cx, 22, 7, straw.Shade(1.05f));
        r.FillRect(int(cx) - 2, 29, 4, 3, rope);
        if (heading == South) {
            // The rings are drawn from the largest to the smallest; another order would cover the
            // centre.
            r.FillCircle(cx, 47, 5, Rgba::Hex(0xb02818));
            r.FillCircle(cx, 47, 3, straw);
            r.FillCircle(cx, 47, 1.5f, Rgba::Hex(0xb02818));
        }
        break;
    }
    default: {  // ghost (the dead): a pale translucent figure
        // The figure floats 2 pixels up on stride frames while the shadow stays in place. Partial
        // alpha lets the shadow and the ground show through.
        float y = p.Bob * 2;
        r.FillPolygon({cx - 11, 30 + y, cx + 11, 30 + y, cx + 14, 72 + y, cx + 7, 66 + y, cx, 74 + y, cx - 7, 66 + y, cx - 14, 72 + y}, Rgba(220, 230, 245, 150));
        r.FillEllipse(cx, 24 + y, 10, 11, Rgba(230, 238, 250, 170));
        if (heading != North) {
            r.FillEllipse(cx - 4 + (side ? 3 : 0), 23 + y, 2, 3, Rgba(40, 50, 80, 200));
            if (!side) r.FillEllipse(cx + 4, 23 + y, 2, 3, Rgba(40, 50, 80, 200));
        }
        break;
    }
    }
}

// Creature below zero means a human drawn from Look; from zero up it is the kind passed to
// DrawCreature, and Look is ignored.
struct BodyDef { int32_t Id; Outfit Look; int Creature = -1; };
}

// Small builds a reduced set: three bodies, the heads of the first people and two weapons, while
// helmets and shields stay complete. The numbers of what remains are the same as in the full set,
// since they depend on ids and not on how many pictures were drawn.
CharacterArt DrawCharacters(Atlas& a, bool small) {
    CharacterArt out;
    const Rgba skin = Rgba::Hex(0xe0b090);
    std::vector<BodyDef> bodies = {
        {1, {Rgba::Hex(0x8a6a40), Rgba::Hex(0x5a4a38), Rgba::Hex(0x3a2a1a), Rgba::Hex(0x2a1a10), Rgba::Hex(0x8a6a40)}},
        {2, {Rgba::Hex(0x4a7a3a), Rgba::Hex(0x6a5a40), Rgba::Hex(0x4a3020), Rgba::Hex(0x3a2416), Rgba::Hex(0x4a7a3a)}},
        {3, {Rgba::Hex(0x3a5a9a), Rgba::Hex(0x4a4a5a), Rgba::Hex(0x3a2a1a), Rgba::Hex(0x6a4a20), Rgba::Hex(0x3a5a9a)}},
        {4, {Rgba::Hex(0x7a4a28), Rgba::Hex(0x4a3a2a), Rgba::Hex(0x2a1a10), Rgba::Hex(0x3a2416), Rgba::Hex(0x6a4024), Outfit::Leather}},
        {5, {Rgba::Hex(0x8a8e96), Rgba::Hex(0x4a4a52), Rgba::Hex(0x2a2a2e), Rgba::Hex(0x4a3020), Rgba::Hex(0x7a7e86), Outfit::Mail}},
        {6, {Rgba::Hex(0xb8bcc4), Rgba::Hex(0x8a8e96), Rgba::Hex(0x6a6e76), Rgba::Hex(0x4a3020), Rgba::Hex(0xa8acb4), Outfit::Plate}},
        {7, {Rgba::Hex(0x2a3a8a), Rgba::Hex(0x2a2a4a), Rgba::Hex(0x2a2a3a), Rgba::Hex(0xd8b060), Rgba::Hex(0x2a3a8a), Outfit::Robe}},
        {8, {Rgba::Hex(0x8a1a1a), Rgba::Hex(0x3a1a1a), Rgba::Hex(0x2a1a1a), Rgba::Hex(0xd8b060), Rgba::Hex(0x8a1a1a), Outfit::Robe}},
        {9, {Rgba::Hex(0x3a3a40), Rgba::Hex(0x2a2a30), Rgba::Hex(0x1a1a1e), Rgba::Hex(0x5a3a20), Rgba::Hex(0x3a3a40), Outfit::Cloak, Rgba::Hex(0x4a4a58)}},
        {10, {Rgba::Hex(0xe8e4d8), Rgba::Hex(0xc8c4b8), Rgba::Hex(0x8a7a60), Rgba::Hex(0xd8b060), Rgba::Hex(0xe8e4d8), Outfit::Robe}},
        {11, {Rgba::Hex(0x6a2a5a), Rgba::Hex(0x4a3a2a), Rgba::Hex(0x3a2a1a), Rgba::Hex(0xd8b060), Rgba::Hex(0x6a2a5a)}},
        {12, {Rgba::Hex(0x9a1e1e), Rgba::Hex(0x8a8e96), Rgba::Hex(0x4a4a52), Rgba::Hex(0xd8b060), Rgba::Hex(0x9a9ea6), Outfit::Plate}},
    };
    for (auto& b : bodies) b.Look.Skin = skin;
    // Pairs of body id and creature kind. Body 27 uses kind 7, which DrawCreature draws as the
    // ghost.
    const int creatures[][2] = {{20, 0}, {21, 1}, {22, 2}, {23, 3}, {24, 4}, {25, 5}, {26, 6}, {27, 7}, {28, 8}};
    for (auto [id, kind] : creatures) { BodyDef d{id, {}}; d.Creature = kind; bodies.push_back(d); }
    // Must follow the creature loop: cutting the list to three here leaves bodies 1, 2 and 3 and
    // drops the creatures too.
    if (small) bodies.resize(3);

    a.BreakPage();
    for (const BodyDef& b : bodies) {
        // Creatures carry their head in the picture, so they record no head offset.
        CharacterArt::Body rec{b.Id, {}, b.Creature < 0 ? HeadOffsetX : 0, b.Creature < 0 ? HeadOffsetY : 0};
        for (int h = 1; h <= 4; ++h) {
            // Every body and heading owns a block of PerHeading numbers: the animation is at base
            // and its frames follow from base + 1. Body 1 facing North begins at BodyBase + 4 *
            // PerHeading. PerHeading must be at least WalkFrames + 1, or the last frame would run
            // into the next heading.
            int32_t base = GfxIds::BodyBase + (b.Id * 4 + h - 1) * GfxIds::PerHeading;
            std::vector<int32_t> frames;
            for (int f = 0; f < GfxIds::WalkFrames; ++f) {
                Raster r(BW, BH);
                if (b.Creature >= 0) DrawCreature(r, h, f, b.Creature);
                else DrawHuman(r, h, f, b.Look);
                a.Add(base + 1 + f, r);
                frames.push_back(base + 1 + f);
            }
            // Bodies, weapons and shields use the same 600 ms cycle and the same frame order. A
            // different value for one layer would let a weapon slide away from its hand.
            a.Animate(base, frames, 600);
            rec.Walk[h - 1] = base;
        }
        out.Bodies.push_back(rec);
    }

    // Heads: three male and three female faces for each of four peoples.
    struct People { Rgba Skin; std::vector<Rgba> Hair; bool Ears, Beard, Tusks; };
    const People peoples[] = {
        {Rgba::Hex(0xe0b090), {Rgba::Hex(0x5a3a1a), Rgba::Hex(0x2a1a10), Rgba::Hex(0xc89a40)}, false, false, false},   // humans
        {Rgba::Hex(0xf0d0b0), {Rgba::Hex(0xe8d890), Rgba::Hex(0xd0d0d8), Rgba::Hex(0x6a3a1a)}, true, false, false},    // elves
        {Rgba::Hex(0xd0a080), {Rgba::Hex(0x8a3a1a), Rgba::Hex(0x4a2a1a), Rgba::Hex(0x9a9a9a)}, false, true, false},    // dwarves
        {Rgba::Hex(0x8aa070), {Rgba::Hex(0x1a1a1a), Rgba::Hex(0x3a2a1a), Rgba::Hex(0x5a5a4a)}, false, false, true},    // orcs
    };
    // Counts on through all three loops, so an id is pi * 6 + gender * 3 + k + 1; the second
    // people, gender 1, first face is head 10. Reordering peoples or faces renumbers the heads.
    int32_t headId = 1;
    a.BreakPage();
    for (int pi = 0; pi < (small ? 1 : 4); ++pi)
        for (int gender = 0; gender < 2; ++gender)
            for (int k = 0; k < 3; ++k, ++headId) {
                // Skin is scaled by 0.92, 0.98 or 1.04 for the three faces. Hair is indexed by k
                // as well, so a people needs at least three hair colours.
                HeadLook h{peoples[pi].Skin.Shade(0.92f + 0.06f * k), peoples[pi].Hair[k]};
                // Gender 0 has short hair, except for the third human, who is bald. Gender 1 has
                // long hair, with braids on the middle face.
                h.Style = gender == 0 ? (k == 2 && pi == 0 ? 2 : 0) : (k == 1 ? 3 : 1);
                h.PointyEars = peoples[pi].Ears;
                h.Beard = peoples[pi].Beard && gender == 0;
                h.Tusks = peoples[pi].Tusks;
                std::array<int32_t, 4> g{};
                for (int hd = 1; hd <= 4; ++hd) {
                    Raster r(HW, 28);   // the head's rows; the rest of the 80-pixel cell is empty
                    DrawHead(r, hd, h);
                    Raster cell(HW, HH);
                    cell.Blit(r, 0, 0);
                    // Heads do not animate, so a heading takes one number and a head takes four in
                    // a row.
                    int32_t n = GfxIds::HeadBase + headId * 4 + hd - 1;
                    a.Add(n, cell);
                    g[hd - 1] = n;
                }
                out.Heads[headId] = g;
            }
    // Kind 6 has no case in DrawHelmet and gets the crown. As with heads, there is one still
    // picture per heading.
    for (int kind = 1; kind <= 6; ++kind) {
        std::array<int32_t, 4> g{};
        for (int hd = 1; hd <= 4; ++hd) {
            Raster r(HW, HelmH);
            DrawHelmet(r, hd, kind);
            int32_t n = GfxIds::HelmetBase + kind * 4 + hd - 1;
            a.Add(n, r);
            g[hd - 1] = n;
        }
        out.Helmets[kind] = g;
    }
    a.BreakPage();
    for (int kind = 1; kind <= (small ? 2 : 6); ++kind) {
        std::array<int32_t, 4> g{};
        for (int hd = 1; hd <= 4; ++hd) {
            // Numbered like the bodies, and frame f is drawn for the same pose as body frame f,
            // which keeps the weapon in the hand through the walk.
            int32_t base = GfxIds::WeaponBase + (kind * 4 + hd - 1) * GfxIds::PerHeading;
            std::vector<int32_t> frames;
            for (int f = 0; f < GfxIds::WalkFrames; ++f) {
                Raster r(BW, BH);
                DrawWeapon(r, hd, f, kind);
                a.Add(base + 1 + f, r);
                frames.push_back(base + 1 + f);
            }
            a.Animate(base, frames, 600);
            g[hd - 1] = base;
        }
        out.Weapons[kind] = g;
    }
    for (int kind = 1; kind <= 3; ++kind) {
        std::array<int32_t, 4> g{};
        for (int hd = 1; hd <= 4; ++hd) {
            int32_t base = GfxIds::ShieldBase + (kind * 4 + hd - 1) * GfxIds::PerHeading;
            std::vector<int32_t> frames;
            for (int f = 0; f < GfxIds::WalkFrames; ++f) {
                Raster r(BW, BH);
                DrawShield(r, hd, f, kind);
                a.Add(base + 1 + f, r);
                frames.push_back(base + 1 + f);
            }
            a.Animate(base, frames, 600);
            g[hd - 1] = base;
        }
        out.Shields[kind] = g;
    }
    // Fxs is still empty at this point; DrawEffects appends to it when it is given this object.
    return out;
}

}
