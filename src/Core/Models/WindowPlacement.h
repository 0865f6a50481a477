#pragma once
// Where a game window opens: centred in its placement area (the free play area), on whole pixels, then
// kept inside its parent; a window larger than its parent keeps its top-left corner at the parent's.
#include "engine/core/Math.h"

namespace Morvek::Core {

struct WindowPlacement {
    static engine::Vector2 Place(engine::Rect2 area, engine::Rect2 parent, engine::Vector2 size);
};

} // namespace Morvek::Core
