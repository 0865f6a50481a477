/*
 * Keeps the placement rectangle and repositions the visible windows among its direct children when
 * it changes.
 */
#include "UI/Kit/WindowLayer.h"

#include "UI/Kit/ParchmentWindow.h"
#include "engine/scene/Node.h"

namespace Morvek::UI {

WindowLayer::WindowLayer() {
    SetName("WindowLayer");
    SetMouseFilter(MouseFilterEnum::Ignore);
}

Rect2 WindowLayer::Focus() const {
    if (_focus.Size.X > 0 && _focus.Size.Y > 0) return _focus;
    return Rect2({0, 0}, Size());
}

void WindowLayer::SetFocus(Rect2 focus) {
    if (focus == _focus) return;
    // Stored before the loop, so a window that asks Focus() while repositioning gets the new
    // rectangle.
    _focus = focus;
    for (Node* child : GetChildren())
        if (auto* window = dynamic_cast<ParchmentWindow*>(child); window && window->Visible()) window->Reposition();
}

} // namespace Morvek::UI
