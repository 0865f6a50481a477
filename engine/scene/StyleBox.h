#pragma once
// The base of style boxes: a way to paint a rectangle into any canvas item.
#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class CanvasItem;

class StyleBox : public Resource {
public:
    ~StyleBox() override = default;
    // Records the box's drawing into `canvasItem`, which must be drawing (inside its _Draw or draw event).
    virtual void Draw(CanvasItem* canvasItem, Rect2 rect) const = 0;
};

} // namespace engine
