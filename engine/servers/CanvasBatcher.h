#pragma once
// The CPU half of drawing a canvas: turns one viewport's render list into vertices in viewport
// pixels and a list of batches (rectangles and glyphs wholly outside the viewport left out).
// Consecutive commands that share texture, sampler, material, blend mode, clip and canvas colour share a batch. No OpenGL here: the renderer resolves each batch's
// texture and shader and issues one draw call per batch, and the null display can run (and
// measure) the same work. Textures, fonts and materials are handles here: CanvasResources says what
// they hold.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/servers/CanvasResources.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/shader/ShaderTranslator.h"

namespace engine {

struct BatchVertex {
    float X, Y, U, V;
    float R, G, B, A;
};

struct BatchKey {
    enum class Source : uint8_t { White, Texture, GlyphPage };

    const engine::Shader* Shader = nullptr; // null: the built-in shader
    const ShaderMaterial* Params = nullptr;
    shader::BlendMode Blend = shader::BlendMode::Mix;
    Source TextureSource = Source::White;
    const Texture2D* Texture = nullptr; // Source::Texture
    int GlyphPage = -1;                 // Source::GlyphPage
    int Filter = 2;                     // TextureFilterMode
    bool Repeat = false;
    Vector2 TexturePixelSize{1, 1};
    bool Clip = false;
    Rect2i ClipRect; // viewport pixels
    Color CanvasModulate;
    bool Local = false; // vertices in item space, placed by Model in the shader
    Transform2D Model;
    ObjectId Item = 0;

    // Shader, parameters, blend, clip, canvas colour and placement: what a whole item shares.
    bool SameItemState(const BatchKey& o) const;
    // What is sampled, and how.
    bool SameTexture(const BatchKey& o) const;
    bool SameAs(const BatchKey& o) const { return SameItemState(o) && SameTexture(o); }
    // What counts as a state change in draw order: the texture or the material.
    bool SameMaterialAndTexture(const BatchKey& o) const {
        return TextureSource == o.TextureSource && Texture == o.Texture && GlyphPage == o.GlyphPage && Shader == o.Shader &&
               Params == o.Params && Blend == o.Blend;
    }
};

struct CanvasBatch {
    BatchKey Key;
    uint32_t First = 0, Count = 0; // indices
    // The shader reads the screen texture: what is drawn so far is copied first.
    bool CopyScreenBefore = false;
};

class CanvasBatcher {
public:
    // Whether a material's shader can be used (the renderer compiles it here); without this,
    // every shader that translated counts as usable. An unusable one draws unshaded.
    std::function<bool(const engine::Shader&)> ShaderUsable;

    // Replaces the vertices, indices and batches with those of `vp`.
    void Build(const RenderViewport& vp);

    std::vector<BatchVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<CanvasBatch> Batches;
    // Changes of texture or material between consecutive commands in draw order: what batching
    // cannot merge (the draw calls should stay within twice this).
    int StateChanges = 0;

private:
    void BuildItem(const RenderCanvas& canvas, const RenderItem& item);

    // A command was drawn since the start or the last screen read: it belongs to Batches.back().
    bool _hasLast = false;
    Rect2 _view; // the target, in viewport pixels
    std::vector<GlyphQuad> _quads;
};

} // namespace engine
