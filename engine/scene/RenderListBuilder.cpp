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

    uint64_t TextVersion() const override { return Font::EditsInternal(); }
};

const SceneCanvasResources gCanvasResources;

std::vector<ObjectId> gAttachedTrees;
std::vector<ObjectId> gNestedViewports; // main thread only
// Main thread only; they keep their capacity between frames.
std::vector<RenderItem> gSortScratch;
std::vector<uint32_t> gSortOrder;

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
    r.Modulate = s.Modulate * item->SelfModulate();
    r.ZIndex = s.Z;
    r.HasClip = s.HasClip;
    r.ClipRect = s.Clip;
    r.Material = item->Material();
    r.Filter = s.Filter;
    r.Commands = &item->GetCommandsInternal();
    r.CommandsVersion = item->CommandsVersionInternal();
}

// What a kept list knows of one canvas's entries, in final order: the item behind each (null: an
// entry being dropped) and its rank in the order the walk emitted them (ascending along that order;
// the list is sorted by z, then rank).
struct KeptCanvas {
    std::vector<CanvasItem*> Owners;
    std::vector<double> Ranks;
    const CanvasItem* ModulateSource = nullptr; // the CanvasModulate whose colour the canvas took
};

class Walker {
public:
    // `walk` non-zero: each item visited keeps what was derived for it, marked with `walk`.
    Walker(RenderViewport& out, Viewport* viewport, uint64_t walk)
        : _out(out), _defaultFilter(TextureFilterMode(int(viewport->CanvasItemDefaultTextureFilter()))),
          _stretch(viewport->GetStretchTransform()), _walk(walk) {}

    // With a kept walk: where each canvas's entries came from, by final canvas place.
    void KeepCanvases(std::vector<KeptCanvas>* kept) { _kept = kept; }

    // Emits `node`'s subtree, inheriting `parent`, into canvas `index` of the output in emission order,
    // for placing into a kept list; `owners` gets the item behind each entry. False when the subtree
    // holds what only a whole walk places: top-level items, canvas layers, viewports, a canvas colour,
    // or an item already in the list.
    bool EmitSubtree(Node* node, const ItemState* parent, size_t index, std::vector<CanvasItem*>& owners) {
        _local = true;
        _failed = false;
        CanvasCtx ctx{index, {}, {}};
        ctx.ModulateSet = true;
        VisitNode(node, parent, ctx);
        owners.swap(ctx.Owners);
        return !_failed && ctx.TopLevel.empty();
    }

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
        if (_kept) {
            std::vector<KeptCanvas> byPlace(_canvases);
            for (size_t i = 0; i < order.size(); ++i) byPlace[i] = std::move(_walked[size_t(order[i])]);
            _kept->swap(byPlace);
        }
    }

private:
    struct CanvasCtx {
        size_t Index;
        std::vector<CanvasItem*> TopLevel;
        // The items behind the entries, in emission order (kept walks only).
        std::vector<CanvasItem*> Owners;
        bool ModulateSet = false;
        const CanvasItem* ModulateSource = nullptr;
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
        CanvasCtx ctx{index, {}, {}};
        for (Node* child : owner->GetChildren()) VisitNode(child, nullptr, ctx);
        // Top-level items draw after the rest of their canvas; they may add more.
        for (size_t i = 0; i < ctx.TopLevel.size(); ++i) VisitItem(ctx.TopLevel[i], nullptr, ctx, true);
        if (ctx.OutOfOrder) {
            SortByZ(Canvas(ctx).Items);
            if (_walk)
                for (size_t i = 0; i < gSortOrder.size(); ++i) ctx.Owners[gSortOrder[i]]->DrawStateRefInternal().Slot = int(i);
        }
        if (_kept) {
            if (_walked.size() <= index) _walked.resize(index + 1);
            KeptCanvas& k = _walked[index];
            k.ModulateSource = ctx.ModulateSource;
            const size_t n = ctx.Owners.size();
            k.Ranks.resize(n);
            if (ctx.OutOfOrder) {
                k.Owners.resize(n);
                for (size_t i = 0; i < n; ++i) {
                    k.Owners[i] = ctx.Owners[gSortOrder[i]];
                    k.Ranks[i] = double(gSortOrder[i]);
                }
            } else {
                k.Owners = std::move(ctx.Owners);
                for (size_t i = 0; i < n; ++i) k.Ranks[i] = double(i);
            }
        }
    }

    void VisitNode(Node* node, const ItemState* parent, CanvasCtx& ctx) {
        switch (node->KindInternal()) {
        case Node::KindEnum::CanvasItem: VisitItem(static_cast<CanvasItem*>(node), parent, ctx, false); return;
        case Node::KindEnum::CanvasLayer:
            if (_local) _failed = true;
            else VisitLayer(static_cast<CanvasLayer*>(node));
            return;
        case Node::KindEnum::Viewport: // a nested viewport draws its own world
            if (_local) _failed = true;
            return;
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
        if (_local) {
            Color c;
            if (item->DrawStateRefInternal().Walk == _walk || item->GetCanvasModulateInternal(c)) _failed = true;
        }
        ItemState local;
        ItemState& s = _walk ? item->DrawStateRefInternal() : local;
        Derive(item, parent, Canvas(ctx).Transform, _defaultFilter, s);
        s.Walk = _walk;
        s.Canvas = int(ctx.Index);
        s.Slot = -1;
        Color canvasModulate;
        if (!ctx.ModulateSet && item->GetCanvasModulateInternal(canvasModulate)) {
            Canvas(ctx).Modulate = canvasModulate;
            ctx.ModulateSet = true;
            ctx.ModulateSource = item;
        }

        const auto& children = item->GetChildren();
        if (item->YSortEnabled()) {
            // The item itself sorts among its children at y 0; ties keep tree order, the item first.
            struct Entry {
                float Y;
                Node* Child; // null for the item's own drawing
                uint32_t Key;
            };
            std::vector<Entry> order;
            order.reserve(children.size() + 1);
            order.push_back({0, nullptr, 0});
            for (Node* child : children) {
                auto* ci = CanvasItem::FromNodeInternal(child);
                order.push_back({ci ? ci->GetTransform().Origin.Y : 0.0f, child, uint32_t(order.size())});
            }
            std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.Y < b.Y; });
            if (_walk) {
                // Kept, so a later move or a new child is checked against its neighbours.
                auto& kept = item->YSortOrderInternal();
                kept.resize(order.size());
                for (size_t i = 0; i < order.size(); ++i) {
                    kept[i] = {order[i].Child, order[i].Key};
                    if (auto* ci = CanvasItem::FromNodeInternal(order[i].Child)) ci->DrawStateRefInternal().YOrder = int(i);
                }
                item->YSortNextKeyInternal() = uint32_t(order.size());
            }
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

    void Emit(CanvasItem* item, ItemState& s, CanvasCtx& ctx) {
        if (item->GetCommandsInternal().empty()) return;
        RenderCanvas& canvas = Canvas(ctx);
        if (_walk) {
            s.Slot = int(canvas.Items.size());
            ctx.Owners.push_back(item);
        }
        Fill(canvas.Items.emplace_back(), item, s, canvas.Transform);
        if (s.Z < ctx.LastZ) ctx.OutOfOrder = true;
        ctx.LastZ = s.Z;
    }

    RenderViewport& _out;
    TextureFilterMode _defaultFilter;
    Transform2D _stretch;
    uint64_t _walk;
    size_t _canvases = 0; // in use this frame
    std::vector<KeptCanvas>* _kept = nullptr;
    std::vector<KeptCanvas> _walked; // by place in the walk
    bool _local = false, _failed = false;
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
    std::vector<KeptCanvas> Canvases;
    bool Touched = false;         // built or brought up to date this frame
};
std::vector<KeptSlot> gKept; // main thread only
uint64_t gLastWalk = 0;
uint64_t gWholeWalks = 0;
uint64_t gListVersion = 0; // RenderViewport::Version

// Changes to the tree's shape since the last frame, for the kept lists to take in place. Main thread only.
struct LeftEntry {
    uint64_t Walk;
    int Canvas, Slot;
};
std::vector<LeftEntry> gLeft;
struct AddedChild {
    ObjectId Parent, Child;
};
std::vector<AddedChild> gAdded;
// Past this many changes waiting (a tree whose frames are not drawn), the lists are walked again.
constexpr size_t MaxPendingChanges = 4096;
RenderViewport gScratch; // a subtree's entries before they are placed
// Entries derived this frame, placed into their canvases all at once. While they wait, their item's
// Slot is -2 - their index here.
struct PendingEntry {
    size_t Place; // the canvas, in final order
    double Rank;
    CanvasItem* Owner;
    RenderItem Item;
};
std::vector<PendingEntry> gPending;
std::vector<RenderItem> gMergedItems;
std::vector<CanvasItem*> gMergedOwners;
std::vector<double> gMergedRanks;

void Leave(CanvasItem* item) {
    auto& s = item->DrawStateRefInternal();
    if (s.Walk && s.Slot >= 0) gLeft.push_back({s.Walk, s.Canvas, s.Slot});
    s.Walk = 0;
}

// Takes `node`'s subtree out of the kept lists (it is placed again as if added). False when it holds
// another canvas or viewport.
bool Detach(Node* node) {
    switch (node->KindInternal()) {
    case Node::KindEnum::CanvasLayer:
    case Node::KindEnum::Viewport: return false;
    case Node::KindEnum::CanvasItem: Leave(static_cast<CanvasItem*>(node)); break;
    case Node::KindEnum::Plain: break;
    }
    bool ok = true;
    for (Node* child : node->GetChildren()) ok = Detach(child) && ok;
    return ok;
}

// Takes `child` out of its y-sorting parent's kept order.
void DropFromYSort(CanvasItem* parent, Node* child) {
    auto& order = parent->YSortOrderInternal();
    auto* ci = CanvasItem::FromNodeInternal(child);
    size_t at = order.size();
    if (ci && ci->DrawStateRefInternal().YOrder >= 0 && size_t(ci->DrawStateRefInternal().YOrder) < order.size() &&
        order[size_t(ci->DrawStateRefInternal().YOrder)].Child == child)
        at = size_t(ci->DrawStateRefInternal().YOrder);
    else
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i].Child == child) at = i;
    if (at == order.size()) return;
    order.erase(order.begin() + ptrdiff_t(at));
    for (size_t i = at; i < order.size(); ++i)
        if (auto* c = CanvasItem::FromNodeInternal(order[i].Child)) c->DrawStateRefInternal().YOrder = int(i);
}

bool OnShapeChange(Node* parent, Node* child, Node::ShapeChangeEnum change) {
    if (gAdded.size() >= MaxPendingChanges || gLeft.size() >= MaxPendingChanges) return false;
    auto* item = CanvasItem::FromNodeInternal(parent);
    switch (change) {
    case Node::ShapeChangeEnum::Removed:
        // Its items left through their exit; canvas layers and viewports say so themselves.
        if (item) DropFromYSort(item, child);
        return true;
    case Node::ShapeChangeEnum::Added:
        // Children of a canvas's own node (a viewport, a layer, a plain node above the items) are walked.
        if (!item) return false;
        gAdded.push_back({parent->GetInstanceId(), child->GetInstanceId()});
        return true;
    case Node::ShapeChangeEnum::Moved:
        if (!item || item->YSortEnabled()) return false;
        if (!Detach(child)) return false;
        gAdded.push_back({parent->GetInstanceId(), child->GetInstanceId()});
        return true;
    }
    return false;
}

const KeptCanvas* CanvasOf(const KeptSlot& k, const ItemState& s) {
    if (s.Canvas < 0 || size_t(s.Canvas) >= k.CanvasOrder.size()) return nullptr;
    size_t c = size_t(k.CanvasOrder[size_t(s.Canvas)]);
    return c < k.Canvases.size() ? &k.Canvases[c] : nullptr;
}

// The rank of `item`'s own entry in the kept list, when it has one.
bool OwnRank(const KeptSlot& k, CanvasItem* item, double& rank) {
    const ItemState& s = item->DrawStateRefInternal();
    if (s.Walk != k.Walk || s.Slot == -1) return false;
    if (s.Slot < -1) {
        const size_t pending = size_t(-2 - s.Slot);
        if (pending >= gPending.size()) return false;
        rank = gPending[pending].Rank;
        return true;
    }
    const KeptCanvas* c = CanvasOf(k, s);
    if (!c || size_t(s.Slot) >= c->Ranks.size()) return false;
    rank = c->Ranks[size_t(s.Slot)];
    return true;
}

// The rank of the last entry `node`'s subtree emits where it stands (top-level items draw elsewhere).
bool LastRankIn(const KeptSlot& k, Node* node, double& rank) {
    const auto& children = node->GetChildren();
    switch (node->KindInternal()) {
    case Node::KindEnum::CanvasLayer:
    case Node::KindEnum::Viewport: return false;
    case Node::KindEnum::Plain:
        for (size_t i = children.size(); i-- > 0;)
            if (LastRankIn(k, children[i], rank)) return true;
        return false;
    case Node::KindEnum::CanvasItem: break;
    }
    auto* item = static_cast<CanvasItem*>(node);
    if (item->TopLevel() || item->DrawStateRefInternal().Walk != k.Walk) return false;
    if (item->YSortEnabled()) {
        const auto& order = item->YSortOrderInternal();
        for (size_t i = order.size(); i-- > 0;)
            if (order[i].Child ? LastRankIn(k, order[i].Child, rank) : OwnRank(k, item, rank)) return true;
        return false;
    }
    auto behind = [](Node* n) {
        auto* ci = CanvasItem::FromNodeInternal(n);
        return ci && ci->ShowBehindParent();
    };
    for (size_t i = children.size(); i-- > 0;)
        if (!behind(children[i]) && LastRankIn(k, children[i], rank)) return true;
    if (OwnRank(k, item, rank)) return true;
    for (size_t i = children.size(); i-- > 0;)
        if (behind(children[i]) && LastRankIn(k, children[i], rank)) return true;
    return false;
}

enum class BeforeEnum { Found, Start, Unknown };

// The rank of the last entry a whole walk would emit before `node`'s subtree: Start when none comes
// before it in its canvas, Unknown when placing it needs a whole walk.
BeforeEnum RankBefore(const KeptSlot& k, Node* node, double& rank) {
    auto behind = [](Node* n) {
        auto* ci = CanvasItem::FromNodeInternal(n);
        return ci && ci->ShowBehindParent();
    };
    for (Node *n = node, *p = node->GetParent(); p; n = p, p = p->GetParent()) {
        const auto& children = p->GetChildren();
        auto indexOf = [&] {
            for (size_t i = children.size(); i-- > 0;)
                if (children[i] == n) return i;
            return children.size();
        };
        auto* pi = CanvasItem::FromNodeInternal(p);
        if (!pi) {
            size_t at = indexOf();
            if (at == children.size()) return BeforeEnum::Unknown;
            for (size_t i = at; i-- > 0;)
                if (LastRankIn(k, children[i], rank)) return BeforeEnum::Found;
            if (p->KindInternal() != Node::KindEnum::Plain) return BeforeEnum::Start; // the canvas's own node
            continue;
        }
        if (pi->DrawStateRefInternal().Walk != k.Walk) return BeforeEnum::Unknown;
        if (pi->YSortEnabled()) {
            const auto& order = pi->YSortOrderInternal();
            size_t at = order.size();
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i].Child == n) at = i;
            if (at == order.size()) return BeforeEnum::Unknown;
            for (size_t i = at; i-- > 0;)
                if (order[i].Child ? LastRankIn(k, order[i].Child, rank) : OwnRank(k, pi, rank)) return BeforeEnum::Found;
        } else {
            size_t at = indexOf();
            if (at == children.size()) return BeforeEnum::Unknown;
            if (behind(n)) {
                for (size_t i = at; i-- > 0;)
                    if (behind(children[i]) && LastRankIn(k, children[i], rank)) return BeforeEnum::Found;
            } else {
                for (size_t i = at; i-- > 0;)
                    if (!behind(children[i]) && LastRankIn(k, children[i], rank)) return BeforeEnum::Found;
                if (OwnRank(k, pi, rank)) return BeforeEnum::Found;
                for (size_t i = children.size(); i-- > 0;)
                    if (behind(children[i]) && LastRankIn(k, children[i], rank)) return BeforeEnum::Found;
            }
        }
        if (pi->TopLevel()) return BeforeEnum::Unknown; // drawn after the rest of the canvas
    }
    return BeforeEnum::Unknown;
}

float SortY(Node* node) {
    auto* ci = CanvasItem::FromNodeInternal(node);
    return ci ? ci->GetTransform().Origin.Y : 0.0f;
}
// Whether `a` draws before `b` among a y-sorting item's children (the item itself at y 0, first on ties).
bool YBefore(const CanvasItem::YSortEntryInternal& a, const CanvasItem::YSortEntryInternal& b) {
    float ya = a.Child ? SortY(a.Child) : 0.0f, yb = b.Child ? SortY(b.Child) : 0.0f;
    return ya < yb || (!(yb < ya) && a.Key < b.Key);
}

// Places `child` (with `key`, or a new one when 0) in its y-sorting parent's kept order.
void PlaceInYSort(CanvasItem* parent, Node* child, uint32_t key) {
    auto& order = parent->YSortOrderInternal();
    if (!key) key = ++parent->YSortNextKeyInternal();
    const CanvasItem::YSortEntryInternal e{child, key};
    size_t at = size_t(std::upper_bound(order.begin(), order.end(), e, YBefore) - order.begin());
    order.insert(order.begin() + ptrdiff_t(at), e);
    for (size_t i = at; i < order.size(); ++i)
        if (auto* c = CanvasItem::FromNodeInternal(order[i].Child)) c->DrawStateRefInternal().YOrder = int(i);
}

// Derives `child`'s subtree and places its entries where a whole walk would put them. False when
// that needs a whole walk.
bool Insert(Viewport* viewport, RenderViewport& vp, KeptSlot& k, CanvasItem* parent, Node* child) {
    double lo = 0;
    const BeforeEnum before = RankBefore(k, child, lo);
    if (before == BeforeEnum::Unknown) return false;
    ItemState& ps = parent->DrawStateRefInternal();
    if (ps.Canvas < 0 || size_t(ps.Canvas) >= k.CanvasOrder.size()) return false;
    const size_t place = size_t(k.CanvasOrder[size_t(ps.Canvas)]);
    if (place >= vp.Canvases.size() || place >= k.Canvases.size()) return false;
    RenderCanvas& canvas = vp.Canvases[place];
    KeptCanvas& kc = k.Canvases[place];

    if (gScratch.Canvases.size() <= size_t(ps.Canvas)) gScratch.Canvases.resize(size_t(ps.Canvas) + 1);
    RenderCanvas& scratch = gScratch.Canvases[size_t(ps.Canvas)];
    scratch.Items.clear();
    scratch.Transform = canvas.Transform;
    std::vector<CanvasItem*> owners;
    Walker walker(gScratch, viewport, k.Walk);
    if (!walker.EmitSubtree(child, &ps, size_t(ps.Canvas), owners)) return false;
    const size_t n = scratch.Items.size();
    if (n == 0) return true;

    // Ranks strictly between the entry before and the next one in emission order.
    double hi = 0;
    bool hasHi = false;
    auto consider = [&](double r) {
        if ((before == BeforeEnum::Start || r > lo) && (!hasHi || r < hi)) {
            hi = r;
            hasHi = true;
        }
    };
    for (double r : kc.Ranks) consider(r);
    for (const PendingEntry& e : gPending)
        if (e.Place == place) consider(e.Rank);
    if (before == BeforeEnum::Start) lo = hasHi ? hi - double(n + 1) : 0;
    if (!hasHi) hi = lo + double(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const double rank = lo + (hi - lo) * double(i + 1) / double(n + 1);
        if (!(rank > lo && rank < hi)) return false; // no room left between them: walk again
        owners[i]->DrawStateRefInternal().Slot = -2 - int(gPending.size());
        gPending.push_back({place, rank, owners[i], std::move(scratch.Items[i])});
    }
    return true;
}

// Merges the waiting entries into their canvases, by z, then rank.
void PlacePending(RenderViewport& vp, KeptSlot& k) {
    std::stable_sort(gPending.begin(), gPending.end(), [](const PendingEntry& a, const PendingEntry& b) {
        if (a.Place != b.Place) return a.Place < b.Place;
        if (a.Item.ZIndex != b.Item.ZIndex) return a.Item.ZIndex < b.Item.ZIndex;
        return a.Rank < b.Rank;
    });
    for (size_t from = 0; from < gPending.size();) {
        const size_t place = gPending[from].Place;
        size_t to = from;
        while (to < gPending.size() && gPending[to].Place == place) ++to;
        auto& items = vp.Canvases[place].Items;
        KeptCanvas& kc = k.Canvases[place];
        gMergedItems.clear();
        gMergedOwners.clear();
        gMergedRanks.clear();
        size_t i = 0;
        auto take = [&](RenderItem&& item, CanvasItem* owner, double rank) {
            owner->DrawStateRefInternal().Slot = int(gMergedItems.size());
            gMergedItems.push_back(std::move(item));
            gMergedOwners.push_back(owner);
            gMergedRanks.push_back(rank);
        };
        for (size_t p = from; p < to; ++p) {
            PendingEntry& e = gPending[p];
            while (i < items.size() && (items[i].ZIndex < e.Item.ZIndex || (items[i].ZIndex == e.Item.ZIndex && kc.Ranks[i] < e.Rank))) {
                take(std::move(items[i]), kc.Owners[i], kc.Ranks[i]);
                ++i;
            }
            take(std::move(e.Item), e.Owner, e.Rank);
        }
        for (; i < items.size(); ++i) take(std::move(items[i]), kc.Owners[i], kc.Ranks[i]);
        items.swap(gMergedItems);
        kc.Owners.swap(gMergedOwners);
        kc.Ranks.swap(gMergedRanks);
        from = to;
    }
    gPending.clear();
}

// Brings the kept list of `k` up to the children added, removed, moved, shown, hidden or given a new z
// since the last frame. False when some change needs a whole walk (a y-sorted child that passed a
// neighbour among them); `edited` tells whether the list's entries changed.
bool ApplyShapeChanges(Viewport* viewport, RenderViewport& vp, KeptSlot& k, const std::vector<CanvasItem*>& changed, bool& edited) {
    // A y-sorted child that moved past a neighbour reorders its parent's children: walked again (placing it
    // again in place measured slower than the walk for a walking crowd).
    for (CanvasItem* item : changed) {
        CanvasItem* parent = item->TopLevel() ? nullptr : item->GetParentItem();
        const ItemState& s = item->DrawStateRefInternal();
        if (!parent || !parent->YSortEnabled() || s.Walk != k.Walk) continue;
        if (parent->DrawStateRefInternal().Walk != k.Walk) return false;
        const auto& order = parent->YSortOrderInternal();
        const size_t at = size_t(s.YOrder);
        if (s.YOrder < 0 || at >= order.size() || order[at].Child != item) return false;
        if ((at > 0 && !YBefore(order[at - 1], order[at])) || (at + 1 < order.size() && !YBefore(order[at], order[at + 1])))
            return false;
    }

    for (size_t c = 0; c < k.Canvases.size(); ++c)
        if (c >= vp.Canvases.size() || k.Canvases[c].Owners.size() != vp.Canvases[c].Items.size()) return false;
    // Entries of items that left, dropped.
    std::vector<bool> holes(k.Canvases.size(), false);
    for (const LeftEntry& e : gLeft) {
        if (e.Walk != k.Walk) continue;
        if (e.Canvas < 0 || size_t(e.Canvas) >= k.CanvasOrder.size()) return false;
        const size_t place = size_t(k.CanvasOrder[size_t(e.Canvas)]);
        if (place >= k.Canvases.size() || size_t(e.Slot) >= k.Canvases[place].Owners.size()) return false;
        k.Canvases[place].Owners[size_t(e.Slot)] = nullptr;
        holes[place] = true;
    }
    for (size_t c = 0; c < holes.size(); ++c) {
        if (!holes[c]) continue;
        KeptCanvas& kc = k.Canvases[c];
        auto& items = vp.Canvases[c].Items;
        size_t to = 0;
        for (size_t from = 0; from < kc.Owners.size(); ++from) {
            if (!kc.Owners[from]) continue;
            if (to != from) {
                items[to] = std::move(items[from]);
                kc.Owners[to] = kc.Owners[from];
                kc.Ranks[to] = kc.Ranks[from];
                kc.Owners[to]->DrawStateRefInternal().Slot = int(to);
            }
            ++to;
        }
        items.resize(to);
        kc.Owners.resize(to);
        kc.Ranks.resize(to);
        edited = true;
    }

    // Children added or moved, then the y-sorted ones placed again.
    gPending.clear();
    for (const AddedChild& a : gAdded) {
        auto* parent = CanvasItem::FromNodeInternal(dynamic_cast<Node*>(ObjectDB::Get(a.Parent)));
        auto* child = dynamic_cast<Node*>(ObjectDB::Get(a.Child));
        if (!parent || !child || child->GetParent() != parent || !parent->IsInsideTree()) continue;
        if (parent->DrawStateRefInternal().Walk != k.Walk) continue; // not drawn here
        auto* ci = CanvasItem::FromNodeInternal(child);
        if (ci && ci->DrawStateRefInternal().Walk == k.Walk) continue; // placed with its parent already
        if (parent->YSortEnabled()) {
            // One placed again keeps its key (its place in tree order), taking its place by its y now.
            uint32_t key = 0;
            for (const auto& e : parent->YSortOrderInternal())
                if (e.Child == child) key = e.Key;
            if (key) DropFromYSort(parent, child);
            PlaceInYSort(parent, child, key);
        }
        if (!Insert(viewport, vp, k, parent, child)) return false;
        edited = true;
    }
    PlacePending(vp, k);
    return true;
}

bool gModulateChanged = false; // a refresh gave a canvas a new colour

// Derives `item` and the items below it that inherit from it again, and rewrites their entries.
void Refresh(CanvasItem* item, const ItemState* parent, RenderViewport& vp, const KeptSlot& kept, TextureFilterMode defaultFilter) {
    ItemState& s = item->DrawStateRefInternal();
    if (s.Walk != kept.Walk || !item->Visible()) return; // not drawn in this viewport
    const size_t place = size_t(kept.CanvasOrder[size_t(s.Canvas)]);
    RenderCanvas& canvas = vp.Canvases[place];
    if (Color c; place < kept.Canvases.size() && kept.Canvases[place].ModulateSource == item && item->GetCanvasModulateInternal(c) &&
                 c != canvas.Modulate) {
        canvas.Modulate = c;
        gModulateChanged = true;
    }
    Derive(item, parent, canvas.Transform, defaultFilter, s);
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
    bool edited = false;
    if (k.Walk && k.Viewport == vp.Viewport && previous == vp.Viewport && k.Shape == Node::TreeShapeVersionInternal() &&
        k.Structure == CanvasItem::CanvasStructureVersionInternal() && k.Size == vp.Size && k.Canvas == canvas &&
        k.Stretch == stretch && k.Filter == filter && ApplyShapeChanges(viewport, vp, k, changed, edited)) {
        const auto defaultFilter = TextureFilterMode(int(filter));
        gModulateChanged = false;
        if (edited) {
            // Entries came or went: the batcher compares the whole list.
            vp.ChangedSince = 0;
            vp.ChangedItems.clear();
            vp.Version = ++gListVersion;
        } else if (!changed.empty()) {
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
        if (gModulateChanged) {
            // Every item on that canvas draws in the new colour: the batcher compares them all.
            vp.ChangedSince = 0;
            vp.ChangedItems.clear();
        }
        return;
    }
    vp.Version = ++gListVersion;
    vp.ChangedSince = 0;
    vp.ChangedItems.clear();
    k.Walk = ++gLastWalk;
    ++gWholeWalks;
    k.Viewport = vp.Viewport;
    k.Shape = Node::TreeShapeVersionInternal();
    k.Structure = CanvasItem::CanvasStructureVersionInternal();
    k.Size = vp.Size;
    k.Canvas = canvas;
    k.Stretch = stretch;
    k.Filter = filter;
    Walker walker(vp, viewport, k.Walk);
    walker.KeepCanvases(&k.Canvases);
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
    if (!keep) return;
    // A change to a viewport not drawn this frame: its kept list is out of date.
    auto outOfDate = [](uint64_t walk) {
        if (!walk) return;
        for (KeptSlot& k : gKept)
            if (k.Walk == walk && !k.Touched) k.Walk = 0;
    };
    for (CanvasItem* item : changed) outOfDate(item->DrawStateRefInternal().Walk);
    for (const LeftEntry& e : gLeft) outOfDate(e.Walk);
    for (const AddedChild& a : gAdded)
        if (auto* parent = CanvasItem::FromNodeInternal(dynamic_cast<Node*>(ObjectDB::Get(a.Parent))))
            outOfDate(parent->DrawStateRefInternal().Walk);
    gLeft.clear();
    gAdded.clear();
}

} // namespace

void RenderListBuilder::Build(Viewport* root, RenderFrame& frame) { BuildFrame(root, frame, false); }

void RenderListBuilder::ItemLeftInternal(CanvasItem* item) { Leave(item); }

bool RenderListBuilder::ReplaceInternal(CanvasItem* item) {
    if (gAdded.size() >= MaxPendingChanges || gLeft.size() >= MaxPendingChanges) return false;
    CanvasItem* parent = item->GetParentItem();
    if (!parent || item->TopLevel() || !Detach(item)) return false;
    gAdded.push_back({parent->GetInstanceId(), item->GetInstanceId()});
    return true;
}
uint64_t RenderListBuilder::WholeWalksInternal() { return gWholeWalks; }

void RenderListBuilder::AddViewportInternal(Viewport* viewport) {
    CanvasItem::CanvasStructureChangedInternal();
    ObjectId id = viewport->GetInstanceId();
    if (std::find(gNestedViewports.begin(), gNestedViewports.end(), id) == gNestedViewports.end()) gNestedViewports.push_back(id);
}

void RenderListBuilder::RemoveViewportInternal(Viewport* viewport) {
    CanvasItem::CanvasStructureChangedInternal();
    std::erase(gNestedViewports, viewport->GetInstanceId());
}

void RenderListBuilder::AttachTree(SceneTree* tree) {
    if (!tree) return;
    CanvasResources::Set(&gCanvasResources);
    Node::SetShapeHookInternal(OnShapeChange);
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
