#pragma once
// Places its viewport's world canvas: the camera's global position plus Offset shows at the
// viewport's centre, scaled by Zoom (below 1 shows more of the world).
#include "engine/scene/Node2D.h"

namespace engine {

class Camera2D : public Node2D {
public:
    Camera2D();

    Vector2 Zoom() const { return _zoom; }
    void SetZoom(Vector2 zoom);
    // In world units, added to the camera's position.
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset) { _offset = offset; }
    // The first enabled camera to enter a viewport becomes its current one.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    void MakeCurrent();
    bool IsCurrent() const;
    // Smoothing is never on here, so the camera is always where it is; kept for callers.
    void ResetSmoothing() {}
    void ForceUpdateScroll() {}

    // The world point shown at the centre of the viewport.
    Vector2 GetScreenCenterPosition() const { return GlobalPosition() + _offset; }
    // World canvas to viewport pixels.
    Transform2D GetCameraTransformInternal() const;

protected:
    void OnEnterTreeInternal() override;
    void OnExitTreeInternal() override;

private:
    Vector2 _zoom{1, 1};
    Vector2 _offset;
    bool _enabled = true;
};

} // namespace engine
