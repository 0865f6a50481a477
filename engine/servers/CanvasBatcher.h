#pragma once
// The CPU half of drawing a canvas: turns one viewport's render list into vertices in viewport
// pixels and a list of batches (rectangles and glyphs wholly outside the viewport left out).
// Consecutive commands that share texture, sampler, material, blend mode, clip and canvas colour share a batch. No OpenGL here: the renderer resolves each batch's
// texture and shader and issues one draw call per batch, and the null display can run (and
// measure) the same work. Textures, fonts and materials are handles here: CanvasResources says what
// they hold.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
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
    // Every field equal: the batch draws exactly the same way.
    bool Identical(const BatchKey& o) const;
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

    // Brings the vertices, indices and batches up to those of `vp`: always what a fresh build gives.
    // What it kept from the last Build stays: an item whose inputs are as they were is not looked
    // at again, a changed one whose output keeps its shape (vertex count, indices, batches) has only
    // its vertices rewritten in place, and anything else is rebuilt from the first item that differs.
    // A texture or material that resolves differently, a font edit or a new glyph atlas builds afresh.
    void Build(const RenderViewport& vp);
    // Forgets what was kept and builds `vp` afresh.
    void BuildFresh(const RenderViewport& vp);

    // What the last Build changed, for the upload: nothing, only the vertex ranges in
    // ChangedVertices (indices and batches as they were), or everything.
    enum class ChangeEnum : uint8_t { None, Vertices, All };
    ChangeEnum LastChange = ChangeEnum::All;
    std::vector<std::pair<uint32_t, uint32_t>> ChangedVertices; // [first, end), ascending
    // Items the last Build prepared again.
    int ItemsRebuilt = 0;

    std::vector<BatchVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<CanvasBatch> Batches;
    // Changes of texture or material between consecutive commands in draw order: what batching
    // cannot merge (the draw calls should stay within twice this).
    int StateChanges = 0;

private:
    // What an item was built from, and where its output went.
    struct ItemRecord {
        ObjectId Item = 0;
        const std::vector<CanvasCommand>* Commands = nullptr;
        uint64_t CommandsVersion = 0;
        Transform2D Transform;
        Color Modulate, CanvasModulate;
        Rect2 ClipRect;
        const engine::Material* Material = nullptr;
        TextureFilterMode Filter = TextureFilterMode::Linear;
        bool HasClip = false;
        bool HadLast = false, LeftLast = false; // an open batch before and after it
        uint32_t V0 = 0, V1 = 0, I0 = 0, I1 = 0; // its vertices and indices
        uint32_t B0 = 0, B1 = 0;                 // the batches it opened
        uint32_t OpenCount = 0;                  // the open batch's index count when it started
        int StateChangesBefore = 0, StateChangeCount = 0;
    };
    // A texture or material the kept output was built with, and what it resolved to then.
    struct KeptTexture {
        std::weak_ptr<Texture2D> Texture;
        RenderTextureInfo Info;
    };
    struct KeptMaterial {
        std::weak_ptr<engine::Material> Material;
        RenderMaterialInfo Info;
    };

    // Prepares the items from `position` on again; with `reuse`, an item found among the next kept
    // ones with the same inputs and the same batch state to start from takes its kept output.
    void BuildFrom(const RenderViewport& vp, size_t position, bool reuse = false);
    bool Reuse(const RenderCanvas& canvas, const RenderItem& item, size_t& next);
    void BuildRecorded(const RenderCanvas& canvas, const RenderItem& item);
    // Where an item's output starts and ends, and the batch state around it.
    void OpenRecord(ItemRecord& r) const;
    void CloseRecord(ItemRecord& r) const;
    void BuildItem(const RenderCanvas& canvas, const RenderItem& item);
    bool Patch(ItemRecord& r, const RenderCanvas& canvas, const RenderItem& item);
    static bool SameInputs(const ItemRecord& r, const RenderCanvas& canvas, const RenderItem& item);
    // What the record compares next time (SameInputs) taken from the item as it is now.
    static void KeepInputs(ItemRecord& r, const RenderCanvas& canvas, const RenderItem& item);
    bool TooManyChanged() const;
    bool ChangedFromList(const RenderViewport& vp);
    bool ResourcesUnchanged();
    RenderTextureInfo TextureInfo(const Ref<Texture2D>& texture);
    RenderMaterialInfo MaterialInfo(const Ref<engine::Material>& material);
    uint64_t TextVersion() const;

    bool _kept = false;
    ObjectId _viewport = 0;
    uint64_t _version = 0, _textVersion = 0;
    Vector2i _size;
    const CanvasResources* _resources = nullptr;
    std::vector<ItemRecord> _records;
    struct ChangedItem {
        uint32_t Position;
        const RenderCanvas* Canvas;
        const RenderItem* Item;
    };
    std::vector<ChangedItem> _changed;
    std::vector<std::vector<int32_t>> _places; // per canvas and entry: its record, or -1 (draws nothing)
    // The output from the first item prepared again on, as it was (BuildFrom with reuse).
    std::vector<ItemRecord> _oldRecords;
    std::vector<BatchVertex> _oldVertices;
    std::vector<uint32_t> _oldIndices;
    std::vector<CanvasBatch> _oldBatches;
    uint32_t _oldV0 = 0, _oldI0 = 0;
    std::vector<KeptTexture> _textures;
    std::vector<KeptMaterial> _materials;
    std::unordered_map<const void*, size_t> _textureIndex, _materialIndex;
    const void* _lastTexture = nullptr;
    // Where an item is built on its own, to compare with what it gave before.
    std::vector<BatchVertex> _scratchVertices;
    std::vector<uint32_t> _scratchIndices;
    std::vector<CanvasBatch> _scratchBatches;

    // A command was drawn since the start or the last screen read: it belongs to Batches.back().
    bool _hasLast = false;
    Rect2 _view; // the target, in viewport pixels
    std::vector<GlyphQuad> _quads;
};

} // namespace engine
