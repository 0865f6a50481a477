/*
 * Computes the frame from the right edge inwards: the side column fixes the minimap's place, and
 * those two bound the console and play window. ScaleFor separately limits the interface scale to
 * what the window can hold.
 */
#include "Core/Models/HudLayout.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace {
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
} // namespace

HudLayout HudLayout::For(float width, float height) {
    const float w = NonNegative(width), h = NonNegative(height);
    HudLayout l;
    l.Screen = {0, 0, w, h};

    // At 1280 x 720 the side column starts at x 974, the minimap at 846, and the play window is
    // 954 x 554.
    const float sideX = std::max(Rim, w - Rim - SideWidth);
    const float sideW = std::max(0.0f, std::min(SideWidth, w - 2 * Rim));
    const float innerH = std::max(0.0f, h - 2 * Rim);
    l.Side = {sideX, Rim, sideW, innerH};

    const float bottomH = std::min(BottomHeight, innerH);
    const float bottomY = h - Rim - bottomH;
    const float miniX = std::max(Rim, sideX - Rim - MinimapWidth);
    l.Minimap = {miniX, std::max(Rim, bottomY), MinimapWidth, bottomH};

    const float consoleW = std::max(0.0f, miniX - Rim - Rim);
    l.Console = {Rim, std::max(Rim, bottomY), consoleW, bottomH};

    const float viewW = std::max(0.0f, sideX - Rim - Rim);
    const float viewH = std::max(0.0f, bottomY - Rim - Rim);
    l.PlayWindow = {Rim, Rim, viewW, viewH};

    l.PagesBottom = std::max(l.Side.Position.Y, l.Side.Position.Y + l.Side.Size.Y - BelowPages);
    return l;
}

float HudLayout::ScaleFor(float chosen, float windowWidth, float windowHeight) {
    if (!(std::isfinite(chosen) && chosen > 0)) chosen = 1;
    const float w = NonNegative(windowWidth), h = NonNegative(windowHeight);
    if (w <= 0 || h <= 0) return chosen;
    // A 1920 x 1080 window fits 1.5, so a chosen 2 becomes 1.5 while 0.8 stays.
    const float fit = std::max(1.0f, std::min(w / FitWidth, h / FitHeight));
    return std::min(chosen, fit);
}

} // namespace Morvek::Core
