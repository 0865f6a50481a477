#include "engine/scene/Viewport.h"

#include "engine/core/input/Input.h"
#include "engine/scene/RenderListBuilder.h"
#include "engine/servers/DisplayServer.h"

namespace engine {

Viewport::Viewport() { SetName("Viewport"); }

// ---- Canvas ----
Rect2 Viewport::GetVisibleRect() const {
    Vector2i size = DisplayServer::WindowGetSize();
    return {0, 0, float(size.X), float(size.Y)};
}

void Viewport::SetCanvasItemDefaultTextureFilter(CanvasItem::TextureFilterEnum filter) {
    // The default is what ParentNode resolves to, so it cannot itself be ParentNode.
    _defaultFilter = filter == CanvasItem::TextureFilterEnum::ParentNode ? CanvasItem::TextureFilterEnum::Linear : filter;
}

Vector2 Viewport::GetMousePosition() const { return GetParent() ? _mousePosition : Input::GetMousePosition(); }

void Viewport::OnEnterTreeInternal() {
    Node::OnEnterTreeInternal();
    // The tree draws its canvases once a frame from its render stage.
    RenderListBuilder::AttachTree(GetTree());
}
// ---- end Canvas ----

Window::Window() { SetName("root"); }

void Window::SetTitle(const std::string& title) {
    _title = title;
    DisplayServer::WindowSetTitle(title);
}

} // namespace engine
