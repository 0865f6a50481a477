/*
 * Keeps the viewport's single current-camera slot filled as cameras enter, leave or are switched
 * on and off, and computes the transform that shows the world through one. The viewport owns the
 * slot; a camera only compares itself with it and asks for changes.
 */
#include "engine/scene/Camera2D.h"

#include "engine/core/GD.h"
#include "engine/scene/Viewport.h"

namespace engine {

Camera2D::Camera2D() { SetName("Camera2D"); }

void Camera2D::SetZoom(Vector2 zoom) {
    if (!(zoom.X > 0) || !(zoom.Y > 0)) {
        GD::PushError("[gfx] Camera2D zoom must be positive");
        return;
    }
    _zoom = zoom;
}

void Camera2D::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Viewport* viewport = GetViewport();
    // Outside the tree only the flag is stored; OnEnterTreeInternal reads it later.
    if (!viewport || !IsInsideTree()) return;
    // Enabling takes the slot only if it is free, unlike MakeCurrent, which replaces the camera
    // holding it.
    if (enabled && !viewport->GetCamera2D()) viewport->SetCurrentCameraInternal(this);
    if (!enabled && IsCurrent()) viewport->SetCurrentCameraInternal(viewport->FindEnabledCameraInternal(this));
}

void Camera2D::MakeCurrent() {
    Viewport* viewport = GetViewport();
    if (!viewport || !IsInsideTree()) return;
    viewport->SetCurrentCameraInternal(this);
}

bool Camera2D::IsCurrent() const {
    Viewport* viewport = GetViewport();
    return viewport && viewport->GetCamera2D() == this;
}

Transform2D Camera2D::GetCameraTransformInternal() const {
    Viewport* viewport = GetViewport();
    Vector2 size = viewport ? viewport->GetVisibleRect().Size : Vector2();
    // Camera rotation is ignored, as the engine does by default.
    Vector2 topLeft = GetScreenCenterPosition() - size * 0.5f / _zoom;
    // With centre (100, 50), size (800, 600) and zoom 2, the top left is (-100, -100) and the
    // origin (200, 200), so the centre lands on pixel (400, 300).
    return {{_zoom.X, 0}, {0, _zoom.Y}, -topLeft * _zoom};
}

void Camera2D::OnEnterTreeInternal() {
    Node2D::OnEnterTreeInternal();
    Viewport* viewport = GetViewport();
    if (viewport && _enabled && !viewport->GetCamera2D()) viewport->SetCurrentCameraInternal(this);
}

void Camera2D::OnExitTreeInternal() {
    Viewport* viewport = GetViewport();
    if (viewport && viewport->GetCamera2D() == this) viewport->SetCurrentCameraInternal(viewport->FindEnabledCameraInternal(this));
    Node2D::OnExitTreeInternal();
}

} // namespace engine
