#pragma once
// The in-game screen's frame layout: five rectangles and the side column's pages line, from the root size.
#include "engine/core/Math.h"

namespace Morvek::Core {

struct HudLayout {
    static constexpr float Rim = 10;            // pixels of frame between the boxes and around the screen
    static constexpr float SideWidth = 296;     // the side panel's width
    static constexpr float MinimapWidth = 118;  // a 100-pixel picture plus 9-pixel margins on either side
    static constexpr float BottomHeight = 136;  // height of the console and minimap boxes
    static constexpr float BelowPages = 262;    // side-column height kept under the pages (macros, purse, bars, toggles)
    // The smallest logical screen the frame is drawn for: below it the side column cannot hold the panel and
    // the play area cannot hold the windows.
    static constexpr float FitWidth = 1280, FitHeight = 720;

    engine::Rect2 Screen;    // the whole frame
    engine::Rect2 Console;   // bottom left
    engine::Rect2 Minimap;   // bottom, left of the side column
    engine::Rect2 Side;      // the right column, full height
    engine::Rect2 PlayWindow;  // the opening the world is seen through
    float PagesBottom = 0;   // y (root space) down to which the side column's pages reach

    // Negative or non-finite sizes count as 0; boxes never get a negative size on a small root.
    static HudLayout For(float width, float height);
    // The interface scale used on a window of the given physical size: the chosen one, lowered as far as needed
    // (never below 1) so the logical screen stays at least FitWidth x FitHeight.
    static float ScaleFor(float chosen, float windowWidth, float windowHeight);

    bool operator==(const HudLayout&) const = default;
};

} // namespace Morvek::Core
