#pragma once
// The full-screen control that holds the in-game windows and knows the free play-area rectangle in which
// they are placed; a new rectangle places every open window again.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class WindowLayer : public Control {
public:
    WindowLayer();

    // The stored rectangle when it has a positive size, else the layer's own rectangle.
    Rect2 Focus() const;
    void SetFocus(Rect2 focus);

private:
    Rect2 _focus;
};

} // namespace Morvek::UI
