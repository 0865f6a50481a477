/*
 * Stores a 2D placement as position, rotation and scale, and builds the local matrix from them
 * when it is asked for. Setters mark that matrix dirty and then report the change, and the global
 * setters convert into the parent's space and end in the local ones.
 */
#include "engine/scene/Node2D.h"

namespace engine {

Node2D::Node2D() { SetName("Node2D"); }

void Node2D::SetPosition(Vector2 position) {
    _position = position;
    _localDirty = true;
    TransformChangedInternal();
}

void Node2D::SetRotation(float radians) {
    _rotation = radians;
    _localDirty = true;
    TransformChangedInternal();
}

void Node2D::SetScale(Vector2 scale) {
    _scale = scale;
    _localDirty = true;
    TransformChangedInternal();
}

Transform2D Node2D::GetTransform() const {
    if (_localDirty) {
        _local = Transform2D::FromParts(_position, _rotation, _scale);
        _localDirty = false;
    }
    return _local;
}

void Node2D::SetTransform(const Transform2D& transform) {
    // Only these three parts are kept, so any skew in the given matrix is lost.
    _position = transform.Origin;
    _rotation = transform.GetRotation();
    _scale = transform.GetScale();
    _localDirty = true;
    TransformChangedInternal();
}

void Node2D::SetGlobalTransform(const Transform2D& transform) {
    CanvasItem* parent = TopLevel() ? nullptr : GetParentItem();
    // Global is parent times local, so local is the parent's inverse times global. With an
    // unrotated, unscaled parent at (100, 0), a global origin of (130, 0) gives (30, 0). A
    // top-level item ignores its parent.
    SetTransform(parent ? parent->GetGlobalTransform().AffineInverse() * transform : transform);
}

void Node2D::SetGlobalPosition(Vector2 position) {
    CanvasItem* parent = TopLevel() ? nullptr : GetParentItem();
    SetPosition(parent ? parent->GetGlobalTransform().AffineInverse().Xform(position) : position);
}

void Node2D::SetGlobalRotation(float radians) {
    Transform2D t = GetGlobalTransform();
    SetGlobalTransform(Transform2D::FromParts(t.Origin, radians, t.GetScale()));
}

void Node2D::SetGlobalScale(Vector2 scale) {
    Transform2D t = GetGlobalTransform();
    SetGlobalTransform(Transform2D::FromParts(t.Origin, t.GetRotation(), scale));
}

bool Node2D::GetGlobalTransformInternal(Transform2D& out) const {
    out = GetGlobalTransform();
    return true;
}

} // namespace engine
