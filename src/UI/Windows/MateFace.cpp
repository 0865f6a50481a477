/*
 * Leaves the painting to the party bar and retries it: a draw that reports failure sets a flag,
 * and the next process tick clears the flag and asks for another draw.
 */
#include "UI/Windows/MateFace.h"

#include "UI/Kit/PartyBar.h"

namespace Morvek::UI {

MateFace::MateFace(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, Core::Protocol::PartyMember member,
                   bool leader)
    : _gfx(&gfx), _chars(&chars), _member(std::move(member)), _leader(leader) {
    SetCustomMinimumSize(MinSize);
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetTextureFilter(TextureFilterEnum::Linear);
}

void MateFace::_Process(double) {
    if (!_pending) return;
    // Cleared first, so redrawing goes on only if the next draw fails too.
    _pending = false;
    QueueRedraw();
}

void MateFace::_Draw() {
    Vector2 centre{Size().X / 2, Size().Y / 2 + DropY};
    if (!PartyBar::DrawMate(this, *_gfx, *_chars, _member, centre, Radius, _leader, false)) _pending = true;
}

} // namespace Morvek::UI
