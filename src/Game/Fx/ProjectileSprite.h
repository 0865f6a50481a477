#pragma once
// A projectile graphic flying in a straight line from the caster to the target in 260 ms, turned along its
// flight; frees itself on arrival.
#include <cstdint>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"

namespace Morvek::Game {

class ProjectileSprite : public Node2D {
public:
    static constexpr int Z = 40;
    static constexpr uint64_t FlightMs = 260;
    static constexpr Vector2 Lift{32, -64}; // from a view's drawn position to the middle of its tile, a tile up

    // from and to: the drawn pixel positions of the caster's and the target's views.
    ProjectileSprite(const Core::Data::GfxTable& gfx, int32_t graphic, Vector2 from, Vector2 to);

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable& _g;
    int32_t _gfx;
    Vector2 _from, _to;
    uint64_t _start;
};

} // namespace Morvek::Game
