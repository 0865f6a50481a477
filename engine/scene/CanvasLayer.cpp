#include "engine/scene/CanvasLayer.h"

#include "engine/scene/CanvasItem.h"

namespace engine {

CanvasLayer::CanvasLayer() {
    SetName("CanvasLayer");
    SetKindInternal(KindEnum::CanvasLayer);
}

void CanvasLayer::SetVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    if (!IsInsideTree()) return;
    WeakRef<CanvasLayer> self(this);
    VisibilityChanged.Emit();
    if (self) CanvasItem::PropagateVisibilityBelowInternal(this, visible);
}

} // namespace engine
