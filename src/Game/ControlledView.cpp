/*
 * Builds the view from one CharacterLook and links its signals to the controller's callbacks. The
 * methods here are those that need more than plain forwarding: unpacking a tile, choosing an
 * overload, or redrawing after a change.
 */
#include "Game/ControlledView.h"

namespace Morvek::Game {

ControlledView::ControlledView(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                               const CharacterLook& look)
    : CharacterView(gfx, chars, look.Id, look.Kind, look.Name, look.Tile.X, look.Tile.Y, look.Heading, look.Body,
                    look.Head, look.Helmet, look.Weapon, look.Shield) {
    // The callbacks are tested when the signal fires, not when it is connected, so they may be set
    // after construction or left empty.
    CharacterView::StepEnded.Connect([this] {
        if (CharacterViewHooks::StepEnded) CharacterViewHooks::StepEnded();
    });
    DrawnCellChanged.Connect([this] {
        if (DrawnMoved) DrawnMoved();
    });
}

void ControlledView::SetHeading(uint8_t heading) {
    // An unchanged heading is dropped, which saves a redraw.
    if (heading == CharacterView::Heading) return;
    CharacterView::Heading = heading;
    QueueRedraw();
}

void ControlledView::MoveTo(Vector2i tile, uint8_t heading, double stepSec, bool catchUp) {
    CharacterView::MoveTo(tile.X, tile.Y, heading, stepSec, catchUp);
}

void ControlledView::Snap(Vector2i tile, uint8_t heading) { CharacterView::Snap(tile.X, tile.Y, heading); }

void ControlledView::SetHiddenLook(bool hidden) { SetSelfModulate(hidden ? Color(1, 1, 1, 0.45f) : Color(1, 1, 1, 1)); }

void ControlledView::Say(const std::string& text, std::optional<Color> colour) {
    if (colour) CharacterView::Say(text, *colour);
    else CharacterView::Say(text);
}

} // namespace Morvek::Game
