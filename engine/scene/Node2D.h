/*
 * Declares a placement whose three parts are the source and whose matrix is a cache. Global values
 * are not stored here: they are read from the canvas item's global transform and written by
 * converting back to local parts.
 */
#pragma once
// A canvas item placed by position, rotation and scale relative to its parent item.
#include "engine/scene/CanvasItem.h"

namespace engine {

class Node2D : public CanvasItem {
public:
    Node2D();

    Vector2 Position() const { return _position; }
    void SetPosition(Vector2 position);
    // Radians, clockwise on screen.
    float Rotation() const { return _rotation; }
    void SetRotation(float radians);
    float RotationDegrees() const { return _rotation * 180.0f / Mathf::Pi; }
    void SetRotationDegrees(float degrees) { SetRotation(Mathf::DegToRad(degrees)); }
    Vector2 Scale() const { return _scale; }
    void SetScale(Vector2 scale);

    Vector2 GlobalPosition() const { return GetGlobalTransform().Origin; }
    void SetGlobalPosition(Vector2 position);
    float GlobalRotation() const { return GetGlobalTransform().GetRotation(); }
    void SetGlobalRotation(float radians);
    Vector2 GlobalScale() const { return GetGlobalTransform().GetScale(); }
    void SetGlobalScale(Vector2 scale);

    Transform2D GetTransform() const override;
    void SetTransform(const Transform2D& transform);
    void SetGlobalTransform(const Transform2D& transform);

    // The offset is along the parent's axes, not the node's own: a node turned by 90 degrees still
    // moves along the parent's x for (10, 0).
    void Translate(Vector2 offset) { SetPosition(_position + offset); }
    void Rotate(float radians) { SetRotation(_rotation + radians); }
    // Between canvas coordinates and this node's own.
    Vector2 ToLocal(Vector2 globalPoint) const { return GetGlobalTransform().AffineInverse().Xform(globalPoint); }
    Vector2 ToGlobal(Vector2 localPoint) const { return GetGlobalTransform().Xform(localPoint); }

    bool GetGlobalTransformInternal(Transform2D& out) const override;
    void SetGlobalTransformInternal(const Transform2D& transform) override { SetGlobalTransform(transform); }

private:
    Vector2 _position;
    float _rotation = 0;
    Vector2 _scale{1, 1};
    // Mutable so that the const GetTransform can rebuild it; read it through that method, as it
    // may be out of date.
    mutable Transform2D _local;
    // Starts false, so a default _local has to match the default parts above. Code that changes a
    // part must set it.
    mutable bool _localDirty = false;
};

} // namespace engine
