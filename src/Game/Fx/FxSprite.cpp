/*
 * Plays a table graphic for a life fixed at construction, picking the frame from the time elapsed
 * since then.
 */
#include "Game/Fx/FxSprite.h"

#include <algorithm>

#include "Gfx/GfxDraw.h"
#include "Gfx/Px.h"
#include "engine/core/Time.h"

namespace Morvek::Game {

// The first play is not counted in loops: -1 and 0 give 1 cycle, 3 gives 4, and 80 gives 51.
int32_t FxSprite::Cycles(int32_t loops) { return loops < 0 ? 1 : std::min(loops, MaxLoops) + 1; }

FxSprite::FxSprite(const Core::Data::GfxTable& gfx, const Core::Data::FxRecord& fx, int32_t loops, int32_t wx, int32_t wy)
    : _g(gfx), _fx(fx), _start(Time::GetTicksMsec()) {
    SetZIndex(Z);
    const Core::Data::GfxRecord* record = _g.Get(_fx.Gfx);
    const float speed = record ? record->Speed : MissingSpeedMs;
    // The floor of 1 ms keeps a zero or negative speed from giving an empty life or a bad unsigned
    // conversion.
    _until = _start + uint64_t(std::max(1.0f, speed)) * uint64_t(Cycles(loops));
    // _Draw takes these 64 px off again, so they lower the node's origin but not the picture.
    SetPosition(Gfx::Px::Tile(wx, wy) + Vector2(0, 64));
    Gfx::GfxDraw::Ensure(_g, _fx.Gfx);
}

void FxSprite::_Process(double) {
    if (Time::GetTicksMsec() < _until) {
        Gfx::GfxDraw::Ensure(_g, _fx.Gfx); // the pages may have been evicted meanwhile
        QueueRedraw();
    } else {
        QueueFree();
    }
}

void FxSprite::_Draw() {
    const Core::Data::GfxRecord* frame = _g.FrameAt(_fx.Gfx, double(Time::GetTicksMsec() - _start));
    Gfx::GfxDraw::Draw(this, frame, Vector2(float(_fx.OffsetX), float(_fx.OffsetY - 64)), Tint);
}

} // namespace Morvek::Game
