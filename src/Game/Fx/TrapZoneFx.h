#pragma once
// The square around a hunter aiming a trap: an ember wash and grid over the zone, a glowing border with
// corner brackets and the hovered tile marked gold inside the zone or red just outside it. It fades toward
// the target that Show sets; the owner places it every frame and frees it once it is Gone.
#include <cstdint>
#include <optional>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class TrapZoneFx : public ColorRect {
public:
    static constexpr float FadePerSecond = 6;
    static constexpr Vector2 NoHover{99, 99};
    static const char* const ZoneShader;

    // `zone`: tiles from the hunter's tile to the zone's edge.
    explicit TrapZoneFx(int32_t zone);
    void Show(bool on) { _target = on ? 1.0f : 0.0f; }
    // `centre`: the hunter's tile centre in the parent's pixels; `hover`: the hovered tile relative to his.
    void Place(Vector2 centre, std::optional<Vector2i> hover, double delta);

    bool On() const { return _target > 0; }
    bool Gone() const { return _target <= 0 && _fade <= 0; }
    float FadeValue() const { return _fade; }
    int32_t Cells() const { return _cells; }
    const Ref<ShaderMaterial>& MaterialForTests() const { return _mat; }

private:
    int32_t _cells;
    float _fade = 0;
    float _target = 0;
    Ref<ShaderMaterial> _mat;
};

} // namespace Morvek::Game
