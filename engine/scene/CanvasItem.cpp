/*
 * Keeps each 2D item's drawing as a list of recorded commands and tracks what has to be rebuilt
 * when the item changes. Setters store their value and then report the change in one or both of
 * two ways: a shared version counter for visibility and draw order, or a shared list of items
 * whose derived state is out of date. QueueRedraw puts the item in a shared queue, and
 * RunPendingRedrawsInternal drains that queue through Redraw. Redraw opens the item for recording
 * and runs the drawing hooks, whose Draw calls pass CanRecord and then fill a command from Record.
 * The shared lists hold raw pointers, so an item must leave the changed list, or be checked by id
 * in the queue, before it is used.
 */
#include "engine/scene/CanvasItem.h"

#include "engine/core/CallbackGuard.h"
#include "engine/core/GD.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Geometry2D.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"

namespace engine {

namespace {
// The item and its id: the id tells whether the item was freed while it waited.
struct PendingRedraw {
    CanvasItem* Item;
    ObjectId Id;
};
std::vector<PendingRedraw> gPendingRedraws; // main thread only
std::vector<PendingRedraw> gRedrawBatch;    // the pass being run; kept for its storage
std::vector<CanvasItem*> gChangedItems;  // main thread only; an item leaves it when it leaves the tree
// One counter serves the items of every canvas. Only a difference from an earlier reading means
// something, not the number itself.
uint64_t gStructureVersion = 0;
constexpr int MaxRedrawPasses = 8;     // items queueing each other from _Draw wait for the next frame after this

// An earlier command taken for a new call. Copying the defaults over it empties its lists and text but
// keeps their storage (a copy into a vector or string reuses what it has).
CanvasCommand& Recycled(CanvasCommand& c) {
    // Built once and only copied from. Assigning it resets the fields a draw call doesn't set, so
    // a slot that held a textured polygon can't pass its texture or indices on to a line.
    static const CanvasCommand fresh;
    c = fresh;
    return c;
}
} // namespace

CanvasItem::CanvasItem() {
    SetName("CanvasItem");
    // FromNodeInternal does a static_cast on the strength of this kind alone, so an object that
    // reports it must really be a CanvasItem.
    SetKindInternal(KindEnum::CanvasItem);
}
CanvasItem::~CanvasItem() {
    // The changed list holds raw pointers, so a listed item has to remove itself before its memory
    // goes. The flag spares unlisted items the linear search.
    if (_drawChanged) std::erase(gChangedItems, this);
}

// ---- visibility ----

bool CanvasItem::IsVisibleInTree() const {
    // Walks up from the item and lets the nearest canvas layer or viewport decide. Plain nodes on
    // the way are passed over, so a hidden item above a plain node still hides what is below it.
    // Reaching the root without either counts as visible.
    if (!_visible || !IsInsideTree()) return false;
    for (Node* p = GetParent(); p; p = p->GetParent()) {
        if (auto* layer = CanvasLayer::FromNodeInternal(p)) return layer->Visible();
        if (p->KindInternal() == KindEnum::Viewport) return true;
        if (auto* item = FromNodeInternal(p); item && !item->_visible) return false;
    }
    return true;
}

void CanvasItem::SetVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    CanvasStructureChangedInternal();
    DrawnSubtreeChangedInternal();
    if (!IsInsideTree()) return;
    // IsVisibleInTree stops at the item's own flag, so the flag is raised for a moment to learn
    // whether the ancestors alone would show it. It is put back before any callback runs, so
    // handlers see the new value.
    _visible = true;
    bool parentVisible = IsVisibleInTree();
    _visible = visible;
    if (!parentVisible) {
        // Nothing changes on screen; the item only hears about its own flag.
        _Notification(NotificationVisibilityChanged);
        return;
    }
    HandleVisibilityChange(visible);
}

void CanvasItem::PropagateVisibilityInternal(bool visibleInTree) {
    // An item hidden by its own flag stays hidden whatever happens above it, so neither it nor its
    // subtree is told.
    if (_visible) HandleVisibilityChange(visibleInTree);
}

void CanvasItem::PropagateVisibilityBelowInternal(Node* parent, bool visibleInTree) {
    // Works on a copy of the child list, because the callbacks may free, move or add children.
    // Each child is tested for being alive first and for still having this parent second, since
    // the parent can't be read from a freed node.
    auto children = parent->GetChildren();
    for (Node* c : children) {
        if (!IsInstanceValid(c) || c->GetParent() != parent) continue;
        if (auto* item = FromNodeInternal(c)) {
            item->PropagateVisibilityInternal(visibleInTree);
        } else if (c->KindInternal() == KindEnum::Plain) {
            PropagateVisibilityBelowInternal(c, visibleInTree);
        }
    }
}

void CanvasItem::CanvasStructureChangedInternal() { ++gStructureVersion; }
uint64_t CanvasItem::CanvasStructureVersionInternal() { return gStructureVersion; }

void CanvasItem::DrawStateChangedInternal() {
    // Marked even when the item is outside the tree or already listed. The list itself takes an
    // item once, guarded by _drawChanged.
    _drawState.Stale = true;
    if (_drawChanged || !IsInsideTree()) return;
    _drawChanged = true;
    gChangedItems.push_back(this);
}

void CanvasItem::TakeChangedItemsInternal(std::vector<CanvasItem*>& out) {
    // The swap hands the caller the list and keeps the caller's old storage for the next round;
    // whatever `out` held is discarded. With the flags cleared, an item freed later no longer
    // removes itself from `out`, so the pointers must be used before items can be destroyed.
    out.swap(gChangedItems);
    gChangedItems.clear();
    for (CanvasItem* item : out) item->_drawChanged = false;
}

// SortY is the y at the parent's last sort. With SortY at 40, a move from (0, 40) to (30, 40)
// leaves the order alone, while a move to (0, 41) bumps the structure version. Before the first
// sort SortY is NaN, which equals nothing, so the negated comparison counts as a change.
void CanvasItem::TransformChangedInternal() {
    if (!IsInsideTree()) return;
    // A parent that sorts its children by y may draw them in a new order; a move along x keeps it.
    if (CanvasItem* parent = GetParentItem(); parent && parent->_ySort && !(GetTransform().Origin.Y == _drawState.SortY))
        CanvasStructureChangedInternal();
    DrawStateChangedInternal();
}

void CanvasItem::HandleVisibilityChange(bool visibleInTree) {
    // The notification and the events run outside code that may free this item, so the weak
    // reference is tested before members are used again. The order is fixed: the engine hook, the
    // notification, the redraw request or Hidden, the subtree, and VisibilityChanged last, when
    // the descendants have already been told.
    WeakRef<CanvasItem> self(this);
    OnVisibilityChangedInternal(visibleInTree);
    _Notification(NotificationVisibilityChanged);
    if (!self) return;
    if (visibleInTree) QueueRedraw();
    else Hidden.Emit();
    if (!self) return;
    PropagateVisibilityBelowInternal(this, visibleInTree);
    if (self) VisibilityChanged.Emit();
}

// ---- properties ----

// Colours, filter and material are derived again for the item's subtree; the rest reorders the list.
void CanvasItem::SetModulate(Color color) {
    _modulate = color;
    DrawStateChangedInternal();
}
void CanvasItem::SetSelfModulate(Color color) {
    _selfModulate = color;
    DrawStateChangedInternal();
}
void CanvasItem::SetDrawOffsetInternal(Vector2 offset) {
    // Setting the same offset again doesn't list the item as changed.
    if (offset == _drawOffset) return;
    _drawOffset = offset;
    DrawStateChangedInternal();
}
void CanvasItem::SetZIndex(int z) {
    // Values outside the range are pulled to its ends, so 5000 is stored as 4096.
    _zIndex = Mathf::Clamp(z, ZMin, ZMax);
    CanvasStructureChangedInternal();
    DrawStateChangedInternal(); // what it derives changes too
}
void CanvasItem::SetZAsRelative(bool relative) {
    _zAsRelative = relative;
    CanvasStructureChangedInternal();
    DrawStateChangedInternal(); // what it derives changes too
}
void CanvasItem::SetYSortEnabled(bool enabled) {
    _ySort = enabled;
    CanvasStructureChangedInternal();
}
void CanvasItem::SetShowBehindParent(bool behind) {
    _behindParent = behind;
    CanvasStructureChangedInternal();
}
void CanvasItem::SetTopLevel(bool topLevel) {
    _topLevel = topLevel;
    CanvasStructureChangedInternal();
    DrawStateChangedInternal(); // what it derives changes too
}
void CanvasItem::SetTextureFilter(TextureFilterEnum filter) {
    _filter = filter;
    DrawStateChangedInternal();
}
void CanvasItem::SetMaterial(const Ref<engine::Material>& material) {
    _material = material;
    DrawStateChangedInternal();
}

CanvasItem::TextureFilterEnum CanvasItem::GetEffectiveTextureFilter() const {
    // The search ends at the first explicit filter, after a top-level item, or where the direct
    // parent is not a canvas item. From there the viewport's default applies, or Linear when there
    // is no viewport.
    for (const CanvasItem* item = this; item; item = item->_topLevel ? nullptr : item->GetParentItem())
        if (item->_filter != TextureFilterEnum::ParentNode) return item->_filter;
    Viewport* viewport = GetViewport();
    return viewport ? viewport->CanvasItemDefaultTextureFilter() : TextureFilterEnum::Linear;
}

// ---- coordinates ----

CanvasItem* CanvasItem::GetParentItem() const { return FromNodeInternal(GetParent()); }

Transform2D CanvasItem::GetGlobalTransform() const {
    Transform2D local = GetTransform();
    if (_topLevel) return local;
    // Only a direct canvas item parent contributes; a plain node in between breaks the chain and
    // the local transform is returned as it is. The product applies the local transform first: a
    // child at (10, 0) under a parent moved to (100, 50) lands at (110, 50).
    CanvasItem* parent = GetParentItem();
    return parent ? parent->GetGlobalTransform() * local : local;
}

CanvasLayer* CanvasItem::GetCanvasLayerNode() const {
    for (Node* p = GetParent(); p; p = p->GetParent()) {
        if (auto* layer = CanvasLayer::FromNodeInternal(p)) return layer;
        // A viewport bounds the search, so a layer outside a nested viewport isn't taken for this
        // item's layer.
        if (p->KindInternal() == KindEnum::Viewport) return nullptr;
    }
    return nullptr;
}

Transform2D CanvasItem::GetCanvasTransform() const {
    if (CanvasLayer* layer = GetCanvasLayerNode()) return layer->GetTransform();
    Viewport* viewport = GetViewport();
    return viewport ? viewport->GetCanvasTransform() : Transform2D();
}

Vector2 CanvasItem::GetGlobalMousePosition() const {
    Viewport* viewport = GetViewport();
    if (!viewport) return {};
    // Goes backwards from viewport pixels to the canvas. If the canvas transform shifts everything
    // by (-200, 0), a mouse at x = 50 in the viewport is at x = 250 on the canvas.
    return GetCanvasTransform().AffineInverse().Xform(viewport->GetMousePosition());
}

Vector2 CanvasItem::GetLocalMousePosition() const { return GetGlobalTransform().AffineInverse().Xform(GetGlobalMousePosition()); }

Rect2 CanvasItem::GetViewportRect() const {
    Viewport* viewport = GetViewport();
    return viewport ? viewport->GetVisibleRect() : Rect2();
}

// ---- redraw ----

void CanvasItem::QueueRedraw() {
    // A request made outside the tree is dropped, which is why entering the tree queues one. The
    // flag keeps an item to one queue entry however often it asks.
    if (!IsInsideTree() || _redrawPending) return;
    _redrawPending = true;
    gPendingRedraws.push_back({this, GetInstanceId()});
}

void CanvasItem::OnEnterTreeInternal() { QueueRedraw(); }
void CanvasItem::OnExitTreeInternal() {
    // The changed list must hold only items in the tree. A waiting redraw entry can stay in the
    // queue, because it is checked by id and Redraw tests for the tree again.
    if (_drawChanged) {
        std::erase(gChangedItems, this);
        _drawChanged = false;
    }
    // Zero belongs to no walk, so state derived before the item left can't pass for current.
    _drawState.Walk = 0;
}

void CanvasItem::RunPendingRedrawsInternal() {
    for (int pass = 0; pass < MaxRedrawPasses && !gPendingRedraws.empty(); ++pass) {
        // Swapping first means that requests made while drawing land in the other list and run in
        // the next pass, and the list being looped over doesn't grow. An item that queues another
        // from its drawing gets it redrawn in the same call, until the passes run out.
        gRedrawBatch.swap(gPendingRedraws);
        gPendingRedraws.clear();
        for (const PendingRedraw& p : gRedrawBatch)
            if (ObjectDB::IsLive(p.Id)) p.Item->Redraw();
        gRedrawBatch.clear();
    }
}

void CanvasItem::Redraw() {
    if (!IsInsideTree()) {
        // Without this, an item that left the tree while queued would keep the flag, and its later
        // requests would be ignored.
        _redrawPending = false;
        return;
    }
    // Read before recording starts, to be compared with the result at the end.
    const bool hadCommands = !_commands.empty();
    // The old commands are written over in place, so their lists and texts keep their storage.
    _recorded = 0;
    // Moves even when the item turns out to be hidden, since its old commands are dropped in that
    // case too.
    ++_commandsVersion;
    DrawStateChangedInternal();
    if (IsVisibleInTree()) {
        // The flag stays set while drawing, so a QueueRedraw from inside _Draw is ignored.
        WeakRef<CanvasItem> self(this);
        _drawing = true;
        _drawTransform = Transform2D();
        DrawInternal();
        // The class's own drawing has already been recorded, so these steps add on top of it: the
        // notification, then the Draw event, then _Draw. Each may free the item, so each is
        // preceded by a test.
        GuardCallback("_Draw", this, [&] {
            if (self) _Notification(NotificationDraw);
            if (self) Draw.Emit();
            if (self) _Draw();
        });
        // The item is gone here, so no member may be touched, not even to reset the flags.
        if (!self) return;
        _drawing = false;
    }
    // Cuts off what this pass didn't write over. If the last pass left five commands and this one
    // recorded three, slots 3 and 4 go. A hidden item recorded none, so its whole list is emptied.
    _commands.erase(_commands.begin() + ptrdiff_t(_recorded), _commands.end());
    // An item with nothing to draw has no entry in the list.
    if (hadCommands != !_commands.empty()) {
        CanvasStructureChangedInternal();
        DrawnSubtreeChangedInternal();
    }
    _redrawPending = false;
}

// ---- recording ----

bool CanvasItem::CanRecord(const char* call) {
    if (_drawing) return true;
    // Shared by all items, so one message appears per run, naming the first refused call. Later
    // ones are ignored silently.
    static bool reported = false;
    if (!reported) {
        reported = true;
        GD::PushError(std::string("[canvas] ") + call + " called outside the item's drawing (_Draw or the draw event); ignored");
    }
    return false;
}

CanvasCommand& CanvasItem::Record(CanvasCommandType type) {
    // Writes over the slots of the previous pass first and appends once they are used up. The
    // reference stays valid only until the next Record, which may move the vector's storage. Until
    // the pass ends, entries from _recorded onwards are still the old drawing.
    CanvasCommand& c = _recorded < _commands.size() ? Recycled(_commands[_recorded]) : _commands.emplace_back();
    ++_recorded;
    c.Type = type;
    // The transform is copied into the command, so a later DrawSetTransform doesn't affect what is
    // already recorded.
    c.Transform = _drawTransform;
    return c;
}

void CanvasItem::DrawRect(Rect2 rect, Color color, bool filled, float width, bool antialiased) {
    if (!CanRecord("DrawRect")) return;
    CanvasCommand& c = Record(CanvasCommandType::Rect);
    c.Rect = rect;
    c.Colors = {color};
    c.Filled = filled;
    c.Width = width;
    c.Antialiased = antialiased;
}

void CanvasItem::DrawLine(Vector2 from, Vector2 to, Color color, float width, bool antialiased) {
    if (!CanRecord("DrawLine")) return;
    CanvasCommand& c = Record(CanvasCommandType::Line);
    c.Points = {from, to};
    c.Colors = {color};
    c.Width = width;
    c.Antialiased = antialiased;
}

void CanvasItem::DrawPolyline(const std::vector<Vector2>& points, Color color, float width, bool antialiased) {
    // Fewer than two points make no segment, so nothing is recorded and no error is given.
    if (!CanRecord("DrawPolyline") || points.size() < 2) return;
    CanvasCommand& c = Record(CanvasCommandType::Polyline);
    c.Points = points;
    c.Colors = {color};
    c.Width = width;
    c.Antialiased = antialiased;
}

void CanvasItem::DrawCircle(Vector2 center, float radius, Color color) {
    if (!CanRecord("DrawCircle")) return;
    CanvasCommand& c = Record(CanvasCommandType::Circle);
    c.Points = {center};
    c.Radius = radius;
    c.Colors = {color};
}

void CanvasItem::DrawArc(Vector2 center, float radius, float startAngle, float endAngle, int pointCount, Color color, float width,
                         bool antialiased) {
    if (!CanRecord("DrawArc") || pointCount < 2) return;
    // A sweep beyond a full turn would overlap itself.
    float sweep = Mathf::Clamp(endAngle - startAngle, -Mathf::Tau, Mathf::Tau);
    std::vector<Vector2> points(static_cast<size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        // Dividing by pointCount - 1 puts the first point on the start angle and the last on the
        // end of the sweep; the check for two points above keeps the divisor from being zero. Five
        // points from 0 to pi give 0, pi/4, pi/2, 3pi/4 and pi. An end angle three turns past the
        // start is cut to one turn.
        float theta = float(i) / float(pointCount - 1) * sweep + startAngle;
        points[size_t(i)] = center + Vector2{std::cos(theta), std::sin(theta)} * radius;
    }
    DrawPolyline(points, color, width, antialiased);
}

void CanvasItem::DrawColoredPolygon(const std::vector<Vector2>& points, Color color, const std::vector<Vector2>& uvs,
                                    const Ref<Texture2D>& texture) {
    DrawPolygon(points, {color}, uvs, texture);
}

void CanvasItem::DrawPolygon(const std::vector<Vector2>& points, const std::vector<Color>& colors, const std::vector<Vector2>& uvs,
                             const Ref<Texture2D>& texture) {
    if (!CanRecord("DrawPolygon") || points.size() < 3) return;
    // The lists run in parallel with the points: for six points, colours may number one or six,
    // and UVs none or six.
    if (colors.empty() || (colors.size() != 1 && colors.size() != points.size()) || (!uvs.empty() && uvs.size() != points.size())) {
        GD::PushError("[canvas] DrawPolygon needs one colour or one per point, and one UV per point when given");
        return;
    }
    // Triangulated before Record is called, so a polygon that fails leaves no half-filled command
    // behind.
    std::vector<int> indices = Geometry2D::TriangulatePolygon(points);
    if (indices.empty()) {
        GD::PushError("[canvas] polygon of " + std::to_string(points.size()) + " points cannot be triangulated; not drawn");
        return;
    }
    CanvasCommand& c = Record(CanvasCommandType::Polygon);
    c.Points = points;
    c.Colors = colors;
    c.Uvs = uvs;
    c.Indices = std::move(indices);
    c.Texture = texture;
}

void CanvasItem::DrawConvexPolygon(const std::vector<Vector2>& points, const std::vector<Color>& colors) {
    if (!CanRecord("DrawConvexPolygon") || points.size() < 3) return;
    if (colors.empty() || (colors.size() != 1 && colors.size() != points.size())) {
        GD::PushError("[canvas] DrawConvexPolygon needs one colour or one per point");
        return;
    }
    CanvasCommand& c = Record(CanvasCommandType::Polygon);
    c.Points = points;
    c.Colors = colors;
    // A fan over n points has n - 2 triangles. Five points give 0 1 2, 0 2 3 and 0 3 4, which is
    // the nine indices reserved here.
    c.Indices.reserve((points.size() - 2) * 3);
    for (int i = 1; i + 1 < int(points.size()); ++i) {
        c.Indices.push_back(0);
        c.Indices.push_back(i);
        c.Indices.push_back(i + 1);
    }
}

void CanvasItem::DrawTexture(const Ref<Texture2D>& texture, Vector2 position, Color modulate) {
    // Tested here as well as in DrawTextureRect, because the size is read from the texture first.
    if (!texture) return;
    DrawTextureRect(texture, Rect2(position, texture->GetSize()), false, modulate);
}

void CanvasItem::DrawTextureRect(const Ref<Texture2D>& texture, Rect2 rect, bool tile, Color modulate, bool transpose) {
    if (!CanRecord("DrawTextureRect") || !texture) return;
    CanvasCommand& c = Record(CanvasCommandType::TextureRect);
    c.Texture = texture;
    c.Rect = rect;
    c.Colors = {modulate};
    c.Tile = tile;
    c.Transpose = transpose;
}

void CanvasItem::DrawTextureRectRegion(const Ref<Texture2D>& texture, Rect2 rect, Rect2 srcRect, Color modulate, bool transpose,
                                       bool clipUv) {
    if (!CanRecord("DrawTextureRectRegion") || !texture) return;
    CanvasCommand& c = Record(CanvasCommandType::TextureRectRegion);
    c.Texture = texture;
    c.Rect = rect;
    c.SrcRect = srcRect;
    c.Colors = {modulate};
    c.Transpose = transpose;
    c.ClipUv = clipUv;
}

void CanvasItem::DrawStyleBox(const Ref<StyleBox>& styleBox, Rect2 rect) {
    if (!CanRecord("DrawStyleBox") || !styleBox) return;
    // No command is recorded here. The style box receives the item while it is drawing, so Draw
    // calls it makes on the item are accepted and take the current draw transform.
    styleBox->Draw(this, rect);
}

void CanvasItem::DrawString(const Ref<Font>& font, Vector2 position, const std::string& text, HorizontalAlignment alignment, float width,
                            int fontSize, Color modulate, uint32_t justificationFlags, TextServer::Direction direction,
                            TextServer::Orientation orientation) {
    if (!CanRecord("DrawString") || !font || text.empty()) return;
    CanvasCommand& c = Record(CanvasCommandType::String);
    c.Font = font;
    // The baseline start travels as the only entry in Points, and the enums below are stored as
    // plain integers.
    c.Points = {position};
    c.Text = text;
    c.Alignment = int(alignment);
    c.TextWidth = width;
    c.FontSize = fontSize;
    c.Colors = {modulate};
    c.JustificationFlags = justificationFlags;
    c.Direction = int(direction);
    c.Orientation = int(orientation);
}

void CanvasItem::DrawStringOutline(const Ref<Font>& font, Vector2 position, const std::string& text, HorizontalAlignment alignment,
                                   float width, int fontSize, int size, Color modulate, uint32_t justificationFlags,
                                   TextServer::Direction direction, TextServer::Orientation orientation) {
    if (!CanRecord("DrawStringOutline") || !font || text.empty()) return;
    CanvasCommand& c = Record(CanvasCommandType::StringOutline);
    c.Font = font;
    c.Points = {position};
    c.Text = text;
    c.Alignment = int(alignment);
    c.TextWidth = width;
    c.FontSize = fontSize;
    c.OutlineSize = size;
    c.Colors = {modulate};
    c.JustificationFlags = justificationFlags;
    c.Direction = int(direction);
    c.Orientation = int(orientation);
}

namespace {
// The first UTF-8 code point of `text` (its bytes).
std::string FirstCodePoint(const std::string& text) {
    size_t end = 0;
    // DecodeAt moves `end` past the first code point, so it becomes that code point's length in
    // bytes. For "éa", with é stored as two bytes, the first two bytes are returned. Empty text
    // gives an empty string, which the callers reject.
    Str::DecodeAt(text, end);
    return text.substr(0, end);
}
} // namespace

void CanvasItem::DrawChar(const Ref<Font>& font, Vector2 position, const std::string& character, int fontSize, Color modulate) {
    std::string ch = FirstCodePoint(character);
    if (!CanRecord("DrawChar") || !font || ch.empty()) return;
    CanvasCommand& c = Record(CanvasCommandType::Char);
    c.Font = font;
    c.Points = {position};
    c.Text = ch;
    c.FontSize = fontSize;
    c.Colors = {modulate};
}

void CanvasItem::DrawCharOutline(const Ref<Font>& font, Vector2 position, const std::string& character, int fontSize, int size,
                                 Color modulate) {
    std::string ch = FirstCodePoint(character);
    if (!CanRecord("DrawCharOutline") || !font || ch.empty()) return;
    CanvasCommand& c = Record(CanvasCommandType::CharOutline);
    c.Font = font;
    c.Points = {position};
    c.Text = ch;
    c.FontSize = fontSize;
    c.OutlineSize = size;
    c.Colors = {modulate};
}

void CanvasItem::DrawSetTransform(Vector2 position, float rotation, Vector2 scale) {
    DrawSetTransformMatrix(Transform2D::FromParts(position, rotation, scale));
}

void CanvasItem::DrawSetTransformMatrix(const Transform2D& transform) {
    if (!CanRecord("DrawSetTransform")) return;
    // Replaces the current transform and doesn't combine with it: setting an offset of (10, 0)
    // twice still shifts by 10.
    _drawTransform = transform;
}

} // namespace engine
