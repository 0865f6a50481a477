#include "Game/Fx/DayNightFx.h"

#include <algorithm>
#include <cmath>

#include "App/ClientSettings.h"

namespace Morvek::Game {

DayNightFx::DayNightFx() {
    SetName("DayNight");
    SetColor(_now);
}

void DayNightFx::Tick(float dt, uint64_t nowMs, bool dungeon) {
    engine::Color target = engine::Color::White();
    if (_clock.Synced() && !dungeon && App::ClientSettings::DayNight()) {
        const auto rgb = Core::DayNightClock::DayColour(_clock.Phase(nowMs), _clock.Tint(), 1.0f);
        target = engine::Color(rgb[0], rgb[1], rgb[2], 1);
    }
    if (_now == target) return; // settled: nothing written
    const float weight = std::clamp(dt * Rate, 0.0f, 1.0f);
    _now = _now.Lerp(target, weight);
    // Green is left out on purpose: red and blue carry the tint, and a settled tint must cost nothing.
    if (std::abs(_now.R - target.R) < Snap && std::abs(_now.B - target.B) < Snap) _now = target;
    SetColor(_now);
}

} // namespace Morvek::Game
