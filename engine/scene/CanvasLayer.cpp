/*
 * Each setter stores its value and reports a canvas structure change; only SetVisible skips an
 * unchanged value and, inside the tree, emits its event and passes visibility down.
 */
#include "engine/scene/CanvasLayer.h"

#include "engine/scene/CanvasItem.h"

namespace engine {

CanvasLayer::CanvasLayer() {
    SetName("CanvasLayer");
    SetKindInternal(KindEnum::CanvasLayer);
}

void CanvasLayer::SetLayer(int layer) {
    _layer = layer;
    CanvasItem::CanvasStructureChangedInternal();
}

void CanvasLayer::SetOffset(Vector2 offset) {
    _offset = offset;
    CanvasItem::CanvasStructureChangedInternal();
}

void CanvasLayer::SetRotation(float radians) {
    _rotation = radians;
    CanvasItem::CanvasStructureChangedInternal();
}

void CanvasLayer::SetScale(Vector2 scale) {
    _scale = scale;
    CanvasItem::CanvasStructureChangedInternal();
}

void CanvasLayer::SetVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    CanvasItem::CanvasStructureChangedInternal();
    if (!IsInsideTree()) return;
    // A handler may free this layer during the emit, so the weak reference is tested before the
    // pointer is used again.
    WeakRef<CanvasLayer> self(this);
    VisibilityChanged.Emit();
    if (self) CanvasItem::PropagateVisibilityBelowInternal(this, visible);
}

} // namespace engine
