#pragma once
// What the canvas hands the renderer: each item's retained draw commands, and once a frame the
// flattened list of items to draw, per viewport and canvas, in final order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"

namespace engine {

class Texture2D;
class Font;
class Material;

enum class CanvasCommandType : uint8_t {
    Rect,              // Rect, Colors[0]; Filled, or an outline of Width (negative: thinnest line)
    Line,              // Points[0..1], Colors[0], Width (negative: thinnest line), Antialiased
    Polyline,          // Points, Colors[0], Width, Antialiased (arcs arrive as polylines)
    Circle,            // Points[0] centre, Radius, Colors[0] (filled disc)
    Polygon,           // Points, Indices (triangles), Colors (one, or one per point), Uvs (0..1, optional), Texture
    TextureRect,       // Texture, Rect, Colors[0] modulate, Tile, Transpose; UV 0..1 over the texture
    TextureRectRegion, // Texture, Rect, SrcRect (texels), Colors[0], Transpose, ClipUv
    String,            // Font, Points[0] baseline start, Text, Alignment, TextWidth, FontSize, Colors[0], ...
    StringOutline,     // as String plus OutlineSize
    Char,              // Font, Points[0], Text (one character), FontSize, Colors[0]
    CharOutline,       // as Char plus OutlineSize
};

// One recorded draw call, plain data. Coordinates are the item's local ones; `Transform` is what
// DrawSetTransform had set when the call was made (identity otherwise).
struct CanvasCommand {
    CanvasCommandType Type = CanvasCommandType::Rect;
    Transform2D Transform;
    Rect2 Rect;
    Rect2 SrcRect;
    std::vector<Vector2> Points;
    std::vector<Color> Colors;
    std::vector<Vector2> Uvs;
    std::vector<int> Indices;
    Ref<engine::Texture2D> Texture;
    float Width = -1;
    float Radius = 0;
    bool Filled = true;
    bool Antialiased = false;
    bool Tile = false;
    bool Transpose = false;
    bool ClipUv = false;
    // Text.
    Ref<engine::Font> Font;
    std::string Text;
    int Alignment = 0; // HorizontalAlignment
    float TextWidth = -1;
    int FontSize = 16;
    int OutlineSize = 0;
    uint32_t JustificationFlags = 3;
    int Direction = 0;
    int Orientation = 0;

    Color GetColor() const { return Colors.empty() ? Color::White() : Colors[0]; }
};

// Texture filters, resolved: never "inherit" in a render list.
enum class TextureFilterMode : uint8_t { Nearest = 1, Linear = 2, NearestWithMipmaps = 3, LinearWithMipmaps = 4 };

// One item to draw this frame.
struct RenderItem {
    ObjectId Item = 0;
    // Item coordinates to viewport pixels (canvas transform included).
    Transform2D Transform;
    // Inherited Modulate x own SelfModulate; multiplied into every command's colours (vertex colour).
    Color Modulate;
    int ZIndex = 0;
    bool HasClip = false;
    Rect2 ClipRect; // viewport pixels
    Ref<engine::Material> Material;
    TextureFilterMode Filter = TextureFilterMode::Linear;
    // The item's retained commands; valid until the tree changes (the renderer reads them at once).
    const std::vector<CanvasCommand>* Commands = nullptr;
    // Goes up each time the item records its drawing again.
    uint64_t CommandsVersion = 0;
};

// One canvas: the viewport's world, or a canvas layer.
struct RenderCanvas {
    int Layer = 0;
    ObjectId LayerNode = 0; // 0 for the viewport's own canvas
    Transform2D Transform;  // canvas to viewport pixels (camera or layer transform)
    // CanvasModulate's colour, applied to everything on this canvas after the item's shading.
    Color Modulate = Color::White();
    std::vector<RenderItem> Items;
};

struct RenderViewport {
    ObjectId Viewport = 0;
    bool IsRoot = false;
    Vector2i Size;
    bool TransparentBg = false;
    Color ClearColor{0.3f, 0.3f, 0.3f, 1.0f};
    // Changes whenever the canvases or their items may have changed; 0: not known (always look).
    uint64_t Version = 0;
    // Non-zero when the list of version `ChangedSince` was only brought up to date in place: the
    // entries rewritten since, as (canvas, item) places in Canvases; the rest is as it was then.
    uint64_t ChangedSince = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ChangedItems;
    // Canvases in drawing order (ascending layer, equal layers in tree order, the world first).
    std::vector<RenderCanvas> Canvases;
};

struct RenderFrame {
    uint64_t Frame = 0;
    double Time = 0; // shader TIME, seconds
    // Nested viewports first, so their textures are ready when the root draws them; the root last.
    std::vector<RenderViewport> Viewports;
};

} // namespace engine
