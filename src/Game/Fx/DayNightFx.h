#pragma once
// The world's tint of the time of day: a canvas modulate on the world's canvas (the interface lives on its own
// layers), eased toward the clock's colour and white in a dungeon or with the option off. The game controller
// steps it once a frame and hands its clock the server's clock message.
#include <cstdint>

#include "Core/Models/DayNightClock.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasModulate.h"

namespace Morvek::Game {

class DayNightFx : public CanvasModulate {
public:
    static constexpr float Rate = 1.5f;     // share of the remaining distance per second
    static constexpr float Snap = 0.002f;   // red and blue this close: lands on the target
    static constexpr int32_t ClockPreset = 7200;

    DayNightFx();

    Core::DayNightClock& Clock() { return _clock; }
    const Core::DayNightClock& Clock() const { return _clock; }
    // dt in seconds, nowMs on the engine's clock.
    void Tick(float dt, uint64_t nowMs, bool dungeon);

    float BrightnessForTests() const { return (_now.R + _now.G + _now.B) / 3; }

private:
    Core::DayNightClock _clock{ClockPreset};
    engine::Color _now = engine::Color::White();
};

} // namespace Morvek::Game
