#pragma once
#include "engine/scene/StyleBox.h"

namespace engine {

// Draws nothing; only its content margins matter.
class StyleBoxEmpty : public StyleBox {
public:
    void Draw(CanvasItem*, Rect2) const override {}
    Ref<StyleBox> Duplicate() const override { return MakeRef<StyleBoxEmpty>(*this); }
};

} // namespace engine
