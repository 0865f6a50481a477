/*
 * Draws a left-aligned row of party discs with a name under each, and holds the painters for a
 * single disc and its marks. Rebuild copies the other members out of the model into _mates, and
 * the drawing, tooltip and click code all index that copy, so an index means the same member until
 * the next Rebuild. _Draw walks the copy and hands each member to the static DrawMate, which needs
 * no bar and works at any radius. DrawMate's result travels back as _pending, the sign that a face
 * could not be drawn yet.
 */
#include "UI/Kit/PartyBar.h"

#include <algorithm>

#include "UI/Kit/FacePortrait.h"
#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;
using Core::PartyModel;
using Core::Protocol::PartyMember;

PartyBar::PartyBar(const Core::PartyModel& model, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                   OwnName ownName, ClassName className)
    : DiscStrip(HitRadius), _model(model), _gfx(gfx), _chars(chars), _ownName(std::move(ownName)),
      _className(std::move(className)) {}

// Gaps lie only between discs: three members take 3 * 40 + 2 * 10 = 140, and an empty party takes
// 0 rather than a negative gap.
float PartyBar::WidthFor(int count) { return count <= 0 ? 0 : float(count) * Disc + float(count - 1) * Gap; }

// Discs stand on the name strip at the bottom edge, so extra height is left free above them, where
// the rings and crown reach out.
Rect2 PartyBar::CircleRect(int i) const { return Rect2(float(i) * (Disc + Gap), Size().Y - Disc - NameH, Disc, Disc); }

void PartyBar::Rebuild() { _mates = _model.MembersOtherThan(_ownName ? _ownName() : std::string()); }

bool PartyBar::IsLeader(const PartyMember& m) const { return _model.IsLeader(m.Name); }

std::string PartyBar::TooltipFor(int index) const {
    const PartyMember& m = _mates[size_t(index)];
    return PartyModel::Tooltip(m, IsLeader(m), _className ? _className(m.ClassId) : std::string());
}

void PartyBar::Report(int index, Rect2 globalDisc) {
    if (!MateClicked.Empty()) MateClicked.Emit(_mates[size_t(index)], globalDisc);
}

// A byte of the form 10xxxxxx continues a UTF-8 character, so only the other bytes mark a start.
// Cutting at a start never splits a character. "Bartholome" has ten and stays whole; "Bartholomew"
// has eleven, is cut at the tenth start and becomes "Bartholom" plus the ellipsis.
std::string PartyBar::ShortName(const std::string& name) {
    // Counted in characters, not bytes.
    std::vector<size_t> starts;
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= NameCut) return name;
    return name.substr(0, starts[NameCut - 1]) + "\u2026";
}

void PartyBar::_Draw() {
    for (int i = 0; i < Count(); ++i) {
        const PartyMember& m = _mates[size_t(i)];
        const Rect2 disc = CircleRect(i);
        if (!DrawMate(this, _gfx, _chars, m, disc.GetCenter(), Disc / 2, IsLeader(m), i == _hover)) _pending = true;
        const std::string name = ShortName(m.Name);
        // The name box starts half a gap left of the disc and is one disc plus one gap wide, which
        // centres the name and makes neighbouring boxes meet without overlapping.
        const Vector2 at(disc.Position.X - 5, disc.End().Y + 12);
        const float box = Disc + Gap;
        // A dark rim keeps the small name readable over bright ground as well as dark.
        DrawStringOutline(F::CapsBold(), at, name, HorizontalAlignment::Center, box, 10, 3, P::BurnDark);
        DrawString(F::CapsBold(), at + Vector2(1, 1), name, HorizontalAlignment::Center, box, 10, Color(0, 0, 0, 0.8f));
        // Faded, yet light enough to read over the world behind the bar.
        DrawString(F::CapsBold(), at, name, HorizontalAlignment::Center, box, 10,
                   PartyModel::State(m) != PartyModel::StateNear ? P::InkSoft : P::Bone);
    }
}

Color PartyMarks::Health(float h) { return P::Blood.Lerp(P::Forest, h); }

// Paints from back to front: shadow, plate, glow, head, rim, rings, marks. Radius 14 and above
// gets the detailed form; smaller discs have thinner rims and no glow or mana arc.
bool PartyBar::DrawMate(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                        const PartyMember& m, Vector2 c, float r, bool leader, bool highlighted) {
    const bool big = r >= 14;
    const int s = PartyModel::State(m);
    const float k = s == PartyModel::StateFar ? 0.6f : 1.0f;
    canvas->DrawCircle(c + Vector2(0, big ? 2.0f : 1.0f), r + 1, Color(0, 0, 0, 0.45f * k));
    canvas->DrawCircle(c, r, Color(P::SteelDark, k));
    canvas->DrawCircle(c, big ? r - 3 : r - 1.5f, Rgb(0x1a1515));
    // The four circles overlap, so their faint alphas add up towards the middle and make a soft
    // glow without a gradient.
    if (big)
        for (float f : {0.8f, 0.6f, 0.4f, 0.2f})
            canvas->DrawCircle(c + Vector2(0, 0.25f * r), f * r, Color(P::Candle, highlighted ? 0.05f : 0.03f));
    const float half = big ? r - 5 : r - 2;
    const Color tint = s == PartyModel::StateFar                                       ? Color(0.75f, 0.75f, 0.75f, 0.7f)
                       : s == PartyModel::StateDead || s == PartyModel::StateDisconnected ? Color(0.42f, 0.42f, 0.42f, 1)
                                                                                        : Color::White();
    // The result is kept until the end, so the rim, rings and marks are painted even when the head
    // is not ready.
    const bool ready = FacePortrait::DrawHead(canvas, gfx, chars, m.Head, Rect2(c - Vector2(half, half), {2 * half, 2 * half}), tint);
    const float g = big ? 2.5f : 1.5f;
    if (s == PartyModel::StateDisconnected) {
        // Twelve steps of 30 degrees, each drawn for 15, give a dashed rim with gaps as long as
        // the dashes.
        for (int i = 0; i < 12; ++i) {
            const float a = float(i) * Mathf::Tau / 12;
            canvas->DrawArc(c, r - g / 2, a, a + Mathf::Pi / 12, 6, Color(P::Gold, 0.7f), g, true);
        }
    } else {
        // An arc's width straddles its radius, so half of it is taken off to keep the rim inside
        // the disc: at radius 20 it covers 17.5 to 20.
        canvas->DrawArc(c, r - g / 2, 0, Mathf::Tau, 48, Color(leader || highlighted ? P::GoldHi : P::Gold, k), g, true);
    }
    // Dead and disconnected members get no rings, whatever percentages they still carry.
    if (s == PartyModel::StateNear || s == PartyModel::StateFar) {
        const float h = std::clamp(m.HealthPercent / 100.0f, 0.0f, 1.0f);
        // Arcs start at twelve o'clock and run clockwise, since Y points down: 25 percent ends at
        // angle 0, three o'clock. Zero draws nothing.
        if (h > 0)
            canvas->DrawArc(c, big ? r + 2 : r + 1.2f, -Mathf::Pi / 2, h * Mathf::Tau - Mathf::Pi / 2, 48,
                            Color(PartyMarks::Health(h), k), g, true);
        const float mana = std::clamp(m.ManaPercent / 100.0f, 0.0f, 1.0f);
        if (big && mana > 0)
            canvas->DrawArc(c, r - 4.2f, -Mathf::Pi / 2, mana * Mathf::Tau - Mathf::Pi / 2, 40, Color(P::Azure, 0.9f * k), 1.4f,
                            true);
    }
    if (s == PartyModel::StateDead) PartyMarks::Skull(canvas, c + Vector2(0, 0.05f * r), 0.42f * r);
    if (s == PartyModel::StateDisconnected) PartyMarks::Hourglass(canvas, c, 0.4f * r);
    // Drawn last so that the crown lies over the top of the health ring.
    if (leader) {
        if (big) PartyMarks::Crown(canvas, {c.X, c.Y - r - 3}, 7);
        else PartyMarks::Crown(canvas, {c.X, c.Y - r - 1.5f}, 4);
    }
    return ready;
}

// p is the middle of the base and z half the width; the middle tip rises to 1.1 * z.
void PartyMarks::Crown(CanvasItem* canvas, Vector2 p, float z) {
    const std::vector<Vector2> crown = {{p.X - z, p.Y},          {p.X - z, p.Y - 0.9f * z}, {p.X - 0.5f * z, p.Y - 0.35f * z},
                                        {p.X, p.Y - 1.1f * z},   {p.X + 0.5f * z, p.Y - 0.35f * z},
                                        {p.X + z, p.Y - 0.9f * z}, {p.X + z, p.Y}};
    std::vector<Vector2> shadow(crown);
    for (Vector2& q : shadow) q.Y += 1;
    canvas->DrawColoredPolygon(shadow, Color(0, 0, 0, 0.7f));
    canvas->DrawColoredPolygon(crown, P::Amber);
    // A polyline does not close itself, so the first point is repeated to outline the base's last
    // edge.
    std::vector<Vector2> closed(crown);
    closed.push_back(crown.front());
    canvas->DrawPolyline(closed, P::BurnDark, 1, true);
    canvas->DrawCircle({p.X, p.Y - 1.1f * z}, std::max(1.0f, 0.16f * z), P::WaxHi);
}

// The dark circle behind the slightly smaller bone one leaves a thin rim. Eyes and tooth lines
// must follow the bone shapes, which would cover them.
void PartyMarks::Skull(CanvasItem* canvas, Vector2 p, float z) {
    canvas->DrawCircle(p + Vector2(0, -0.15f * z), 0.75f * z, Color(0, 0, 0, 0.5f));
    canvas->DrawCircle(p + Vector2(0, -0.2f * z), 0.68f * z, P::Bone);
    canvas->DrawRect(Rect2(p.X - 0.38f * z, p.Y + 0.2f * z, 0.76f * z, 0.42f * z), P::Bone);
    canvas->DrawCircle(p + Vector2(-0.26f * z, -0.12f * z), 0.18f * z, P::BurnDark);
    canvas->DrawCircle(p + Vector2(0.26f * z, -0.12f * z), 0.18f * z, P::BurnDark);
    for (int k = -1; k <= 1; ++k) {
        const float x = p.X + float(k) * 0.18f * z;
        canvas->DrawLine({x, p.Y + 0.36f * z}, {x, p.Y + 0.62f * z}, P::BurnDark, 1, false);
    }
}

// The two triangles meet at p, so the glass is 2 * z high, with the end bars a little wider than
// the triangles.
void PartyMarks::Hourglass(CanvasItem* canvas, Vector2 p, float z) {
    canvas->DrawColoredPolygon({{p.X - 0.6f * z, p.Y - z}, {p.X + 0.6f * z, p.Y - z}, p}, Color(P::Bone, 0.85f));
    canvas->DrawColoredPolygon({p, {p.X + 0.6f * z, p.Y + z}, {p.X - 0.6f * z, p.Y + z}}, Color(P::Amber, 0.85f));
    canvas->DrawLine({p.X - 0.75f * z, p.Y - z}, {p.X + 0.75f * z, p.Y - z}, P::Gold, 1.5f);
    canvas->DrawLine({p.X - 0.75f * z, p.Y + z}, {p.X + 0.75f * z, p.Y + z}, P::Gold, 1.5f);
}

}
