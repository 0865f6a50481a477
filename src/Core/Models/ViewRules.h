#pragma once
// Rules of the game view's geometry: the camera zoom for the free play area, whether a map transfer keeps the
// floating origin (and the built chunks) and where the console's watermark sits.
#include "engine/core/Math.h"

namespace Morvek::Core {

struct ViewRules {
    // Every player sees the same width of the world: VisibleWidth world pixels (23.25 tiles) across the free play
    // area, whatever the window. The zoom stays within MinZoom..MaxZoom; a width that is no size gives DefaultZoom.
    static constexpr float VisibleWidth = 1488;  // world pixels; 954 px of free area (1280-wide window) at 1 / 1.56
    static constexpr float DefaultZoom = 1 / 1.56f;
    static constexpr float MinZoom = 0.25f, MaxZoom = 4;
    static float Zoom(float viewWidth);

    // A transfer keeps the origin when the arrival tile lies within KeepOriginTiles of it on both axes (crossing
    // into a neighbouring map: the chunks around are still good); a farther jump resets the view there.
    static constexpr int KeepOriginTiles = 128;
    static bool KeepsOrigin(engine::Vector2i arrival, engine::Vector2i origin);

    // The watermark's rectangle in a box of the given size: WatermarkShare of its width and height, centred (the
    // image keeps its aspect inside it). Sizes that are no size count as 0.
    static constexpr float WatermarkShare = 0.8f;
    static engine::Rect2 Watermark(float width, float height);
};

} // namespace Morvek::Core
