/*
 * Answers what a viewport shows and at what size: its canvas transform, camera, mouse position and
 * texture, with Window adding the content scale. The camera is kept as an object id and looked up
 * again on every query, so the transform follows whichever camera is valid at that moment.
 * Entering the tree hooks the viewport into the tree's drawing and tween stages.
 */
#include "engine/scene/Viewport.h"

#include "engine/core/input/Input.h"
#include "engine/core/GD.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/RenderListBuilder.h"
#include "engine/scene/Tween.h"
#include "engine/scene/ViewportTexture.h"
#include "engine/servers/DisplayServer.h"

namespace engine {

Viewport::Viewport() {
    SetName("Viewport");
    SetKindInternal(KindEnum::Viewport);
}

// ---- Canvas ----
Transform2D Viewport::GetCanvasTransform() const {
    if (Camera2D* camera = GetCamera2D()) return camera->GetCameraTransformInternal();
    return _canvasTransform;
}

Rect2 Viewport::GetVisibleRect() const {
    Vector2i size = GetRenderSizeInternal();
    return {0, 0, float(size.X), float(size.Y)};
}

Vector2i Viewport::GetRenderSizeInternal() const { return DisplayServer::WindowGetSize(); }

void Viewport::SetCanvasItemDefaultTextureFilter(CanvasItem::TextureFilterEnum filter) {
    // The default is what ParentNode resolves to, so it cannot itself be ParentNode.
    _defaultFilter = filter == CanvasItem::TextureFilterEnum::ParentNode ? CanvasItem::TextureFilterEnum::Linear : filter;
}

// A viewport without a parent is the root and reads the live input state; a nested one reports the
// position last set on it.
Vector2 Viewport::GetMousePosition() const { return GetParent() ? _mousePosition : Input::GetMousePosition(); }

Ref<ViewportTexture> Viewport::GetTexture() const {
    // Built on the first request and then shared. The texture stores the viewport's id and no
    // reference, so the two do not keep each other alive.
    if (!_texture) _texture = MakeRef<ViewportTexture>(this);
    return _texture;
}

Camera2D* Viewport::GetCamera2D() const {
    auto* camera = _camera ? dynamic_cast<Camera2D*>(ObjectDB::Get(_camera)) : nullptr;
    // A camera that has moved to another viewport no longer counts, and GetCanvasTransform then
    // falls back to _canvasTransform.
    return camera && camera->GetViewport() == this ? camera : nullptr;
}

void Viewport::SetCurrentCameraInternal(Camera2D* camera) { _camera = camera ? camera->GetInstanceId() : 0; }

namespace {
Camera2D* FindCamera(const Node* node, const Camera2D* except) {
    for (Node* child : node->GetChildren()) {
        if (dynamic_cast<Viewport*>(child)) continue;
        // A camera is tested before its own children. One that is disabled or equal to `except` is
        // passed over, but the search still goes on below it.
        if (auto* camera = dynamic_cast<Camera2D*>(child); camera && camera != except && camera->Enabled()) return camera;
        if (Camera2D* found = FindCamera(child, except)) return found;
    }
    return nullptr;
}
} // namespace

Camera2D* Viewport::FindEnabledCameraInternal(const Camera2D* except) const { return FindCamera(this, except); }

void Viewport::OnEnterTreeInternal() {
    Node::OnEnterTreeInternal();
    // The tree draws its canvases once a frame from its render stage.
    RenderListBuilder::AttachTree(GetTree());
    Tween::AttachTreeInternal(GetTree());
    if (GetParent()) RenderListBuilder::AddViewportInternal(this);
}

void Viewport::OnExitTreeInternal() {
    Node::OnExitTreeInternal();
    RenderListBuilder::RemoveViewportInternal(this);
}

Vector2i Window::Size() const { return DisplayServer::WindowGetSize(); }
void Window::SetSize(Vector2i size) { DisplayServer::WindowSetSize(size); }

void Window::SetContentScaleFactor(float factor) {
    // Written as a negation so that NaN is rejected along with zero and negatives; GetVisibleRect
    // divides by this value.
    if (!(factor > 0)) {
        GD::PushError("[gfx] content scale factor must be positive");
        return;
    }
    _contentScale = factor;
}

Rect2 Window::GetVisibleRect() const {
    Vector2i size = Size();
    // At scale 2, a window 1920 physical pixels wide shows 960 logical ones, and
    // GetStretchTransform scales them back up by 2.
    return {0, 0, float(size.X) / _contentScale, float(size.Y) / _contentScale};
}

Transform2D Window::GetStretchTransform() const { return Transform2D::FromParts({}, 0, {_contentScale, _contentScale}); }
// ---- end Canvas ----

Window::Window() { SetName("root"); }

void Window::SetTitle(const std::string& title) {
    _title = title;
    DisplayServer::WindowSetTitle(title);
}

} // namespace engine
