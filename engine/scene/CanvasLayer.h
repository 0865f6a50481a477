#pragma once
// A canvas of its own, drawn above lower layer numbers, in screen coordinates: the world camera does
// not move it, CanvasModulate does not tint it, and a Modulate above it does not reach it.
#include "engine/core/Event.h"
#include "engine/scene/Node.h"

namespace engine {

class CanvasLayer : public Node {
public:
    CanvasLayer();

    // Higher layers draw on top; equal layers in tree order. The viewport's own canvas is layer 0.
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    // Hides every item of the layer (they still process and receive input callbacks).
    bool Visible() const { return _visible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    float Rotation() const { return _rotation; }
    void SetRotation(float radians);
    Vector2 Scale() const { return _scale; }
    void SetScale(Vector2 scale);
    // Layer coordinates to viewport pixels.
    Transform2D GetTransform() const { return Transform2D::FromParts(_offset, _rotation, _scale); }

    Event<> VisibilityChanged;

    // The node as a canvas layer, or null (a cheap dynamic_cast).
    static CanvasLayer* FromNodeInternal(Node* node) {
        return node && node->KindInternal() == KindEnum::CanvasLayer ? static_cast<CanvasLayer*>(node) : nullptr;
    }

private:
    int _layer = 1;
    bool _visible = true;
    Vector2 _offset;
    float _rotation = 0;
    Vector2 _scale{1, 1};
};

} // namespace engine
