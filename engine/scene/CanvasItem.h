#pragma once
// The base of everything drawn in 2D (Node2D, Control): visibility, colour, draw order, material,
// texture filter, and a retained list of draw commands that `_Draw` records and the renderer replays
// until the next QueueRedraw.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/text/TextTypes.h"

namespace engine {

class Font;
class Material;
class StyleBox;
class Texture2D;
class CanvasLayer;

class CanvasItem : public Node {
public:
    enum class TextureFilterEnum { ParentNode = 0, Nearest = 1, Linear = 2, NearestWithMipmaps = 3, LinearWithMipmaps = 4 };

    static constexpr int NotificationDraw = 30;
    static constexpr int NotificationVisibilityChanged = 31;
    static constexpr int ZMin = -4096;
    static constexpr int ZMax = 4096;

    CanvasItem();
    ~CanvasItem() override;

    // A hidden item draws nothing, nor does its subtree; it still processes.
    bool Visible() const { return _visible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so is every canvas item above it up to the first non-item node (a hidden
    // canvas layer counts too).
    bool IsVisibleInTree() const;

    // Multiplies this item's drawing and its whole subtree's.
    Color Modulate() const { return _modulate; }
    void SetModulate(Color color);
    // Multiplies this item's own drawing only.
    Color SelfModulate() const { return _selfModulate; }
    void SetSelfModulate(Color color);
    // Shifts the item's own drawing, not its children: a figure that glides while its node stays put
    // moves without recording its drawing again.
    Vector2 DrawOffsetInternal() const { return _drawOffset; }
    void SetDrawOffsetInternal(Vector2 offset);

    // Items are drawn in ascending effective z within their canvas; tree order only breaks ties.
    // Relative z adds the parent's effective z.
    int ZIndex() const { return _zIndex; }
    void SetZIndex(int z);
    bool ZAsRelative() const { return _zAsRelative; }
    void SetZAsRelative(bool relative);
    // Children (with their subtrees) drawn in ascending position y, equal y in child order.
    bool YSortEnabled() const { return _ySort; }
    void SetYSortEnabled(bool enabled);
    // Drawn before the parent's own drawing (and before its other children).
    bool ShowBehindParent() const { return _behindParent; }
    void SetShowBehindParent(bool behind);
    // Ignores the parent's transform, modulate and z; placed in canvas coordinates, drawn after the
    // canvas's other items of equal z.
    bool TopLevel() const { return _topLevel; }
    void SetTopLevel(bool topLevel);

    TextureFilterEnum TextureFilter() const { return _filter; }
    void SetTextureFilter(TextureFilterEnum filter);
    // The filter in effect: the nearest explicit one up the tree, else the viewport's default.
    TextureFilterEnum GetEffectiveTextureFilter() const;

    // Applies to this item's own drawing only, not its children's.
    const Ref<engine::Material>& Material() const { return _material; }
    void SetMaterial(const Ref<engine::Material>& material);

    // Asks for `_Draw` to run again before the next frame is drawn. Until then the item keeps showing
    // what it drew last.
    void QueueRedraw();

    // The local transform (Node2D: position, rotation, scale; Control: its rectangle's placement).
    virtual Transform2D GetTransform() const { return {}; }
    // Item to canvas coordinates.
    Transform2D GetGlobalTransform() const;
    // Canvas to viewport pixels: the camera for the world canvas, the layer's own for a canvas layer.
    Transform2D GetCanvasTransform() const;
    Transform2D GetGlobalTransformWithCanvas() const { return GetCanvasTransform() * GetGlobalTransform(); }
    // The mouse in canvas coordinates (through the camera on the world canvas).
    Vector2 GetGlobalMousePosition() const;
    Vector2 GetLocalMousePosition() const;
    Rect2 GetViewportRect() const;
    // The canvas layer this item is drawn on; null for the viewport's own canvas.
    CanvasLayer* GetCanvasLayerNode() const;
    // The nearest canvas item parent, when the direct parent is one.
    CanvasItem* GetParentItem() const;

    // Drawing. Valid only while this item draws (inside its `_Draw` or its Draw event); other calls
    // are refused with an error. Colours are multiplied by the inherited modulate.
    void DrawRect(Rect2 rect, Color color, bool filled = true, float width = -1, bool antialiased = false);
    void DrawLine(Vector2 from, Vector2 to, Color color, float width = -1, bool antialiased = false);
    // Open unless the last point repeats the first.
    void DrawPolyline(const std::vector<Vector2>& points, Color color, float width = -1, bool antialiased = false);
    void DrawCircle(Vector2 center, float radius, Color color);
    // Angles in radians, clockwise on screen from +x; recorded as a polyline of pointCount points.
    void DrawArc(Vector2 center, float radius, float startAngle, float endAngle, int pointCount, Color color, float width = -1,
                 bool antialiased = false);
    // Any simple polygon, convex or not; triangulated when recorded. Nothing is drawn when it cannot be.
    void DrawColoredPolygon(const std::vector<Vector2>& points, Color color, const std::vector<Vector2>& uvs = {},
                            const Ref<Texture2D>& texture = nullptr);
    // One colour per point (or a single colour for all).
    void DrawPolygon(const std::vector<Vector2>& points, const std::vector<Color>& colors, const std::vector<Vector2>& uvs = {},
                     const Ref<Texture2D>& texture = nullptr);
    // A convex polygon, points in order: drawn as a fan from the first point, without the general
    // triangulation (style boxes draw many of these).
    void DrawConvexPolygon(const std::vector<Vector2>& points, const std::vector<Color>& colors);
    void DrawTexture(const Ref<Texture2D>& texture, Vector2 position, Color modulate = Color::White());
    void DrawTextureRect(const Ref<Texture2D>& texture, Rect2 rect, bool tile, Color modulate = Color::White(), bool transpose = false);
    // `srcRect` in texels; UVs reach the shader in texture space. `clipUv` keeps filtering inside the
    // source rectangle (atlas cells never bleed into their neighbours).
    void DrawTextureRectRegion(const Ref<Texture2D>& texture, Rect2 rect, Rect2 srcRect, Color modulate = Color::White(),
                               bool transpose = false, bool clipUv = true);
    void DrawStyleBox(const Ref<StyleBox>& styleBox, Rect2 rect);
    // `position` is the left end of the baseline; with a width, the alignment places the text inside it.
    void DrawString(const Ref<Font>& font, Vector2 position, const std::string& text,
                    HorizontalAlignment alignment = HorizontalAlignment::Left, float width = -1, int fontSize = 16,
                    Color modulate = Color::White(), uint32_t justificationFlags = TextServer::DefaultJustification,
                    TextServer::Direction direction = TextServer::Direction::Auto,
                    TextServer::Orientation orientation = TextServer::Orientation::Horizontal);
    void DrawStringOutline(const Ref<Font>& font, Vector2 position, const std::string& text,
                           HorizontalAlignment alignment = HorizontalAlignment::Left, float width = -1, int fontSize = 16,
                           int size = 1, Color modulate = Color::White(),
                           uint32_t justificationFlags = TextServer::DefaultJustification,
                           TextServer::Direction direction = TextServer::Direction::Auto,
                           TextServer::Orientation orientation = TextServer::Orientation::Horizontal);
    // One character (the first code point of `character`).
    void DrawChar(const Ref<Font>& font, Vector2 position, const std::string& character, int fontSize = 16,
                  Color modulate = Color::White());
    void DrawCharOutline(const Ref<Font>& font, Vector2 position, const std::string& character, int fontSize = 16, int size = -1,
                         Color modulate = Color::White());
    // Transforms the commands that follow in this draw pass; each pass starts at identity.
    void DrawSetTransform(Vector2 position, float rotation = 0, Vector2 scale = Vector2::One());
    void DrawSetTransformMatrix(const Transform2D& transform);

    // "draw": emitted while this item draws, so others can paint into it.
    Event<> Draw;
    Event<> VisibilityChanged;
    Event<> Hidden;

    // Engine side.
    const std::vector<CanvasCommand>& GetCommandsInternal() const { return _commands; }
    bool IsDrawingInternal() const { return _drawing; }
    bool IsRedrawPendingInternal() const { return _redrawPending; }
    // Controls that clip their contents return their rectangle in local coordinates.
    virtual bool GetClipRectInternal(Rect2& localRect) const { return false; }
    // Runs every queued redraw (the frame's render stage does this before building the list).
    static void RunPendingRedrawsInternal();
    // Hidden or shown from outside (a canvas layer): tells the affected items.
    void PropagateVisibilityInternal(bool visibleInTree);
    // Tells every item below `parent` (through plain nodes, not into canvas layers or viewports).
    static void PropagateVisibilityBelowInternal(Node* parent, bool visibleInTree);
    // CanvasModulate reports the colour it gives its canvas.
    virtual bool GetCanvasModulateInternal(Color& out) const { return false; }
    // What the draw list derived for this item in the last full walk of its viewport: what its
    // children inherit, and where its own entry sits. The list builder's bookkeeping.
    struct DrawStateInternal {
        Transform2D Global; // item to canvas
        Color Modulate;     // inherited, this item's Modulate included
        int Z = 0;
        TextureFilterMode Filter = TextureFilterMode::Linear;
        bool HasClip = false;
        Rect2 Clip;         // viewport pixels
        uint64_t Walk = 0;  // the walk these belong to; 0: none
        int Canvas = -1;    // the canvas, in the walk's order before sorting by layer
        int Slot = -1;      // its entry in that canvas, in final order; -1: nothing drawn
        bool Stale = false; // changed since it was derived
        float SortY = std::numeric_limits<float>::quiet_NaN(); // its y when its parent last sorted by y
        int SortRank = -1; // and its place in that order
    };
    DrawStateInternal& DrawStateRefInternal() { return _drawState; }
    // How often the item's drawing was recorded (the batcher keeps what it prepared until this moves).
    uint64_t CommandsVersionInternal() const { return _commandsVersion; }
    // Something changed what is drawn or its order (visibility, z, a layer...): the next frame walks
    // the tree again. Tree shape changes count too (Node::TreeShapeVersionInternal).
    static void CanvasStructureChangedInternal();
    static uint64_t CanvasStructureVersionInternal();
    // The item's transform, colour or drawing changed: the next frame derives it and its subtree again.
    void DrawStateChangedInternal();
    // The items changed since the last call, each once.
    static void TakeChangedItemsInternal(std::vector<CanvasItem*>& out);
    // The node as a canvas item, or null (a cheap dynamic_cast).
    static CanvasItem* FromNodeInternal(Node* node) {
        return node && node->KindInternal() == KindEnum::CanvasItem ? static_cast<CanvasItem*>(node) : nullptr;
    }

protected:
    // Node2D and Control call this when their local transform changes.
    void TransformChangedInternal();
    // The script's drawing, after the class's own (DrawInternal) and the Draw event.
    virtual void _Draw() {}
    // Built-in classes draw here (a sprite's texture, a ColorRect's rectangle) before `_Draw` adds on top.
    virtual void DrawInternal() {}
    // Engine classes react here (controls drop hover and focus) before the notification and events.
    virtual void OnVisibilityChangedInternal(bool visibleInTree) {}

    void OnEnterTreeInternal() override;
    void OnExitTreeInternal() override;

private:
    bool CanRecord(const char* call);
    CanvasCommand& Record(CanvasCommandType type);
    void Redraw();
    void HandleVisibilityChange(bool visibleInTree);

    std::vector<CanvasCommand> _commands;
    size_t _recorded = 0; // commands recorded so far in this draw pass
    Transform2D _drawTransform;
    Ref<engine::Material> _material;
    Color _modulate = Color::White();
    Color _selfModulate = Color::White();
    Vector2 _drawOffset;
    int _zIndex = 0;
    TextureFilterEnum _filter = TextureFilterEnum::ParentNode;
    bool _visible = true;
    bool _zAsRelative = true;
    bool _ySort = false;
    bool _behindParent = false;
    bool _topLevel = false;
    bool _drawing = false;
    bool _redrawPending = false;
    bool _drawChanged = false; // listed among the changed items
    uint64_t _commandsVersion = 0;
    DrawStateInternal _drawState;
};

} // namespace engine
