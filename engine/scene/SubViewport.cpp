/*
 * Keeps the viewport's size within the limits of an image and decides per frame whether it is
 * drawn.
 */
#include "engine/scene/SubViewport.h"

#include "engine/core/GD.h"
#include "engine/scene/Image.h"

namespace engine {

SubViewport::SubViewport() { SetName("SubViewport"); }

void SubViewport::SetSize(Vector2i size) {
    if (size.X < MinSize || size.Y < MinSize || size.X > Image::MaxSize || size.Y > Image::MaxSize) {
        GD::PushError("[gfx] SubViewport size " + std::to_string(size.X) + "x" + std::to_string(size.Y) + " refused");
        return;
    }
    _size = size;
}

bool SubViewport::ShouldRenderInternal() {
    switch (_updateMode) {
    case UpdateMode::Disabled: return false;
    // Asking uses up the single frame, so a second call already gets false.
    case UpdateMode::Once: _updateMode = UpdateMode::Disabled; return true;
    case UpdateMode::Always: return true;
    case UpdateMode::WhenVisible:
    case UpdateMode::WhenParentVisible:
        // The nearest canvas item above decides for both modes; with none above, it is drawn.
        for (Node* p = GetParent(); p; p = p->GetParent())
            if (auto* item = dynamic_cast<CanvasItem*>(p)) return item->IsVisibleInTree();
        return true;
    }
    return true;
}

} // namespace engine
