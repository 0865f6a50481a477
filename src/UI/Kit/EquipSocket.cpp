/*
 * Shows one equipment slot from the last item given to Set. _Draw picks the filled or the empty
 * look by whether _icon is zero, and both use DrawGlyph, which is static and can paint on any
 * canvas item. A picture that is not ready sets _pending, which makes _Process redraw on the next
 * frame.
 */
#include "UI/Kit/EquipSocket.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "UI/ItemIcon.h"
#include "UI/Kit/Triangles.h"
#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

// The table is held by reference and must outlive the socket. The minimum height adds the strip
// for the small glyph to the square box.
EquipSocket::EquipSocket(const Core::Data::GfxTable& gfx, uint8_t kind, float size) : _gfx(gfx), _kind(kind), _size(size) {
    SetCustomMinimumSize({size, size + GlyphStrip});
    SetMouseFilter(MouseFilterEnum::Pass);
    SetTextureFilter(TextureFilterEnum::Linear);
}

void EquipSocket::Set(const std::string& slotName, const std::optional<Core::Protocol::EquipmentItem>& item) {
    // Zero stands for no picture, so an item whose graphic is 0 is drawn like an empty slot though
    // the tooltip still names it.
    _icon = item ? item->Graphic : 0;
    SetTooltipText(slotName + ": " + (item ? item->Name : std::string("nada")));
    QueueRedraw();
}

void EquipSocket::_Process(double) {
    if (!_pending) return;
    _pending = false;
    QueueRedraw();
}

void EquipSocket::_Draw() {
    const float w = Size().X, d = _size;
    DrawGlyph(this, _kind, {w / 2, 9}, 15, _icon != 0 ? P::Gold : P::InkFaded);
    DrawStyleBox(MorvekTheme::Box("slot"), Rect2(0, GlyphStrip, d, d));
    if (_icon != 0) {
        // The 26 is the 20 pixel strip plus the same inset of 6 used at the left; changing
        // GlyphStrip means changing it too.
        _pending = !ItemIcon::DrawGfx(this, _gfx, _icon, Rect2(6, 26, d - 12, d - 12));
        return;
    }
    DrawRect(Rect2(5, 25, d - 10, d - 10), Color(P::BurnDark, 0.45f));
    DrawGlyph(this, _kind, {d / 2, d / 2 + GlyphStrip}, 24, Color(P::InkFaded, 0.45f));
}

void EquipSocket::DrawGlyph(CanvasItem* canvas, uint8_t kind, Vector2 centre, float size, Color colour) {
    // Glyph points run from about -1 to 1 around the centre with y downwards, so a size of 24
    // makes one unit 12 pixels.
    const float k = size / 2;
    auto at = [&](float x, float y) { return centre + Vector2(x * k, y * k); };
    auto outline = [&](std::initializer_list<Vector2> pts) {
        std::vector<Vector2> out;
        for (Vector2 p : pts) out.push_back(at(p.X, p.Y));
        return out;
    };
    switch (kind) {
    case Sword:
        canvas->DrawColoredPolygon(outline({{0.95f, -1}, {1, -0.6f}, {-0.25f, 0.5f}, {-0.5f, 0.25f}, {0.6f, -0.95f}}), colour);
        // The minimum widths keep strokes visible in small glyphs: at size 15 the line is 1.95
        // wide, and below about 12.3 the floor of 1.6 takes over.
        canvas->DrawLine(at(-0.85f, -0.05f), at(0.05f, 0.85f), colour, std::max(1.6f, 0.13f * size), true);
        canvas->DrawLine(at(-0.45f, 0.45f), at(-0.85f, 0.85f), colour, std::max(1.6f, 0.13f * size), true);
        canvas->DrawCircle(at(-0.88f, 0.88f), std::max(1.2f, 0.09f * size), colour);
        return;
    case Shield: {
        canvas->DrawColoredPolygon(
            outline({{-0.8f, -0.9f}, {0.8f, -0.9f}, {0.8f, 0.05f}, {0.45f, 0.65f}, {0, 1}, {-0.45f, 0.65f}, {-0.8f, 0.05f}}),
            colour);
        // The cross takes the alpha of the given colour, so it fades along with the faint glyph of
        // an empty slot.
        const Color dark(P::BurnDark, colour.A);
        const float lw = std::max(1.0f, 0.08f * size);
        canvas->DrawLine(at(0, -0.6f), at(0, 0.6f), dark, lw, false);
        canvas->DrawLine(at(-0.5f, -0.25f), at(0.5f, -0.25f), dark, lw, false);
        return;
    }
    case Helmet: {
        std::vector<Vector2> pts;
        for (int i = 0; i <= 12; ++i) {
            // Angles from pi to two pi have a negative sine, which is upwards here, so the 13
            // points trace the dome from left to right.
            const float a = Mathf::Pi + float(i) * Mathf::Pi / 12;
            pts.push_back(at(0.85f * std::cos(a), 0.9f * std::sin(a) - 0.05f));
        }
        // Continues from the dome's right end down the cheek, around two openings with a nose
        // guard between them, and up the left side. The order matters because the points form one
        // outline.
        for (Vector2 p : std::initializer_list<Vector2>{{0.85f, 0.75f}, {0.45f, 0.75f}, {0.45f, 0.1f}, {0.16f, 0.1f},
                                                        {0.16f, 0.95f}, {-0.16f, 0.95f}, {-0.16f, 0.1f}, {-0.45f, 0.1f},
                                                        {-0.45f, 0.75f}, {-0.85f, 0.75f}})
            pts.push_back(at(p.X, p.Y));
        FillTriangles(canvas, colour, pts);
        return;
    }
    default:
        FillTriangles(canvas, colour,
                      outline({{-1, -0.85f}, {-0.4f, -0.95f}, {-0.2f, -0.6f}, {0.2f, -0.6f}, {0.4f, -0.95f}, {1, -0.85f},
                               {0.95f, -0.2f}, {0.6f, -0.3f}, {0.65f, 0.95f}, {-0.65f, 0.95f}, {-0.6f, -0.3f},
                               {-0.95f, -0.2f}}));
    }
}

}
