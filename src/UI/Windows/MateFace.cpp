#include "UI/Windows/MateFace.h"

#include "engine/core/GD.h"

namespace Morvek::UI {

namespace {
// The party bar's member painter is not in the kit yet; until it is, the face stays empty.
// True: nothing is left to load.
bool DrawMate(Control&, const Core::Data::GfxTable&, const Core::Data::CharTables&, const Core::Protocol::PartyMember&,
              Vector2, float, bool, bool) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        engine::GD::Print("[ui] party member faces: the party bar's painter is not built yet");
    }
    return true;
}
} // namespace

MateFace::MateFace(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, Core::Protocol::PartyMember member,
                   bool leader)
    : _gfx(&gfx), _chars(&chars), _member(std::move(member)), _leader(leader) {
    SetCustomMinimumSize(MinSize);
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetTextureFilter(TextureFilterEnum::Linear);
}

void MateFace::_Process(double) {
    if (!_pending) return;
    _pending = false;
    QueueRedraw();
}

void MateFace::_Draw() {
    Vector2 centre{Size().X / 2, Size().Y / 2 + DropY};
    if (!DrawMate(*this, *_gfx, *_chars, _member, centre, Radius, _leader, false)) _pending = true;
}

} // namespace Morvek::UI
