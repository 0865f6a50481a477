/*
 * Turns four offsets and four anchors into a control's rectangle, each edge being its offset plus
 * its anchor times the parent's extent. The setters change those numbers and run
 * SizeChangedInternal, which enforces the minimum size and passes the result to SetSizeAndPosition
 * to be stored, announced and handed down to the children. Minimum sizes are cached, and a change
 * to one is dealt with in a deferred call.
 */
#include "engine/scene/gui/Control.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Container.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Layout

Rect2 Control::GetParentAnchorableRect() const {
    // A top-level control is anchored to the viewport instead. With neither, the rectangle is
    // empty and each edge equals its bare offset.
    if (auto* parent = FromNodeInternal(GetParent()); parent && !TopLevel()) return {{0, 0}, parent->Size()};
    if (Viewport* vp = GetViewport()) return {{0, 0}, vp->GetVisibleRect().Size};
    return {};
}

bool Control::IsContainerChildInternal() const {
    return !TopLevel() && GetParent() && GetParent()->GuiKindInternal() == GuiKindEnum::Container;
}

void Control::SizeChangedInternal() {
    Rect2 parent = GetParentAnchorableRect();
    float edge[4];
    for (int i = 0; i < 4; ++i) {
        // Odd indices are the vertical edges. With a parent 400 wide, anchor 0.5 and offset -50
        // put the left edge at -50 + 200 = 150.
        float area = (i & 1) ? parent.Size.Y : parent.Size.X;
        edge[i] = _offset[i] + _anchor[i] * area;
    }
    Vector2 pos{edge[0], edge[1]};
    Vector2 size{edge[2] - edge[0], edge[3] - edge[1]};
    Vector2 min = GetCombinedMinimumSize();
    // A minimum larger than the anchored rectangle grows it in the grow direction.
    if (min.X > size.X) {
        // Growing towards the beginning keeps the end edge still: x 200, width 60 and minimum 100
        // give x 160, with the end still at 260. Growing both ways gives 180.
        if (_growH == GrowDirection::Begin) pos.X += size.X - min.X;
        else if (_growH == GrowDirection::Both) pos.X += 0.5f * (size.X - min.X);
        size.X = min.X;
    }
    if (min.Y > size.Y) {
        if (_growV == GrowDirection::Begin) pos.Y += size.Y - min.Y;
        else if (_growV == GrowDirection::Both) pos.Y += 0.5f * (size.Y - min.Y);
        size.Y = min.Y;
    }
    SetSizeAndPosition(pos, size);
}

void Control::SetSizeAndPosition(Vector2 position, Vector2 size) {
    bool moved = !(position == _position);
    bool resized = !(size == _size);
    _position = position;
    _size = size;
    // A move alone stops after this, as the children's rectangles depend on this one's size but
    // not its position.
    if (moved || resized) TransformChangedInternal();
    if (!resized) return;
    // A handler may free this control, so both callbacks are followed by a check before a member
    // is touched.
    AliveInternal self(this);
    if (IsInsideTree()) {
        Notify(NotificationResized);
        if (!self) return;
        Resized.Emit();
        if (!self) return;
        QueueRedraw();
    }
    // Anchored children follow the new rectangle; a container re-sorts its own.
    auto children = GetChildren();
    // Top-level children measure against the viewport, so they are left out.
    for (Node* c : children)
        if (auto* child = FromNodeInternal(c); child && child->GetParent() == this && !child->TopLevel())
            child->SizeChangedInternal();
}

void Control::ComputeOffsets(Rect2 rect) {
    // The inverse of the edge formula in SizeChangedInternal: left edge 150, anchor 0.5 and parent
    // width 400 give offset -50.
    Rect2 parent = GetParentAnchorableRect();
    _offset[0] = rect.Position.X - _anchor[0] * parent.Size.X;
    _offset[1] = rect.Position.Y - _anchor[1] * parent.Size.Y;
    _offset[2] = rect.Position.X + rect.Size.X - _anchor[2] * parent.Size.X;
    _offset[3] = rect.Position.Y + rect.Size.Y - _anchor[3] * parent.Size.Y;
}

void Control::SetAnchor(Side side, float anchor, bool keepOffset, bool pushOppositeAnchor) {
    Rect2 parent = GetParentAnchorableRect();
    int i = int(side);
    float area = (i & 1) ? parent.Size.Y : parent.Size.X;
    // Both edges are measured before an anchor changes, so that they can be put back below.
    float previousPos = _offset[i] + _anchor[i] * area;
    float previousOpposite = _offset[(i + 2) % 4] + _anchor[(i + 2) % 4] * area;
    _anchor[i] = anchor;
    // The begin anchor never passes the end anchor.
    if (((i == 0 || i == 1) && _anchor[i] > _anchor[(i + 2) % 4]) || ((i == 2 || i == 3) && _anchor[i] < _anchor[(i + 2) % 4])) {
        // Setting the left anchor to 0.8 while the right is 0.5 either pushes the right to 0.8 or
        // clamps the left to 0.5.
        if (pushOppositeAnchor) _anchor[(i + 2) % 4] = _anchor[i];
        else _anchor[i] = _anchor[(i + 2) % 4];
    }
    if (!keepOffset) {
        // The edge keeps its place: at 100 in a parent 400 wide, going from anchor 0 to 0.5 turns
        // offset 100 into -100.
        _offset[i] = previousPos - _anchor[i] * area;
        if (pushOppositeAnchor) _offset[(i + 2) % 4] = previousOpposite - _anchor[(i + 2) % 4] * area;
    }
    SizeChangedInternal();
}

void Control::SetOffset(Side side, float offset) {
    if (_offset[int(side)] == offset) return;
    _offset[int(side)] = offset;
    SizeChangedInternal();
}

void Control::SetAnchorAndOffset(Side side, float anchor, float offset, bool pushOppositeAnchor) {
    // This call rewrites the offset to hold the edge still, so the wanted offset has to be set
    // after it.
    SetAnchor(side, anchor, false, pushOppositeAnchor);
    SetOffset(side, offset);
}

namespace {
// Anchor values per preset: left, top, right, bottom.
void PresetAnchors(Control::LayoutPreset p, float out[4]) {
    using P = Control::LayoutPreset;
    // Equal anchors on an axis tie both edges to one point; 0 and 1 stretch the control across the
    // parent.
    switch (p) {
    case P::TopLeft: out[0] = 0, out[1] = 0, out[2] = 0, out[3] = 0; break;
    case P::TopRight: out[0] = 1, out[1] = 0, out[2] = 1, out[3] = 0; break;
    case P::BottomLeft: out[0] = 0, out[1] = 1, out[2] = 0, out[3] = 1; break;
    case P::BottomRight: out[0] = 1, out[1] = 1, out[2] = 1, out[3] = 1; break;
    case P::CenterLeft: out[0] = 0, out[1] = 0.5f, out[2] = 0, out[3] = 0.5f; break;
    case P::CenterTop: out[0] = 0.5f, out[1] = 0, out[2] = 0.5f, out[3] = 0; break;
    case P::CenterRight: out[0] = 1, out[1] = 0.5f, out[2] = 1, out[3] = 0.5f; break;
    case P::CenterBottom: out[0] = 0.5f, out[1] = 1, out[2] = 0.5f, out[3] = 1; break;
    case P::Center: out[0] = 0.5f, out[1] = 0.5f, out[2] = 0.5f, out[3] = 0.5f; break;
    case P::LeftWide: out[0] = 0, out[1] = 0, out[2] = 0, out[3] = 1; break;
    case P::TopWide: out[0] = 0, out[1] = 0, out[2] = 1, out[3] = 0; break;
    case P::RightWide: out[0] = 1, out[1] = 0, out[2] = 1, out[3] = 1; break;
    case P::BottomWide: out[0] = 0, out[1] = 1, out[2] = 1, out[3] = 1; break;
    case P::VcenterWide: out[0] = 0.5f, out[1] = 0, out[2] = 0.5f, out[3] = 1; break;
    case P::HcenterWide: out[0] = 0, out[1] = 0.5f, out[2] = 1, out[3] = 0.5f; break;
    case P::FullRect: out[0] = 0, out[1] = 0, out[2] = 1, out[3] = 1; break;
    }
}
} // namespace

void Control::SetAnchorsPreset(LayoutPreset preset, bool keepOffsets) {
    float a[4];
    PresetAnchors(preset, a);
    // Set end anchors first where they grow, so begin anchors are never pushed.
    SetAnchor(Side::Left, a[0], keepOffsets, false);
    // Left is set twice because the old right anchor can clamp the first call: from 0,0 to 1,1,
    // left stays 0, right becomes 1, then left reaches 1.
    SetAnchor(Side::Right, a[2], keepOffsets, false);
    SetAnchor(Side::Left, a[0], keepOffsets, false);
    SetAnchor(Side::Top, a[1], keepOffsets, false);
    SetAnchor(Side::Bottom, a[3], keepOffsets, false);
    SetAnchor(Side::Top, a[1], keepOffsets, false);
}

void Control::SetOffsetsPreset(LayoutPreset preset, LayoutPresetMode mode, int margin) {
    Vector2 newSize = _size;
    Vector2 min = GetCombinedMinimumSize();
    if (mode == LayoutPresetMode::Minsize || mode == LayoutPresetMode::KeepHeight) newSize.X = min.X;
    if (mode == LayoutPresetMode::Minsize || mode == LayoutPresetMode::KeepWidth) newSize.Y = min.Y;
    Rect2 parent = GetParentAnchorableRect();
    float a[4];
    PresetAnchors(preset, a);
    float m = float(margin);
    // Where the preset puts each edge, as a fraction of the parent; the offsets are measured from
    // the control's current anchors.
    auto edge = [&](int i) {
        float area = (i & 1) ? parent.Size.Y : parent.Size.X;
        float len = (i & 1) ? newSize.Y : newSize.X;
        bool begin = i < 2;
        float frac = a[i];
        // Zero when the control already has the preset's anchor; with anchor 0 where the preset
        // has 1, a parent 400 wide adds 400.
        float base = area * (frac - _anchor[i]);
        if (begin) {
            // With width 100, margin 8 and matching anchors, TopLeft gives left 8 and right 108,
            // Center gives -50 and 50 with no margin, and TopRight gives -108 and -8.
            if (a[i] == 0) return base + m;
            if (a[i] == 0.5f) return base - len / 2;
            // Anchored at the far side: the begin edge sits a length before it, unless the
            // preset is wide on this axis (then both anchors differ).
            return a[i + 2] == a[i] ? base - len - m : base + m;
        }
        if (a[i] == 1) return a[i - 2] == a[i] ? base - m : base - m;
        if (a[i] == 0.5f) return base + len / 2;
        return a[i - 2] == a[i] ? base + len + m : base - m;
    };
    for (int i = 0; i < 4; ++i) _offset[i] = edge(i);
    // Wide presets stretch between their anchors: the far edge keeps its margin inward.
    if (a[0] != a[2]) {
        _offset[0] = parent.Size.X * (a[0] - _anchor[0]) + m;
        _offset[2] = parent.Size.X * (a[2] - _anchor[2]) - m;
    }
    if (a[1] != a[3]) {
        _offset[1] = parent.Size.Y * (a[1] - _anchor[1]) + m;
        _offset[3] = parent.Size.Y * (a[3] - _anchor[3]) - m;
    }
    SizeChangedInternal();
}

void Control::SetAnchorsAndOffsetsPreset(LayoutPreset preset, LayoutPresetMode mode, int margin) {
    // Anchors go first, so that the offsets are measured against the preset's own.
    SetAnchorsPreset(preset);
    SetOffsetsPreset(preset, mode, margin);
}

void Control::SetGrowHorizontal(GrowDirection d) {
    _growH = d;
    SizeChangedInternal();
}

void Control::SetGrowVertical(GrowDirection d) {
    _growV = d;
    SizeChangedInternal();
}

void Control::SetPosition(Vector2 position, bool) {
    ComputeOffsets({position, _size});
    SizeChangedInternal();
}

void Control::SetSize(Vector2 size, bool) {
    // A minimum that depends on the width (wrapped text) is taken at the width asked for, so
    // setting (w, 0) gives the height the content needs at w.
    Vector2 old = _size;
    _size.X = size.X;
    // The cache has to go before the trial width is measured and again afterwards, since that
    // answer belongs to a width the control does not have yet.
    _minCacheValid = false;
    Vector2 min = GetCombinedMinimumSize();
    _size = old;
    _minCacheValid = false;
    size.X = std::max(size.X, min.X);
    size.Y = std::max(size.Y, min.Y);
    ComputeOffsets({_position, size});
    SizeChangedInternal();
}

void Control::SetRect(Rect2 rect) {
    // Unlike in SetSize, a size below the minimum goes into the offsets as given; layout enlarges
    // the result, and the control shrinks back if the minimum later drops.
    ComputeOffsets(rect);
    SizeChangedInternal();
}

Vector2 Control::GlobalPosition() const { return GetGlobalTransform().Origin; }

void Control::SetGlobalPosition(Vector2 position, bool keepOffsets) {
    Vector2 local = position;
    if (!TopLevel())
        if (auto* parent = CanvasItem::FromNodeInternal(GetParent())) local = parent->GetGlobalTransform().AffineInverse().Xform(position);
    // The transform's origin moves with rotation and scale about the pivot; undo that part.
    Transform2D own = GetTransform();
    // With scale 2, no rotation and pivot (10, 0), the origin lies 10 left of the position, so the
    // position is set 10 to the right of the wanted point.
    SetPosition(local - (own.Origin - _position), keepOffsets);
}

Rect2 Control::GetGlobalRect() const {
    Transform2D t = GetGlobalTransform();
    // Rotation is not included: the size is just scaled, starting from the transformed top-left
    // corner.
    return {t.Origin, _size * t.GetScale()};
}

void Control::SetRotation(float radians) {
    if (_rotation == radians) return;
    _rotation = radians;
    QueueRedraw();
}

void Control::SetScale(Vector2 scale) {
    if (_scale == scale) return;
    _scale = scale;
    QueueRedraw();
}

void Control::SetPivotOffset(Vector2 pivot) {
    if (_pivot == pivot) return;
    _pivot = pivot;
    QueueRedraw();
}

Transform2D Control::GetTransform() const {
    // Scale and rotate about the pivot, then place at the position.
    Transform2D t = Transform2D::FromParts({}, _rotation, _scale);
    // The pivot must land on position + pivot: position 100, pivot 10 and scale 2 give origin 90,
    // and 90 + 20 = 110.
    t.Origin = _position + _pivot - t.BasisXform(_pivot);
    return t;
}

bool Control::GetGlobalTransformInternal(Transform2D& out) const {
    out = GetGlobalTransform();
    return true;
}

// Only the origin is taken over; rotation and scale in the given transform are dropped.
void Control::SetGlobalTransformInternal(const Transform2D& transform) { SetGlobalPosition(transform.Origin); }

// ---------------------------------------------------------------------------------------------
// Minimum size

void Control::SetCustomMinimumSize(Vector2 size) {
    if (_customMinSize == size) return;
    _customMinSize = size;
    UpdateMinimumSize();
}

Vector2 Control::GetMinimumSize() const { return _GetMinimumSize(); }

Vector2 Control::GetCombinedMinimumSize() const {
    // Each axis takes the larger value: content (40, 20) and custom (100, 0) give (100, 20).
    // Whatever changes the result of _GetMinimumSize must call UpdateMinimumSize, or the old
    // answer stays.
    if (!_minCacheValid) {
        Vector2 own = _GetMinimumSize();
        _minCache = {std::max(own.X, _customMinSize.X), std::max(own.Y, _customMinSize.Y)};
        _minCacheValid = true;
    }
    return _minCache;
}

void Control::UpdateMinimumSize() {
    // Stale answers up the container chain are dropped now; the parents hear about it later.
    for (Control* c = this; c; c = c->IsContainerChildInternal() ? static_cast<Control*>(c->GetParent()) : nullptr)
        c->_minCacheValid = false;
    // Several changes before the deferred call share one pass. Outside the tree only the caches
    // are dropped.
    if (_minUpdateQueued || !IsInsideTree()) return;
    _minUpdateQueued = true;
    CallDeferred([this] { MinimumSizeUpdateDeferred(); });
}

void Control::MinimumSizeUpdateDeferred() {
    // Cleared first, so that a change made by a handler during this pass can queue another.
    _minUpdateQueued = false;
    Vector2 min = GetCombinedMinimumSize();
    if (min == _lastMinSize) return;
    _lastMinSize = min;
    AliveInternal self(this);
    // A container places its own children, so it is told of the change; other controls lay
    // themselves out.
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->ChildLayoutChangedInternal(this);
    else SizeChangedInternal();
    if (self) MinimumSizeChanged.Emit();
}

void Control::SetSizeFlagsHorizontal(int flags) {
    if (_sizeFlagsH == flags) return;
    _sizeFlagsH = flags;
    // The signal comes last, so no member is read after a handler has run.
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->QueueSort();
    SizeFlagsChanged.Emit();
}

void Control::SetSizeFlagsVertical(int flags) {
    if (_sizeFlagsV == flags) return;
    _sizeFlagsV = flags;
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->QueueSort();
    SizeFlagsChanged.Emit();
}

void Control::SetSizeFlagsStretchRatio(float ratio) {
    if (_stretchRatio == ratio) return;
    _stretchRatio = ratio;
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->QueueSort();
    SizeFlagsChanged.Emit();
}

void Control::SetClipContents(bool clip) {
    if (_clipContents == clip) return;
    _clipContents = clip;
    QueueRedraw();
}

bool Control::GetClipRectInternal(Rect2& localRect) const {
    // localRect is left untouched when clipping is off.
    if (!_clipContents) return false;
    localRect = {{0, 0}, _size};
    return true;
}

} // namespace engine
