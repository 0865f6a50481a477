#pragma once
// The stretch modes shared by TextureRect and TextureButton.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class CanvasItem;
class Texture2D;

enum class StretchModeEnum { Scale = 0, Tile = 1, Keep = 2, KeepCentered = 3, KeepAspect = 4, KeepAspectCentered = 5, KeepAspectCovered = 6 };

// Draws `texture` into `size` (from the origin) as `mode` says.
void DrawTextureStretched(CanvasItem* item, const Ref<Texture2D>& texture, Vector2 size, StretchModeEnum mode, bool flipH = false,
                          bool flipV = false, Color modulate = Color::White());

} // namespace engine
