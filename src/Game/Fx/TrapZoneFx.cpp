/*
 * Draws a square of tiles with one shader on a single rect. The constructor fixes its size and
 * zone, Show only picks a fade target, and Place moves the fade, position and hovered tile on. The
 * shader's own TIME drives the pulsing, so nothing else needs updating. A new zone is transparent
 * until Show(true) is followed by Place calls with a positive delta.
 */
#include "Game/Fx/TrapZoneFx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// p is measured in tiles from the centre, so whole numbers are tile centres and the zone's edge
// lies at zone + 0.5. The layers are summed, and dividing the colour by that sum gives a weighted
// mix; the 0.001 floor avoids dividing by zero where nothing is lit.
const char* const TrapZoneFx::ZoneShader = R"(shader_type canvas_item;
uniform float fade = 0.0;
uniform float cells = 7.0;
uniform float zone = 3.0;
uniform vec2 hover = vec2(99.0, 99.0);
uniform vec3 ember = vec3(1.0, 0.62, 0.22);
uniform vec3 deny = vec3(0.95, 0.22, 0.16);

void fragment() {
    vec2 p = (UV - 0.5) * cells;
    vec2 cell = floor(p + 0.5);
    vec2 f = p + 0.5 - cell;
    float inside = step(max(abs(cell.x), abs(cell.y)), zone);
    vec2 edge = abs(p) - (zone + 0.5);
    float border = max(edge.x, edge.y);
    float breathe = 0.75 + 0.25 * sin(3.0 * TIME);
    float sweep = pow(0.5 + 0.5 * sin(atan(p.y, p.x) - 1.6 * TIME), 6.0);
    float wash = inside * (0.05 + 0.09 * smoothstep(-2.5, 0.0, border) + 0.07 * sweep) * breathe;
    vec2 e = min(f, 1.0 - f);
    float grid = inside * (1.0 - smoothstep(0.0, 0.045, min(e.x, e.y))) * 0.22;
    float line = exp(-(16.0 * border) * (16.0 * border)) * 0.95 * breathe;
    float glow = exp(-7.0 * max(border, 0.0)) * step(0.0, border) * 0.30 * breathe;
    vec2 c = abs(edge);
    float corner = step(max(c.x, c.y), 0.6) * exp(-(10.0 * border) * (10.0 * border)) * 0.6;
    float hv = 1.0 - step(0.5, length(cell - hover));
    float hin = step(max(abs(hover.x), abs(hover.y)), zone);
    float frame = 1.0 - smoothstep(0.0, 0.09, min(e.x, e.y));
    float hot = hv * (0.20 + 0.55 * frame) * (0.8 + 0.2 * sin(8.0 * TIME));
    float sum = wash + grid + line + glow + corner + hot;
    vec3 col = ember * (wash + grid + line + glow + corner) + mix(deny, vec3(1.0, 0.85, 0.45), hin) * hot;
    COLOR = vec4(col / max(sum, 0.001), clamp(sum, 0.0, 0.85) * fade);
}
)";

TrapZoneFx::TrapZoneFx(int32_t zone) : ColorRect(Color::White()), _cells(2 * zone + 3) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetShowBehindParent(true);
    // One spare tile on each side leaves room for the glow and the red marker: zone 3 gives 9
    // cells and 576 pixels, 64 per tile.
    float side = float(zone) * 128 + 192;
    SetSize({side, side});
    _mat = Gfx::ShaderCache::Material(ZoneShader);
    _mat->SetShaderParameter("cells", float(_cells));
    _mat->SetShaderParameter("zone", float(zone));
    _mat->SetShaderParameter("fade", 0.0f);
    SetMaterial(_mat);
}

void TrapZoneFx::Place(Vector2 centre, std::optional<Vector2i> hover, double delta) {
    float step = std::isfinite(delta) && delta > 0 ? float(delta) * FadePerSecond : 0.0f;
    // Clamping to the target stops overshoot and lets the fade land exactly on 0, which Gone
    // relies on. A full fade takes a sixth of a second.
    _fade = _fade < _target ? std::min(_target, _fade + step) : std::max(_target, _fade - step);
    SetPosition(centre - Size() / 2.0f);
    _mat->SetShaderParameter("fade", _fade);
    int32_t reach = _cells / 2;
    bool shown = hover && std::abs(hover->X) <= reach && std::abs(hover->Y) <= reach;
    _mat->SetShaderParameter("hover", shown ? Vector2(float(hover->X), float(hover->Y)) : NoHover);
}

} // namespace Morvek::Game
