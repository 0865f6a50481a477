#include "engine/scene/RenderListBuilder.h"

#include <algorithm>

#include "engine/scene/CanvasItem.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/servers/CanvasResources.h"
#include "engine/servers/RenderingServer.h"

namespace engine {

namespace {

// The scene's answers to what the batcher asks of textures, fonts and materials.
class SceneCanvasResources final : public CanvasResources {
public:
    RenderTextureInfo Texture(const Texture2D& texture) const override {
        RenderTextureInfo info;
        const Image* img = texture.PeekImageInternal();
        info.Drawable = texture.RenderTargetViewportInternal() || (img && !img->IsEmpty());
        if (info.Drawable) info.Size = texture.GetSize();
        return info;
    }

    RenderMaterialInfo Material(const engine::Material& material,
                                const std::function<bool(const engine::Shader&)>& usable) const override {
        RenderMaterialInfo info;
        if (auto* sm = dynamic_cast<const ShaderMaterial*>(&material)) {
            const engine::Shader* s = sm->Shader().get();
            if (s && s->TranslationInternal().Ok && (usable ? usable(*s) : s->IsValid())) {
                const auto& t = s->TranslationInternal();
                info.Shader = s;
                info.Params = sm;
                info.Blend = t.Blend;
                info.Local = t.UsesVertexInVertexStage;
                info.ReadsScreen = t.UsesScreenTexture;
            }
        } else if (auto* cm = dynamic_cast<const CanvasItemMaterial*>(&material)) {
            info.Blend = shader::BlendMode(int(cm->BlendMode()));
        }
        return info;
    }

    void LayoutString(const Font& font, Vector2 position, const std::string& text, HorizontalAlignment alignment, float width,
                      int fontSize, int outlineSize, std::vector<GlyphQuad>& out) const override {
        font.LayoutString(position, text, alignment, width, fontSize, outlineSize, out);
    }
};

const SceneCanvasResources gCanvasResources;

std::vector<ObjectId> gAttachedTrees;
std::vector<ObjectId> gNestedViewports; // main thread only
// Main thread only; they keep their capacity between frames.
std::vector<RenderItem> gSortScratch;
std::vector<uint32_t> gSortOrder;

// What an item hands down to its children.
struct ItemState {
    Transform2D Global; // item to canvas
    Color Modulate;     // inherited, this item's Modulate included
    int Z = 0;
    TextureFilterMode Filter = TextureFilterMode::Linear;
    bool HasClip = false;
    Rect2 Clip; // viewport pixels
};

TextureFilterMode Resolve(CanvasItem::TextureFilterEnum filter, TextureFilterMode inherited) {
    if (filter == CanvasItem::TextureFilterEnum::ParentNode) return inherited;
    return TextureFilterMode(int(filter));
}

Rect2 Bounds(const Transform2D& t, Rect2 r) {
    Vector2 p[4] = {t.Xform(r.Position), t.Xform({r.End().X, r.Position.Y}), t.Xform(r.End()), t.Xform({r.Position.X, r.End().Y})};
    Vector2 lo = p[0], hi = p[0];
    for (Vector2 q : p) {
        lo = {std::min(lo.X, q.X), std::min(lo.Y, q.Y)};
        hi = {std::max(hi.X, q.X), std::max(hi.Y, q.Y)};
    }
    return {lo, hi - lo};
}

class Walker {
public:
    Walker(RenderViewport& out, Viewport* viewport)
        : _out(out), _defaultFilter(TextureFilterMode(int(viewport->CanvasItemDefaultTextureFilter()))),
          _stretch(viewport->GetStretchTransform()) {}

    void BuildViewport(Viewport* viewport) {
        RenderCanvas& world = NewCanvas();
        world.Layer = 0;
        world.Transform = _stretch * viewport->GetCanvasTransform();
        WalkCanvas(0, viewport);
        _out.Canvases.resize(_canvases);
        // Ascending layer; the world canvas was added first, so it leads its layer number.
        std::stable_sort(_out.Canvases.begin(), _out.Canvases.end(),
                         [](const RenderCanvas& a, const RenderCanvas& b) { return a.Layer < b.Layer; });
    }

private:
    struct CanvasCtx {
        size_t Index;
        std::vector<CanvasItem*> TopLevel;
        bool ModulateSet = false;
        // Some item has a lower z than one before it (items come out in tree order).
        bool OutOfOrder = false;
        int LastZ = CanvasItem::ZMin;
    };

    // Ascending z, tree order within equal z: a counting sort of the indices (z is bounded), then
    // each item moved once.
    void SortByZ(std::vector<RenderItem>& items) {
        constexpr int Range = CanvasItem::ZMax - CanvasItem::ZMin + 1;
        std::vector<uint32_t> start(Range + 1, 0);
        for (const RenderItem& item : items) ++start[size_t(item.ZIndex - CanvasItem::ZMin) + 1];
        for (int z = 0; z < Range; ++z) start[size_t(z) + 1] += start[size_t(z)];
        gSortOrder.resize(items.size());
        for (uint32_t i = 0; i < items.size(); ++i) gSortOrder[start[size_t(items[i].ZIndex - CanvasItem::ZMin)]++] = i;
        gSortScratch.clear();
        for (uint32_t i : gSortOrder) gSortScratch.push_back(std::move(items[i]));
        items.swap(gSortScratch);
    }

    // Canvases (and their item lists) of the previous frame are reused, so a steady frame allocates nothing.
    RenderCanvas& NewCanvas() {
        if (_canvases == _out.Canvases.size()) _out.Canvases.emplace_back();
        RenderCanvas& c = _out.Canvases[_canvases++];
        std::vector<RenderItem> items = std::move(c.Items);
        items.clear();
        c = RenderCanvas{};
        c.Items = std::move(items);
        return c;
    }
    RenderCanvas& Canvas(CanvasCtx& ctx) { return _out.Canvases[ctx.Index]; }

    // Everything under `owner` (a viewport or a canvas layer) that belongs to canvas `index`.
    void WalkCanvas(size_t index, Node* owner) {
        CanvasCtx ctx{index, {}};
        for (Node* child : owner->GetChildren()) VisitNode(child, nullptr, ctx);
        // Top-level items draw after the rest of their canvas; they may add more.
        for (size_t i = 0; i < ctx.TopLevel.size(); ++i) VisitItem(ctx.TopLevel[i], nullptr, ctx, true);
        if (ctx.OutOfOrder) SortByZ(Canvas(ctx).Items);
    }

    void VisitNode(Node* node, const ItemState* parent, CanvasCtx& ctx) {
        switch (node->KindInternal()) {
        case Node::KindEnum::CanvasItem: VisitItem(static_cast<CanvasItem*>(node), parent, ctx, false); return;
        case Node::KindEnum::CanvasLayer: VisitLayer(static_cast<CanvasLayer*>(node)); return;
        case Node::KindEnum::Viewport: return; // a nested viewport draws its own world
        case Node::KindEnum::Plain:
            // Its items start afresh (no transform, colour or z from above).
            for (Node* child : node->GetChildren()) VisitNode(child, nullptr, ctx);
            return;
        }
    }

    void VisitLayer(CanvasLayer* layer) {
        if (!layer->Visible()) return;
        RenderCanvas& canvas = NewCanvas();
        canvas.Layer = layer->Layer();
        canvas.LayerNode = layer->GetInstanceId();
        canvas.Transform = _stretch * layer->GetTransform();
        WalkCanvas(_canvases - 1, layer);
    }

    void VisitItem(CanvasItem* item, const ItemState* parent, CanvasCtx& ctx, bool asTopLevel) {
        if (!item->Visible()) return;
        if (item->TopLevel() && !asTopLevel) {
            ctx.TopLevel.push_back(item);
            return;
        }
        bool inherit = parent && !item->TopLevel();
        ItemState s;
        Transform2D local = item->GetTransform();
        s.Global = inherit ? parent->Global * local : local;
        s.Modulate = inherit ? parent->Modulate * item->Modulate() : item->Modulate();
        int z = item->ZIndex();
        if (inherit && item->ZAsRelative()) z += parent->Z;
        s.Z = Mathf::Clamp(z, CanvasItem::ZMin, CanvasItem::ZMax);
        s.Filter = Resolve(item->TextureFilter(), inherit ? parent->Filter : _defaultFilter);
        if (inherit) {
            s.HasClip = parent->HasClip;
            s.Clip = parent->Clip;
        }
        Rect2 localClip;
        if (item->GetClipRectInternal(localClip)) {
            Rect2 r = Bounds(Canvas(ctx).Transform * s.Global, localClip);
            s.Clip = s.HasClip ? s.Clip.Intersection(r) : r;
            s.HasClip = true;
        }
        Color canvasModulate;
        if (!ctx.ModulateSet && item->GetCanvasModulateInternal(canvasModulate)) {
            Canvas(ctx).Modulate = canvasModulate;
            ctx.ModulateSet = true;
        }

        const auto& children = item->GetChildren();
        if (item->YSortEnabled()) {
            // The item itself sorts among its children at y 0; ties keep tree order, the item first.
            struct Entry {
                float Y;
                Node* Child; // null for the item's own drawing
            };
            std::vector<Entry> order;
            order.reserve(children.size() + 1);
            order.push_back({0, nullptr});
            for (Node* child : children) {
                auto* ci = CanvasItem::FromNodeInternal(child);
                order.push_back({ci ? ci->GetTransform().Origin.Y : 0.0f, child});
            }
            std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.Y < b.Y; });
            for (const Entry& e : order) {
                if (!e.Child) Emit(item, s, ctx);
                else VisitNode(e.Child, &s, ctx);
            }
            return;
        }
        bool anyBehind = false;
        for (Node* child : children) {
            auto* ci = CanvasItem::FromNodeInternal(child);
            if (ci && ci->ShowBehindParent()) {
                VisitItem(ci, &s, ctx, false);
                anyBehind = true;
            }
        }
        Emit(item, s, ctx);
        for (Node* child : children) {
            if (anyBehind) {
                auto* ci = CanvasItem::FromNodeInternal(child);
                if (ci && ci->ShowBehindParent()) continue;
            }
            VisitNode(child, &s, ctx);
        }
    }

    void Emit(CanvasItem* item, const ItemState& s, CanvasCtx& ctx) {
        const auto& commands = item->GetCommandsInternal();
        if (commands.empty()) return;
        RenderCanvas& canvas = Canvas(ctx);
        RenderItem& r = canvas.Items.emplace_back();
        r.Item = item->GetInstanceId();
        r.Transform = canvas.Transform * s.Global;
        r.Modulate = s.Modulate * item->SelfModulate();
        r.ZIndex = s.Z;
        r.HasClip = s.HasClip;
        r.ClipRect = s.Clip;
        r.Material = item->Material();
        r.Filter = s.Filter;
        r.Commands = &commands;
        if (s.Z < ctx.LastZ) ctx.OutOfOrder = true;
        ctx.LastZ = s.Z;
    }

    RenderViewport& _out;
    TextureFilterMode _defaultFilter;
    Transform2D _stretch;
    size_t _canvases = 0; // in use this frame
};

int Depth(const Node* node) {
    int d = 0;
    for (const Node* p = node->GetParent(); p; p = p->GetParent()) ++d;
    return d;
}

// Fills the next viewport slot of `frame` (kept from the previous frame when there is one).
void BuildOne(Viewport* viewport, bool isRoot, RenderFrame& frame, size_t& used) {
    if (used == frame.Viewports.size()) frame.Viewports.emplace_back();
    RenderViewport& vp = frame.Viewports[used++];
    vp.Viewport = viewport->GetInstanceId();
    vp.IsRoot = isRoot;
    vp.Size = viewport->GetRenderSizeInternal();
    vp.TransparentBg = viewport->TransparentBg();
    vp.ClearColor = vp.TransparentBg ? Color::Transparent() : RenderingServer::DefaultClearColor();
    Walker walker(vp, viewport);
    walker.BuildViewport(viewport);
}

} // namespace

void RenderListBuilder::Build(Viewport* root, RenderFrame& frame) {
    if (!root) {
        frame.Viewports.clear();
        return;
    }
    size_t used = 0;
    // Nested viewports first, the deepest first, so each texture is ready before its user draws.
    std::vector<std::pair<int, SubViewport*>> nested;
    for (ObjectId id : gNestedViewports) {
        auto* sub = dynamic_cast<SubViewport*>(ObjectDB::Get(id));
        if (sub && sub->GetTree() == root->GetTree() && sub->ShouldRenderInternal()) nested.emplace_back(Depth(sub), sub);
    }
    std::stable_sort(nested.begin(), nested.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, sub] : nested) BuildOne(sub, false, frame, used);
    BuildOne(root, true, frame, used);
    frame.Viewports.resize(used);
}

void RenderListBuilder::AddViewportInternal(Viewport* viewport) {
    ObjectId id = viewport->GetInstanceId();
    if (std::find(gNestedViewports.begin(), gNestedViewports.end(), id) == gNestedViewports.end()) gNestedViewports.push_back(id);
}

void RenderListBuilder::RemoveViewportInternal(Viewport* viewport) { std::erase(gNestedViewports, viewport->GetInstanceId()); }

void RenderListBuilder::AttachTree(SceneTree* tree) {
    if (!tree) return;
    CanvasResources::Set(&gCanvasResources);
    ObjectId id = tree->GetInstanceId();
    std::erase_if(gAttachedTrees, [](ObjectId t) { return !IsInstanceValid(t); });
    if (std::find(gAttachedTrees.begin(), gAttachedTrees.end(), id) != gAttachedTrees.end()) return;
    gAttachedTrees.push_back(id);
    tree->AddFrameHook(SceneTree::Stage::Render, [tree](double delta) {
        CanvasItem::RunPendingRedrawsInternal();
        RenderFrame& frame = RenderingServer::BeginFrameInternal(delta);
        Build(tree->Root(), frame);
        RenderingServer::DrawFrameInternal();
    });
    tree->AddFrameHook(SceneTree::Stage::PostDraw, [](double) { RenderingServer::FramePostDraw.Emit(); });
}

} // namespace engine
