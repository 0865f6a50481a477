#pragma once
// A scene with every control in the default theme, for the gallery picture and the draw tests.
#include <vector>

#include "engine/scene/gui/Control.h"

namespace guitest {

struct Gallery {
    engine::Control* Root = nullptr;
    std::vector<engine::Control*> Controls; // one of each kind shown
};

// Builds the gallery under `parent` at `size`.
Gallery BuildGallery(engine::Node* parent, engine::Vector2 size);

} // namespace guitest
