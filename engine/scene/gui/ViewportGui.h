#pragma once
// The GUI state of one viewport: hover, focus, mouse capture, drag and drop, tooltips.
#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/core/input/InputEvent.h"

namespace engine {

class Control;
class Viewport;

class ViewportGui {
public:
    explicit ViewportGui(Viewport* viewport) : _viewport(viewport) {}

    // The GUI stage of delivery. Marks the viewport's input handled when a control takes the event.
    void HandleInput(const Ref<InputEvent>& event);

    Control* Hovered() const;
    Control* FocusOwner() const;
    void ReleaseFocus();
    bool DragSuccessful() const { return _dragSuccessful; }
    bool Dragging() const { return _dragging; }
    const Variant& DragData() const { return _dragData; }

private:
    Viewport* _viewport;
    ObjectId _hovered = 0;
    ObjectId _focus = 0;
    bool _dragging = false;
    bool _dragSuccessful = false;
    Variant _dragData;
};

} // namespace engine
