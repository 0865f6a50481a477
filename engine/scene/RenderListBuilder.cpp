#include "engine/scene/RenderListBuilder.h"

#include <algorithm>
#include <deque>
#include <optional>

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

    uint64_t TextVersion() const override { return Font::EditsInternal(); }
};

const SceneCanvasResources gCanvasResources;

std::vector<ObjectId> gAttachedTrees;
std::vector<ObjectId> gNestedViewports; // main thread only
// Main thread only; they keep their capacity between frames.
std::vector<RenderItem> gSortScratch;
std::vector<uint32_t> gSortOrder;

// An item sorting its children by y, and one of them (or its own drawing) in that order.
struct YEntry {
    float Y;
    int Index;   // in tree order; -1 for the item's own drawing
    Node* Child; // null for the item's own drawing
    bool operator<(const YEntry& o) const { return Y < o.Y || (Y == o.Y && Index < o.Index); }
};
// Main thread only; one order for each depth of items sorting by y inside one another.
std::deque<std::vector<YEntry>> gYOrders; // a deque: a deeper one added keeps the outer ones in place
std::vector<YEntry> gYLate;

// What an item hands down to its children.
using ItemState = CanvasItem::DrawStateInternal;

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

// What `item` hands down, from what its parent handed it (null: it starts afresh).
void Derive(CanvasItem* item, const ItemState* parent, const Transform2D& canvas, TextureFilterMode defaultFilter, ItemState& s) {
    bool inherit = parent && !item->TopLevel();
    Transform2D local = item->GetTransform();
    s.Global = inherit ? parent->Global * local : local;
    s.Modulate = inherit ? parent->Modulate * item->Modulate() : item->Modulate();
    int z = item->ZIndex();
    if (inherit && item->ZAsRelative()) z += parent->Z;
    s.Z = Mathf::Clamp(z, CanvasItem::ZMin, CanvasItem::ZMax);
    s.Filter = Resolve(item->TextureFilter(), inherit ? parent->Filter : defaultFilter);
    s.HasClip = inherit && parent->HasClip;
    s.Clip = inherit ? parent->Clip : Rect2();
    Rect2 localClip;
    if (item->GetClipRectInternal(localClip)) {
        Rect2 r = Bounds(canvas * s.Global, localClip);
        s.Clip = s.HasClip ? s.Clip.Intersection(r) : r;
        s.HasClip = true;
    }
}

void Fill(RenderItem& r, CanvasItem* item, const ItemState& s, const Transform2D& canvas) {
    r.Item = item->GetInstanceId();
    r.Transform = canvas * s.Global;
    if (const Vector2 offset = item->DrawOffsetInternal(); offset != Vector2()) r.Transform.Origin += r.Transform.BasisXform(offset);
    r.Modulate = s.Modulate * item->SelfModulate();
    r.ZIndex = s.Z;
    r.HasClip = s.HasClip;
    r.ClipRect = s.Clip;
    r.Material = item->Material();
    r.Filter = s.Filter;
    r.Commands = &item->GetCommandsInternal();
    r.CommandsVersion = item->CommandsVersionInternal();
}

class Walker {
public:
    // `walk` non-zero: each item visited keeps what was derived for it, marked with `walk`. `reuse`
    // non-zero: the previous walk of the same viewport, with the same default filter; what it derived for
    // an item that has not changed, under a parent that has not, still holds.
    Walker(RenderViewport& out, Viewport* viewport, uint64_t walk, uint64_t reuse = 0)
        : _out(out), _defaultFilter(TextureFilterMode(int(viewport->CanvasItemDefaultTextureFilter()))),
          _stretch(viewport->GetStretchTransform()), _walk(walk), _reuse(walk ? reuse : 0) {}

    // Fills `canvasOrder` (when kept) with each canvas's final place, by its place in the walk.
    void BuildViewport(Viewport* viewport, std::vector<int>* canvasOrder) {
        RenderCanvas& world = NewCanvas();
        world.Layer = 0;
        world.Transform = _stretch * viewport->GetCanvasTransform();
        WalkCanvas(0, viewport);
        _out.Canvases.resize(_canvases);
        // Ascending layer; the world canvas was added first, so it leads its layer number.
        std::vector<int> order(_canvases);
        for (size_t i = 0; i < _canvases; ++i) order[i] = int(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return _out.Canvases[size_t(a)].Layer < _out.Canvases[size_t(b)].Layer; });
        if (!std::is_sorted(order.begin(), order.end())) {
            std::vector<RenderCanvas> sorted;
            sorted.reserve(_canvases);
            for (int i : order) sorted.push_back(std::move(_out.Canvases[size_t(i)]));
            _out.Canvases.swap(sorted);
        }
        if (canvasOrder) {
            canvasOrder->assign(_canvases, 0);
            for (size_t i = 0; i < order.size(); ++i) (*canvasOrder)[size_t(order[i])] = int(i);
        }
    }

private:
    struct CanvasCtx {
        size_t Index = 0;
        std::vector<CanvasItem*> TopLevel;
        // The items behind the entries, in emission order (kept walks only).
        std::vector<CanvasItem*> Owners;
        bool ModulateSet = false;
        // The list holds the items of the first item's z, in tree order; the others wait beside it
        // (most of a canvas shares one z, so only those few are sorted).
        std::optional<int> BaseZ;
        std::vector<RenderItem> Aside;
        std::vector<CanvasItem*> AsideOwners; // kept walks only
        bool AsideBelow = false;              // some lie below the list's z
    };

    // Ascending z, tree order within equal z: a counting sort of the indices over the z in use, then
    // each item moved once.
    void SortByZ(std::vector<RenderItem>& items) {
        int lo = CanvasItem::ZMax, hi = CanvasItem::ZMin;
        for (const RenderItem& item : items) lo = std::min(lo, item.ZIndex), hi = std::max(hi, item.ZIndex);
        _zStart.assign(size_t(hi - lo) + 2, 0);
        for (const RenderItem& item : items) ++_zStart[size_t(item.ZIndex - lo) + 1];
        for (size_t z = 1; z < _zStart.size(); ++z) _zStart[z] += _zStart[z - 1];
        gSortOrder.resize(items.size());
        for (uint32_t i = 0; i < items.size(); ++i) gSortOrder[_zStart[size_t(items[i].ZIndex - lo)]++] = i;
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
        CanvasCtx ctx;
        ctx.Index = index;
        for (Node* child : owner->GetChildren()) VisitNode(child, nullptr, ctx, true);
        // Top-level items draw after the rest of their canvas; they may add more.
        for (size_t i = 0; i < ctx.TopLevel.size(); ++i) VisitItem(ctx.TopLevel[i], nullptr, ctx, true, true);
        if (!ctx.Aside.empty()) PlaceAside(ctx);
    }

    // The items set aside join the list, by z after it or, when some lie below it, all sorted by z.
    void PlaceAside(CanvasCtx& ctx) {
        std::vector<RenderItem>& items = Canvas(ctx).Items;
        if (ctx.AsideBelow) {
            for (RenderItem& r : ctx.Aside) items.push_back(std::move(r));
            ctx.Owners.insert(ctx.Owners.end(), ctx.AsideOwners.begin(), ctx.AsideOwners.end());
            SortByZ(items);
            if (_walk)
                for (size_t i = 0; i < gSortOrder.size(); ++i) ctx.Owners[gSortOrder[i]]->DrawStateRefInternal().Slot = int(i);
            return;
        }
        // All lie above it: sorted among themselves, they follow it.
        SortByZ(ctx.Aside);
        for (size_t i = 0; i < ctx.Aside.size(); ++i) {
            if (_walk) ctx.AsideOwners[gSortOrder[i]]->DrawStateRefInternal().Slot = int(items.size());
            items.push_back(std::move(ctx.Aside[i]));
        }
    }

    // `parentKept`: what the parent hands down is as the previous walk derived it.
    void VisitNode(Node* node, const ItemState* parent, CanvasCtx& ctx, bool parentKept) {
        switch (node->KindInternal()) {
        case Node::KindEnum::CanvasItem: VisitItem(static_cast<CanvasItem*>(node), parent, ctx, false, parentKept); return;
        case Node::KindEnum::CanvasLayer: VisitLayer(static_cast<CanvasLayer*>(node)); return;
        case Node::KindEnum::Viewport: return; // a nested viewport draws its own world
        case Node::KindEnum::Plain:
            // Its items start afresh (no transform, colour or z from above).
            for (Node* child : node->GetChildren()) VisitNode(child, nullptr, ctx, true);
            return;
        }
    }

    void VisitLayer(CanvasLayer* layer) {
        ++_draws; // shown or hidden, a layer keeps what holds it from being skipped
        if (!layer->Visible()) return;
        RenderCanvas& canvas = NewCanvas();
        canvas.Layer = layer->Layer();
        canvas.LayerNode = layer->GetInstanceId();
        canvas.Transform = _stretch * layer->GetTransform();
        WalkCanvas(_canvases - 1, layer);
    }

    void VisitItem(CanvasItem* item, const ItemState* parent, CanvasCtx& ctx, bool asTopLevel, bool parentKept) {
        // A subtree that drew nothing last walk, where nothing has changed what may draw, still draws
        // nothing: a figure's empty holders, moved every frame, are neither derived nor looked into.
        if (_walk && item->DrawnSubtreeSkippableInternal()) return;
        if (!item->Visible()) return;
        if (item->TopLevel() && !asTopLevel) {
            ctx.TopLevel.push_back(item);
            ++_draws;
            return;
        }
        std::optional<ItemState> local;
        ItemState& s = _walk ? item->DrawStateRefInternal() : local.emplace();
        const uint64_t drawsBefore = _draws;
        // A clip depends on the canvas transform as well; those are derived every time.
        Rect2 clip;
        const bool kept = _reuse && parentKept && s.Walk == _reuse && !s.Stale && !s.HasClip && !item->GetClipRectInternal(clip);
        if (!kept) {
            Derive(item, parent, Canvas(ctx).Transform, _defaultFilter, s);
            s.Stale = false;
        }
        s.Walk = _walk;
        s.Canvas = int(ctx.Index);
        s.Slot = -1;
        Color canvasModulate;
        if (!ctx.ModulateSet && item->GetCanvasModulateInternal(canvasModulate)) {
            Canvas(ctx).Modulate = canvasModulate;
            ctx.ModulateSet = true;
        }

        const auto& children = item->GetChildren();
        if (item->YSortEnabled()) {
            if (gYOrders.size() <= _yDepth) gYOrders.emplace_back();
            std::vector<YEntry>& order = gYOrders[_yDepth++];
            YOrder(item, order);
            int rank = 0; // the order the next walk starts from
            for (const YEntry& e : order) {
                if (!e.Child) {
                    Emit(item, s, ctx);
                    continue;
                }
                if (auto* ci = CanvasItem::FromNodeInternal(e.Child); ci && _walk) ci->DrawStateRefInternal().SortRank = rank;
                ++rank;
                VisitNode(e.Child, &s, ctx, kept);
            }
            --_yDepth;
            Walked(item, drawsBefore);
            return;
        }
        bool anyBehind = false;
        for (Node* child : children) {
            auto* ci = CanvasItem::FromNodeInternal(child);
            if (ci && !(_walk && ci->DrawnSubtreeSkippableInternal()) && ci->ShowBehindParent()) {
                VisitItem(ci, &s, ctx, false, kept);
                anyBehind = true;
            }
        }
        Emit(item, s, ctx);
        for (Node* child : children) {
            if (anyBehind) {
                auto* ci = CanvasItem::FromNodeInternal(child);
                if (ci && ci->ShowBehindParent()) continue;
            }
            VisitNode(child, &s, ctx, kept);
        }
        Walked(item, drawsBefore);
    }

    // The item itself sorts among its children at y 0; ties keep tree order, the item first. A kept
    // walk starts from the order the children had last time, so the sort only moves what moved.
    void YOrder(CanvasItem* item, std::vector<YEntry>& order) {
        const auto& children = item->GetChildren();
        const size_t n = children.size();
        // The own drawing first, then each child at its last place while that is free, then the rest.
        order.assign(n + 1, YEntry{0, -1, nullptr});
        gYLate.clear();
        for (size_t i = 0; i < n; ++i) {
            auto* ci = CanvasItem::FromNodeInternal(children[i]);
            const YEntry e{ci ? ci->GetTransform().Origin.Y : 0.0f, int(i), children[i]};
            size_t place = n;
            if (ci && _walk) {
                ItemState& cs = ci->DrawStateRefInternal();
                cs.SortY = e.Y;
                place = size_t(cs.SortRank); // -1: none
            }
            if (place < n && !order[place + 1].Child) order[place + 1] = e;
            else gYLate.push_back(e);
        }
        size_t used = 1;
        for (size_t i = 1; i <= n; ++i)
            if (order[i].Child) order[used++] = order[i];
        for (const YEntry& e : gYLate) order[used++] = e;
        // An insertion sort while little moves; a full sort once much has.
        size_t budget = 4 * n + 64;
        for (size_t i = 1; i <= n && budget; ++i) {
            const YEntry e = order[i];
            size_t j = i;
            for (; j > 0 && e < order[j - 1] && budget; --j, --budget) order[j] = order[j - 1];
            order[j] = e;
        }
        if (!budget) std::stable_sort(order.begin(), order.end());
    }

    // Whether the subtree just walked drew anything: an entry, a layer, a top-level item, the canvas colour.
    void Walked(CanvasItem* item, uint64_t drawsBefore) {
        if (!_walk) return;
        if (Color unused; _draws == drawsBefore && item->GetCanvasModulateInternal(unused)) ++_draws;
        item->DrawnSubtreeWalkedInternal(_draws == drawsBefore);
    }

    void Emit(CanvasItem* item, ItemState& s, CanvasCtx& ctx) {
        if (item->GetCommandsInternal().empty()) return;
        ++_draws;
        RenderCanvas& canvas = Canvas(ctx);
        if (!ctx.BaseZ) ctx.BaseZ = s.Z;
        if (s.Z != *ctx.BaseZ) {
            ctx.AsideBelow = ctx.AsideBelow || s.Z < *ctx.BaseZ;
            if (_walk) ctx.AsideOwners.push_back(item);
            Fill(ctx.Aside.emplace_back(), item, s, canvas.Transform);
            return;
        }
        if (_walk) {
            s.Slot = int(canvas.Items.size());
            ctx.Owners.push_back(item);
        }
        Fill(canvas.Items.emplace_back(), item, s, canvas.Transform);
    }

    RenderViewport& _out;
    TextureFilterMode _defaultFilter;
    Transform2D _stretch;
    uint64_t _walk, _reuse;
    size_t _canvases = 0; // in use this frame
    uint64_t _draws = 0;  // what was met so far that draws (see Walked)
    std::vector<uint32_t> _zStart;
    size_t _yDepth = 0; // items sorting by y being walked, one inside another
};

// What a kept viewport slot was built from. While all of it holds and the canvas structure is as it
// was, the slot's list stays, and only the items that changed (and their subtrees) are derived again.
struct KeptSlot {
    ObjectId Viewport = 0;
    uint64_t Walk = 0; // 0: nothing kept
    uint64_t Shape = 0, Structure = 0;
    Vector2i Size;
    Transform2D Canvas, Stretch;
    CanvasItem::TextureFilterEnum Filter{};
    bool TransparentBg = false;
    Color Clear;
    std::vector<int> CanvasOrder; // final canvas place by place in the walk
    bool Touched = false;         // built or brought up to date this frame
};
std::vector<KeptSlot> gKept; // main thread only
uint64_t gLastWalk = 0;
uint64_t gListVersion = 0; // RenderViewport::Version

// Derives `item` and the items below it that inherit from it again, and rewrites their entries.
void Refresh(CanvasItem* item, const ItemState* parent, RenderViewport& vp, const KeptSlot& kept, TextureFilterMode defaultFilter) {
    ItemState& s = item->DrawStateRefInternal();
    if (s.Walk != kept.Walk || !item->Visible()) return; // not drawn in this viewport
    RenderCanvas& canvas = vp.Canvases[size_t(kept.CanvasOrder[size_t(s.Canvas)])];
    Derive(item, parent, canvas.Transform, defaultFilter, s);
    s.Stale = false;
    if (s.Slot >= 0) {
        Fill(canvas.Items[size_t(s.Slot)], item, s, canvas.Transform);
        vp.ChangedItems.emplace_back(uint32_t(kept.CanvasOrder[size_t(s.Canvas)]), uint32_t(s.Slot));
    }
    // Top-level children and those under plain nodes start afresh: nothing of this item reaches them.
    for (Node* child : item->GetChildren())
        if (auto* ci = CanvasItem::FromNodeInternal(child); ci && !ci->TopLevel()) Refresh(ci, &s, vp, kept, defaultFilter);
}

int Depth(const Node* node) {
    int d = 0;
    for (const Node* p = node->GetParent(); p; p = p->GetParent()) ++d;
    return d;
}

// Fills the next viewport slot of `frame` (kept from the previous frame when there is one). With
// `keep`, the slot's list stays when nothing it was built from changed, and only `changed` items
// are derived again.
void BuildOne(Viewport* viewport, bool isRoot, RenderFrame& frame, size_t& used, bool keep, const std::vector<CanvasItem*>& changed) {
    const size_t slot = used;
    if (used == frame.Viewports.size()) frame.Viewports.emplace_back();
    RenderViewport& vp = frame.Viewports[used++];
    const ObjectId previous = vp.Viewport;
    vp.Viewport = viewport->GetInstanceId();
    vp.IsRoot = isRoot;
    vp.Size = viewport->GetRenderSizeInternal();
    vp.TransparentBg = viewport->TransparentBg();
    vp.ClearColor = vp.TransparentBg ? Color::Transparent() : RenderingServer::DefaultClearColor();
    if (!keep) {
        vp.Version = ++gListVersion;
        vp.ChangedSince = 0;
        vp.ChangedItems.clear();
        Walker walker(vp, viewport, 0);
        walker.BuildViewport(viewport, nullptr);
        return;
    }
    if (gKept.size() <= slot) gKept.resize(slot + 1);
    KeptSlot& k = gKept[slot];
    k.Touched = true;
    const auto filter = viewport->CanvasItemDefaultTextureFilter();
    const Transform2D canvas = viewport->GetCanvasTransform(), stretch = viewport->GetStretchTransform();
    if (k.Walk && k.Viewport == vp.Viewport && previous == vp.Viewport && k.Shape == Node::TreeShapeVersionInternal() &&
        k.Structure == CanvasItem::CanvasStructureVersionInternal() && k.Size == vp.Size && k.Canvas == canvas &&
        k.Stretch == stretch && k.Filter == filter) {
        const auto defaultFilter = TextureFilterMode(int(filter));
        if (!changed.empty()) {
            vp.ChangedSince = vp.Version;
            vp.ChangedItems.clear();
            vp.Version = ++gListVersion;
        }
        for (CanvasItem* item : changed) {
            // From the parent's state as the last walk or refresh left it; a changed parent, refreshed
            // later in the list, derives this item again.
            CanvasItem* parent = item->TopLevel() ? nullptr : item->GetParentItem();
            Refresh(item, parent ? &parent->DrawStateRefInternal() : nullptr, vp, k, defaultFilter);
        }
        return;
    }
    vp.Version = ++gListVersion;
    vp.ChangedSince = 0;
    vp.ChangedItems.clear();
    // An item's own state does not depend on the canvas transforms (only clips do, and those are derived
    // every time), so a camera move keeps it.
    const uint64_t reuse = k.Walk && k.Viewport == vp.Viewport && previous == vp.Viewport && k.Filter == filter ? k.Walk : 0;
    k.Walk = ++gLastWalk;
    k.Viewport = vp.Viewport;
    k.Shape = Node::TreeShapeVersionInternal();
    k.Structure = CanvasItem::CanvasStructureVersionInternal();
    k.Size = vp.Size;
    k.Canvas = canvas;
    k.Stretch = stretch;
    k.Filter = filter;
    Walker walker(vp, viewport, k.Walk, reuse);
    walker.BuildViewport(viewport, &k.CanvasOrder);
}

void BuildFrame(Viewport* root, RenderFrame& frame, bool keep) {
    if (!root) {
        frame.Viewports.clear();
        return;
    }
    std::vector<CanvasItem*> changed;
    if (keep) {
        CanvasItem::TakeChangedItemsInternal(changed);
        for (KeptSlot& k : gKept) k.Touched = false;
    }
    size_t used = 0;
    // Nested viewports first, the deepest first, so each texture is ready before its user draws.
    std::vector<std::pair<int, SubViewport*>> nested;
    for (ObjectId id : gNestedViewports) {
        auto* sub = dynamic_cast<SubViewport*>(ObjectDB::Get(id));
        if (sub && sub->GetTree() == root->GetTree() && sub->ShouldRenderInternal()) nested.emplace_back(Depth(sub), sub);
    }
    std::stable_sort(nested.begin(), nested.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, sub] : nested) BuildOne(sub, false, frame, used, keep, changed);
    BuildOne(root, true, frame, used, keep, changed);
    frame.Viewports.resize(used);
    // A change to a viewport not drawn this frame: its kept list is out of date.
    for (CanvasItem* item : changed) {
        uint64_t walk = item->DrawStateRefInternal().Walk;
        if (!walk) continue;
        for (KeptSlot& k : gKept)
            if (k.Walk == walk && !k.Touched) k.Walk = 0;
    }
}

} // namespace

void RenderListBuilder::Build(Viewport* root, RenderFrame& frame) { BuildFrame(root, frame, false); }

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
        BuildFrame(tree->Root(), frame, true);
        RenderingServer::DrawFrameInternal();
    });
    tree->AddFrameHook(SceneTree::Stage::PostDraw, [](double) { RenderingServer::FramePostDraw.Emit(); });
}

} // namespace engine
