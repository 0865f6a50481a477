/*
 * Places a graphic on the line between two points by the clock time since its construction, not by
 * summed frame deltas, so a slow frame makes it jump ahead instead of arriving late.
 */
#include "Game/Fx/ProjectileSprite.h"

#include <cmath>

#include "Gfx/GfxDraw.h"
#include "engine/core/Time.h"

namespace Morvek::Game {

ProjectileSprite::ProjectileSprite(const Core::Data::GfxTable& gfx, int32_t graphic, Vector2 from, Vector2 to)
    : _g(gfx), _gfx(graphic), _from(from + Lift), _to(to + Lift), _start(Time::GetTicksMsec()) {
    SetZIndex(Z);
    SetPosition(_from);
    // The graphics are drawn pointing up and to the right.
    SetRotation(std::atan2(_to.Y - _from.Y, _to.X - _from.X) + float(M_PI) / 4);
    Gfx::GfxDraw::Ensure(_g, _gfx);
}

void ProjectileSprite::_Process(double) {
    // 130 ms after the start t is 0.5, halfway; from 1 on the node is freed without moving past
    // the target.
    const double t = double(Time::GetTicksMsec() - _start) / double(FlightMs);
    if (t >= 1) {
        QueueFree();
        return;
    }
    Gfx::GfxDraw::Ensure(_g, _gfx);
    SetPosition(_from + (_to - _from) * float(t));
    QueueRedraw();
}

void ProjectileSprite::_Draw() {
    // The record itself, not its animation's frames.
    if (const Core::Data::GfxRecord* record = _g.Get(_gfx)) Gfx::GfxDraw::Draw(this, record, Vector2(-32, -32));
}

} // namespace Morvek::Game
