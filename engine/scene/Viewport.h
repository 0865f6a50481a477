#pragma once
// A viewport: the root of a canvas world. The root of the tree is a Window.
#include <memory>
#include <string>

#include "engine/core/Variant.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Node.h"

namespace engine {

class Control;
class ViewportGui;
class Camera2D;
class ViewportTexture;

class Viewport : public Node {
public:
    Viewport();

    // --- Input and the GUI -------------------------------------------------------------------
    // Delivers one event now: _Input (reverse tree order), the GUI (the control under the mouse,
    // or the focused control for keys, bubbling up), _UnhandledKeyInput, then _UnhandledInput.
    // Each stage ends as soon as the event is marked handled.
    void PushInput(const Ref<InputEvent>& event);
    // Stops the event being delivered any further.
    void SetInputAsHandled() { _inputHandled = true; }
    bool IsInputHandled() const { return _inputHandled; }
    // The control that currently gets the mouse, or null.
    Control* GuiGetHoveredControl() const;
    Control* GuiGetFocusOwner() const;
    void GuiReleaseFocus();
    // After a drag ended: whether it was dropped on a control that took it.
    bool GuiIsDragSuccessful() const;
    bool GuiIsDragging() const;
    Variant GuiGetDragData() const;
    // The GUI state of this viewport (controls use it).
    ViewportGui& GuiInternal() const;
    // The root viewport takes the events Input queued, at the start of every frame.
    void InstallInputInternal(SceneTree* tree);

private:
    void DeliverToNodes(const Ref<InputEvent>& event, int stage);
    mutable std::shared_ptr<ViewportGui> _gui;
    bool _inputHandled = false;
    // -----------------------------------------------------------------------------------------

public:
    // ---- Canvas ----
    // World canvas to viewport pixels: the current camera's view, else what SetCanvasTransform set.
    Transform2D GetCanvasTransform() const;
    void SetCanvasTransform(const Transform2D& transform) { _canvasTransform = transform; }
    // The part of the canvas the viewport shows, in its own (logical) pixels.
    virtual Rect2 GetVisibleRect() const;
    // The viewport's size in pixels of its render target (physical for the root window).
    virtual Vector2i GetRenderSizeInternal() const;
    // Logical pixels to render-target pixels (the root window's content scale).
    virtual Transform2D GetStretchTransform() const { return {}; }
    // What items with the ParentNode filter fall back to at the top of the tree.
    CanvasItem::TextureFilterEnum CanvasItemDefaultTextureFilter() const { return _defaultFilter; }
    void SetCanvasItemDefaultTextureFilter(CanvasItem::TextureFilterEnum filter);
    // The mouse in viewport pixels: the input state's for the root, the last one set for others.
    Vector2 GetMousePosition() const;
    void SetMousePositionInternal(Vector2 position) { _mousePosition = position; }
    // What the viewport last drew, as a texture (its pixels through GetImage).
    Ref<ViewportTexture> GetTexture() const;
    // The camera that places the world canvas; null when none.
    Camera2D* GetCamera2D() const;
    void SetCurrentCameraInternal(Camera2D* camera);
    // The first enabled camera of this viewport in tree order (cameras of nested viewports excluded).
    Camera2D* FindEnabledCameraInternal(const Camera2D* except) const;
    bool TransparentBg() const { return _transparentBg; }
    void SetTransparentBg(bool transparent) { _transparentBg = transparent; }

protected:
    void OnEnterTreeInternal() override;
    void OnExitTreeInternal() override;

private:
    Transform2D _canvasTransform;
    CanvasItem::TextureFilterEnum _defaultFilter = CanvasItem::TextureFilterEnum::Linear;
    Vector2 _mousePosition;
    ObjectId _camera = 0;
    bool _transparentBg = false;
    mutable Ref<ViewportTexture> _texture;
    // ---- end Canvas ----
};

class Window : public Viewport {
public:
    Window();
    const std::string& Title() const { return _title; }
    void SetTitle(const std::string& title);

    // ---- Canvas ----
    // The window's size in physical pixels.
    Vector2i Size() const;
    void SetSize(Vector2i size);
    // Enlarges all 2D and GUI drawing: the logical size is the physical size divided by it.
    float ContentScaleFactor() const { return _contentScale; }
    void SetContentScaleFactor(float factor);
    Rect2 GetVisibleRect() const override;
    Vector2i GetRenderSizeInternal() const override { return Size(); }
    Transform2D GetStretchTransform() const override;
    // ---- end Canvas ----

private:
    std::string _title;
    float _contentScale = 1;
};

} // namespace engine
