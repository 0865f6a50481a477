/*
 * Draws the pets as a right-aligned row of discs and reports clicks on them. Unlike the party
 * strip it keeps no copy: drawing, tooltips and clicks read the model's list at the moment of the
 * call, so an index is good only for the list as it then stands.
 */
#include "UI/Kit/PetBar.h"

#include <algorithm>

#include "Core/Models/GameTexts.h"
#include "UI/Gm/GmListView.h"
#include "UI/Kit/PartyBar.h"
#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

PetBar::PetBar(const Core::PetsModel& model, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars)
    : DiscStrip(HitRadius), _model(model), _gfx(gfx), _chars(chars) {}

float PetBar::WidthFor(int count) { return count <= 0 ? 0 : float(count) * Disc + float(count - 1) * Gap; }

// The row's width is taken off the right edge first: in a strip 200 wide, two pets need 2 * 37 + 6
// = 80, so the discs start at 120 and 163 and the last ends at 200.
Rect2 PetBar::CircleRect(int i) const {
    return Rect2(Size().X - WidthFor(Count()) + float(i) * (Disc + Gap), Size().Y - Disc, Disc, Disc);
}

std::string PetBar::TooltipFor(int index) const { return Core::GameTexts::PetTooltip(Pets()[size_t(index)]); }

void PetBar::Report(int index, Rect2 globalDisc) {
    if (!PetClicked.Empty()) PetClicked.Emit(Pets()[size_t(index)], globalDisc);
}

void PetBar::_Draw() {
    for (int i = 0; i < Count(); ++i) {
        const Core::Protocol::PetEntry& pet = Pets()[size_t(i)];
        const Rect2 disc = CircleRect(i);
        const Vector2 c = disc.GetCenter();
        const bool hot = i == _hover;
        DrawCircle(c + Vector2(0, 2), 19.5f, Color(0, 0, 0, 0.45f));
        DrawCircle(c, 18.5f, P::SteelDark);
        DrawCircle(c, 15.5f, P::Steel);
        for (int n = 4; n >= 1; --n) DrawCircle(c + Vector2(0, 4.625f), float(n) * 3.7f, Color(P::Candle, hot ? 0.05f : 0.03f));
        // A question mark fills the disc when the figure cannot be drawn.
        if (!GmListView::DrawFigure(this, _gfx, _chars, pet.Body, pet.Head, Rect2(c.X - 13.5f, c.Y - 13.5f, 27, 27), _pending,
                                    FigureScale))
            DrawString(F::Title(), {disc.Position.X, c.Y + 6}, "?", HorizontalAlignment::Center, Disc, 15, P::InkSoft);
        // The veil dims the figure of a pet without life; the rim comes after it and keeps its
        // full colour.
        if (pet.Life == 0) DrawCircle(c, 15.5f, Color(P::SteelDark, 0.6f));
        DrawArc(c, 17, 0, Mathf::Tau, 48, hot ? P::GoldHi : P::Gold, 2.5f, true);
        const float h = std::clamp(pet.HealthPercent / 100.0f, 0.0f, 1.0f);
        if (pet.Life != 0 && h > 0)
            DrawArc(c, 20.5f, -Mathf::Pi / 2, h * Mathf::Tau - Mathf::Pi / 2, 48, PartyMarks::Health(h), 2.5f, true);
        if (pet.Mark != 0) {
            // Equal offsets put the gem on the upper right diagonal, about 17.8 from the centre
            // and so on the gold rim.
            const Vector2 g = c + Vector2(12.58f, -12.58f);
            DrawCircle(g, 4, P::BurnDark);
            DrawCircle(g, 2.9f, P::Arcane);
            DrawCircle(g - Vector2(1, 1), 1.2f, P::GoldHi);
        }
    }
}

}
