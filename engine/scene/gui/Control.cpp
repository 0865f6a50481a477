#include "engine/scene/gui/Control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GD.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Container.h"
#include "engine/scene/gui/Theme.h"
#include "engine/scene/gui/ViewportGui.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/ThemeDB.h"

namespace engine {

Control::Control() { SetName("Control"); }

Control::~Control() { DisconnectTheme(); }

const std::vector<std::string>& Control::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"Control"};
    return chain;
}

void Control::Notify(int what) {
    WeakRef<Control> self(this);
    NotificationInternal(what);
    if (self) _Notification(what);
}

// ---------------------------------------------------------------------------------------------
// Layout

Rect2 Control::GetParentAnchorableRect() const {
    if (auto* parent = dynamic_cast<Control*>(GetParent()); parent && !TopLevel()) return {{0, 0}, parent->Size()};
    if (Viewport* vp = GetViewport()) return {{0, 0}, vp->GetVisibleRect().Size};
    return {};
}

bool Control::IsContainerChildInternal() const { return !TopLevel() && dynamic_cast<Container*>(GetParent()) != nullptr; }

void Control::SizeChangedInternal() {
    Rect2 parent = GetParentAnchorableRect();
    float edge[4];
    for (int i = 0; i < 4; ++i) {
        float area = (i & 1) ? parent.Size.Y : parent.Size.X;
        edge[i] = _offset[i] + _anchor[i] * area;
    }
    Vector2 pos{edge[0], edge[1]};
    Vector2 size{edge[2] - edge[0], edge[3] - edge[1]};
    Vector2 min = GetCombinedMinimumSize();
    // A minimum larger than the anchored rectangle grows it in the grow direction.
    if (min.X > size.X) {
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
    if (moved || resized) TransformChangedInternal();
    if (!resized) return;
    (void)moved;
    WeakRef<Control> self(this);
    if (IsInsideTree()) {
        Notify(NotificationResized);
        if (!self) return;
        Resized.Emit();
        if (!self) return;
        QueueRedraw();
    }
    // Anchored children follow the new rectangle; a container re-sorts its own.
    auto children = GetChildren();
    for (Node* c : children)
        if (auto* child = dynamic_cast<Control*>(c); child && child->GetParent() == this && !child->TopLevel())
            child->SizeChangedInternal();
}

void Control::ComputeOffsets(Rect2 rect) {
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
    float previousPos = _offset[i] + _anchor[i] * area;
    float previousOpposite = _offset[(i + 2) % 4] + _anchor[(i + 2) % 4] * area;
    _anchor[i] = anchor;
    // The begin anchor never passes the end anchor.
    if (((i == 0 || i == 1) && _anchor[i] > _anchor[(i + 2) % 4]) || ((i == 2 || i == 3) && _anchor[i] < _anchor[(i + 2) % 4])) {
        if (pushOppositeAnchor) _anchor[(i + 2) % 4] = _anchor[i];
        else _anchor[i] = _anchor[(i + 2) % 4];
    }
    if (!keepOffset) {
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
    SetAnchor(side, anchor, false, pushOppositeAnchor);
    SetOffset(side, offset);
}

namespace {
// Anchor values per preset: left, top, right, bottom.
void PresetAnchors(Control::LayoutPreset p, float out[4]) {
    using P = Control::LayoutPreset;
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
        float base = area * (frac - _anchor[i]);
        if (begin) {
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
    ComputeOffsets(rect);
    SizeChangedInternal();
}

Vector2 Control::GlobalPosition() const { return GetGlobalTransform().Origin; }

void Control::SetGlobalPosition(Vector2 position, bool keepOffsets) {
    Vector2 local = position;
    if (!TopLevel())
        if (auto* parent = dynamic_cast<CanvasItem*>(GetParent())) local = parent->GetGlobalTransform().AffineInverse().Xform(position);
    // The transform's origin moves with rotation and scale about the pivot; undo that part.
    Transform2D own = GetTransform();
    SetPosition(local - (own.Origin - _position), keepOffsets);
}

Rect2 Control::GetGlobalRect() const {
    Transform2D t = GetGlobalTransform();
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
    t.Origin = _position + _pivot - t.BasisXform(_pivot);
    return t;
}

bool Control::GetGlobalTransformInternal(Transform2D& out) const {
    out = GetGlobalTransform();
    return true;
}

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
    if (_minUpdateQueued || !IsInsideTree()) return;
    _minUpdateQueued = true;
    CallDeferred([this] { MinimumSizeUpdateDeferred(); });
}

void Control::MinimumSizeUpdateDeferred() {
    _minUpdateQueued = false;
    Vector2 min = GetCombinedMinimumSize();
    if (min == _lastMinSize) return;
    _lastMinSize = min;
    WeakRef<Control> self(this);
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->ChildLayoutChangedInternal(this);
    else SizeChangedInternal();
    if (self) MinimumSizeChanged.Emit();
}

void Control::SetSizeFlagsHorizontal(int flags) {
    if (_sizeFlagsH == flags) return;
    _sizeFlagsH = flags;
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
    if (!_clipContents) return false;
    localRect = {{0, 0}, _size};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tree

void Control::OnEnterTreeInternal() {
    CanvasItem::OnEnterTreeInternal();
    _minCacheValid = false;
    SizeChangedInternal();
    _lastMinSize = GetCombinedMinimumSize();
    Notify(NotificationThemeChanged);
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->ChildLayoutChangedInternal(this);
}

void Control::OnExitTreeInternal() {
    if (Viewport* vp = GetViewport()) vp->GuiInternal().ControlLeavingInternal(this);
    CanvasItem::OnExitTreeInternal();
}

void Control::OnParentChangedInternal() {
    CanvasItem::OnParentChangedInternal();
    _minCacheValid = false;
}

void Control::OnVisibilityChangedInternal(bool visibleInTree) {
    CanvasItem::OnVisibilityChangedInternal(visibleInTree);
    if (!visibleInTree)
        if (Viewport* vp = GetViewport()) vp->GuiInternal().ControlHiddenInternal(this);
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->ChildLayoutChangedInternal(this);
    if (visibleInTree) SizeChangedInternal();
}

// ---------------------------------------------------------------------------------------------
// Mouse, focus, drag

void Control::SetMouseFilter(MouseFilterEnum filter) {
    if (_mouseFilter == filter) return;
    _mouseFilter = filter;
    if (filter == MouseFilterEnum::Ignore)
        if (Viewport* vp = GetViewport()) vp->GuiInternal().ControlHiddenInternal(this, false);
}

void Control::SetMouseDefaultCursorShape(CursorShape shape) {
    if (_cursorShape == shape) return;
    _cursorShape = shape;
    if (Viewport* vp = GetViewport()) vp->GuiInternal().RefreshCursorInternal();
}

void Control::AcceptEvent() {
    if (Viewport* vp = GetViewport()) vp->GuiInternal().AcceptEventInternal();
}

bool Control::_HasPoint(Vector2 point) const { return Rect2({0, 0}, _size).HasPoint(point); }

void Control::SetHoveredInternal(bool hovered, bool self) {
    if (self) {
        Notify(hovered ? NotificationMouseEnterSelf : NotificationMouseExitSelf);
        return;
    }
    if (_hovered == hovered) return;
    _hovered = hovered;
    WeakRef<Control> me(this);
    Notify(hovered ? NotificationMouseEnter : NotificationMouseExit);
    if (!me) return;
    if (hovered) MouseEntered.Emit();
    else MouseExited.Emit();
}

void Control::SetFocusMode(FocusModeEnum mode) {
    _focusMode = mode;
    if (mode == FocusModeEnum::None && HasFocus()) ReleaseFocus();
}

void Control::GrabFocus() {
    if (_focusMode == FocusModeEnum::None || !IsInsideTree() || !IsVisibleInTree()) return;
    if (Viewport* vp = GetViewport()) vp->GuiInternal().SetFocusInternal(this);
}

void Control::ReleaseFocus() {
    if (!HasFocus()) return;
    if (Viewport* vp = GetViewport()) vp->GuiInternal().SetFocusInternal(nullptr);
}

bool Control::HasFocus() const {
    Viewport* vp = GetViewport();
    return vp && vp->GuiInternal().FocusOwner() == this;
}

void Control::FocusChangedInternal(bool focused) {
    WeakRef<Control> self(this);
    Notify(focused ? NotificationFocusEnter : NotificationFocusExit);
    if (!self) return;
    QueueRedraw();
    if (focused) FocusEntered.Emit();
    else FocusExited.Emit();
}

namespace {
void CollectFocusable(Node* node, std::vector<Control*>& out) {
    if (auto* item = dynamic_cast<CanvasItem*>(node); item && !item->Visible()) return;
    if (auto* layer = dynamic_cast<CanvasLayer*>(node); layer && !layer->Visible()) return;
    if (auto* c = dynamic_cast<Control*>(node); c && c->FocusMode() == Control::FocusModeEnum::All) out.push_back(c);
    for (Node* child : node->GetChildren()) CollectFocusable(child, out);
}

Control* StepFocus(const Control* from, int step) {
    Viewport* vp = from->GetViewport();
    if (!vp) return nullptr;
    std::vector<Control*> all;
    CollectFocusable(vp, all);
    if (all.empty()) return nullptr;
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return step > 0 ? all.front() : all.back();
    int i = int(it - all.begin());
    int n = int(all.size());
    return all[size_t(((i + step) % n + n) % n)];
}
} // namespace

Control* Control::FindNextValidFocus() const { return StepFocus(this, 1); }
Control* Control::FindPrevValidFocus() const { return StepFocus(this, -1); }

namespace {
void Corners(const Control* c, Vector2 out[4]) {
    Transform2D x = c->GetGlobalTransformWithCanvas();
    Vector2 s = c->Size();
    out[0] = x.Xform({0, 0});
    out[1] = x.Xform({s.X, 0});
    out[2] = x.Xform(s);
    out[3] = x.Xform({0, s.Y});
}

float PointSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len = ab.Dot(ab);
    float t = len > 0 ? Mathf::Clamp((p - a).Dot(ab) / len, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).Length();
}

float Cross(Vector2 a, Vector2 b) { return a.X * b.Y - a.Y * b.X; }

float SegmentDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a), d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min(std::min(PointSegment(a, c, d), PointSegment(b, c, d)), std::min(PointSegment(c, a, b), PointSegment(d, a, b)));
}
} // namespace

Control* Control::FindValidFocusNeighbor(Side side) const {
    Viewport* vp = GetViewport();
    if (!vp) return nullptr;
    static const Vector2 dirs[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    Vector2 dir = dirs[int(side)];
    Vector2 mine[4];
    Corners(this, mine);
    // The far edge of this control along the direction; a candidate must lie entirely beyond it.
    float edge = -1e30f;
    for (Vector2 p : mine) edge = std::max(edge, dir.Dot(p));
    std::vector<Control*> all;
    CollectFocusable(vp, all);
    Control* best = nullptr;
    float bestDist = 1e30f;
    for (Control* c : all) {
        if (c == this) continue;
        Vector2 theirs[4];
        Corners(c, theirs);
        float nearest = 1e30f;
        for (Vector2 p : theirs) nearest = std::min(nearest, dir.Dot(p));
        if (nearest < edge - 1e-4f) continue;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float d = SegmentDistance(mine[i], mine[(i + 1) % 4], theirs[j], theirs[(j + 1) % 4]);
                if (d < bestDist) {
                    bestDist = d;
                    best = c;
                }
            }
    }
    return best;
}

void Control::SetDragPreview(Control* preview) {
    if (Viewport* vp = GetViewport()) vp->GuiInternal().SetDragPreviewInternal(preview);
    else if (preview && !preview->GetParent()) delete preview;
}

void Control::ForceDrag(const Variant& data, Control* preview) {
    if (Viewport* vp = GetViewport()) vp->GuiInternal().ForceDragInternal(this, data, preview);
}

bool Control::IsDragSuccessful() const {
    Viewport* vp = GetViewport();
    return vp && vp->GuiInternal().DragSuccessful();
}

void Control::CallGuiInputInternal(const Ref<InputEvent>& event) {
    WeakRef<Control> self(this);
    ViewportGui* gui = GetViewport() ? &GetViewport()->GuiInternal() : nullptr;
    auto accepted = [&] { return !self || (gui && gui->EventAcceptedInternal()); };
    GuiInput.Emit(event);
    if (accepted()) return;
    _GuiInput(event);
    if (accepted()) return;
    GuiInputInternal(event);
}

// ---------------------------------------------------------------------------------------------
// Theme

void Control::ConnectTheme() {
    if (!_theme) return;
    WeakRef<Control> self(this);
    _themeConnection = _theme->Changed.Connect(
        [self] {
            if (Control* c = self.Get()) c->PropagateThemeChangedInternal();
        },
        this);
}

void Control::DisconnectTheme() {
    if (_theme && _themeConnection) _theme->Changed.Disconnect(_themeConnection);
    _themeConnection = 0;
}

void Control::SetTheme(const Ref<engine::Theme>& theme) {
    if (_theme == theme) return;
    DisconnectTheme();
    _theme = theme;
    ConnectTheme();
    PropagateThemeChangedInternal();
}

void Control::SetThemeTypeVariation(const std::string& variation) {
    if (_themeTypeVariation == variation) return;
    _themeTypeVariation = variation;
    PropagateThemeChangedInternal();
}

void Control::PropagateThemeChangedInternal() {
    WeakRef<Control> self(this);
    _minCacheValid = false;
    if (IsInsideTree()) {
        Notify(NotificationThemeChanged);
        if (!self) return;
        ThemeChanged.Emit();
        if (!self) return;
        QueueRedraw();
        UpdateMinimumSize();
    }
    auto children = GetChildren();
    for (Node* c : children)
        if (auto* child = dynamic_cast<Control*>(c); child && child->GetParent() == this) child->PropagateThemeChangedInternal();
}

#define MORVEK_OVERRIDE(Kind, Map, Type)                                                                               \
    void Control::AddTheme##Kind##Override(const std::string& name, Type value) {                                      \
        Map[name] = value;                                                                                             \
        PropagateThemeChangedInternal();                                                                               \
    }                                                                                                                  \
    void Control::RemoveTheme##Kind##Override(const std::string& name) {                                               \
        if (Map.erase(name)) PropagateThemeChangedInternal();                                                          \
    }
MORVEK_OVERRIDE(Color, _colorOverrides, Color)
MORVEK_OVERRIDE(Constant, _constantOverrides, int)
MORVEK_OVERRIDE(Font, _fontOverrides, const Ref<Font>&)
MORVEK_OVERRIDE(FontSize, _fontSizeOverrides, int)
MORVEK_OVERRIDE(Stylebox, _styleOverrides, const Ref<StyleBox>&)
MORVEK_OVERRIDE(Icon, _iconOverrides, const Ref<Texture2D>&)
#undef MORVEK_OVERRIDE

namespace {
// The themes a lookup visits: each control up the chain that has one, then the engine's.
template <typename Fn> bool ForEachTheme(const Control* from, Fn&& fn) {
    for (const Node* n = from; n; n = n->GetParent()) {
        auto* c = dynamic_cast<const Control*>(n);
        if (!c) break;
        if (c->Theme() && fn(*c->Theme())) return true;
        if (c->TopLevel()) {
            // A top-level control still inherits its parent's theme.
        }
    }
    return fn(*Theme::GetDefault());
}
} // namespace

void Control::BuildThemeTypes(const std::string& themeType, std::vector<std::string>& out) const {
    out.clear();
    const auto& chain = ThemeTypeChainInternal();
    bool own = themeType.empty() || themeType == _themeTypeVariation || themeType == chain.front();
    std::string variation = own ? _themeTypeVariation : themeType;
    // A variation, then the base types it names in any theme of the chain.
    for (int guard = 0; !variation.empty() && guard < 16; ++guard) {
        if (std::find(out.begin(), out.end(), variation) != out.end()) break;
        out.push_back(variation);
        std::string base;
        ForEachTheme(this, [&](const engine::Theme& t) {
            base = t.GetTypeVariationBase(variation);
            return !base.empty();
        });
        variation = base;
    }
    if (own)
        for (const std::string& t : chain)
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
}

#define MORVEK_LOOKUP(Kind, Map, Ret, Fallback, Post)                                                                        \
    Ret Control::GetTheme##Kind(const std::string& name, const std::string& themeType) const {                         \
        if (themeType.empty()) {                                                                                       \
            auto it = Map.find(name);                                                                                  \
            if (it != Map.end()) return it->second;                                                                    \
        }                                                                                                              \
        std::vector<std::string> types;                                                                                \
        BuildThemeTypes(themeType, types);                                                                             \
        Ret result = Fallback;                                                                                         \
        ForEachTheme(this, [&](const engine::Theme& t) {                                                               \
            for (const std::string& type : types)                                                                      \
                if (t.Has##Kind(name, type)) {                                                                         \
                    result = t.Get##Kind(name, type);                                                                  \
                    return true;                                                                                       \
                }                                                                                                      \
            return false;                                                                                              \
        });                                                                                                            \
        return Post;                                                                                                   \
    }                                                                                                                  \
    bool Control::HasTheme##Kind(const std::string& name, const std::string& themeType) const {                        \
        if (themeType.empty() && Map.count(name)) return true;                                                         \
        std::vector<std::string> types;                                                                                \
        BuildThemeTypes(themeType, types);                                                                             \
        return ForEachTheme(this, [&](const engine::Theme& t) {                                                        \
            for (const std::string& type : types)                                                                      \
                if (t.Has##Kind(name, type)) return true;                                                              \
            return false;                                                                                              \
        });                                                                                                            \
    }
MORVEK_LOOKUP(Color, _colorOverrides, Color, Color(0, 0, 0, 1), result)
MORVEK_LOOKUP(Constant, _constantOverrides, int, 0, result)
MORVEK_LOOKUP(Stylebox, _styleOverrides, Ref<StyleBox>, nullptr, result)
MORVEK_LOOKUP(Icon, _iconOverrides, Ref<Texture2D>, nullptr, result)
// Fonts and sizes no theme item gives come from the nearest default font and size.
MORVEK_LOOKUP(Font, _fontOverrides, Ref<Font>, nullptr, result ? result : GetThemeDefaultFont())
MORVEK_LOOKUP(FontSize, _fontSizeOverrides, int, -1, result > 0 ? result : GetThemeDefaultFontSize())
#undef MORVEK_LOOKUP

Ref<Font> Control::GetThemeDefaultFont() const {
    Ref<Font> font;
    ForEachTheme(this, [&](const engine::Theme& t) {
        font = t.DefaultFont();
        return font != nullptr;
    });
    return font ? font : ThemeDB::FallbackFont();
}

int Control::GetThemeDefaultFontSize() const {
    int size = -1;
    ForEachTheme(this, [&](const engine::Theme& t) {
        size = t.DefaultFontSize();
        return size > 0;
    });
    return size > 0 ? size : ThemeDB::FallbackFontSize();
}

} // namespace engine

namespace engine {

std::function<void()> Control::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "resized") return HookSignal(Resized, fn, owner);
    if (signal == "minimum_size_changed") return HookSignal(MinimumSizeChanged, fn, owner);
    if (signal == "size_flags_changed") return HookSignal(SizeFlagsChanged, fn, owner);
    if (signal == "mouse_entered") return HookSignal(MouseEntered, fn, owner);
    if (signal == "mouse_exited") return HookSignal(MouseExited, fn, owner);
    if (signal == "focus_entered") return HookSignal(FocusEntered, fn, owner);
    if (signal == "focus_exited") return HookSignal(FocusExited, fn, owner);
    if (signal == "theme_changed") return HookSignal(ThemeChanged, fn, owner);
    if (signal == "visibility_changed") return HookSignal(VisibilityChanged, fn, owner);
    if (signal == "hidden") return HookSignal(Hidden, fn, owner);
    if (signal == "draw") return HookSignal(Draw, fn, owner);
    if (signal == "tree_entered") return HookSignal(TreeEntered, fn, owner);
    if (signal == "tree_exiting") return HookSignal(TreeExiting, fn, owner);
    if (signal == "ready") return HookSignal(Ready, fn, owner);
    if (signal == "gui_input") {
        int id = GuiInput.Connect([fn](const Ref<InputEvent>& e) { fn(SignalArgs{{}, e}); }, owner);
        return [this, id] { GuiInput.Disconnect(id); };
    }
    return {};
}

bool Control::Connect(const std::string& signal, const Callable& callable) {
    if (!callable.IsValid()) {
        GD::PushError("[gui] cannot connect \"" + signal + "\" to an invalid callable");
        return false;
    }
    // Connections whose callable's object is gone are dropped first.
    for (auto it = _connections.begin(); it != _connections.end();) {
        if (it->Target.IsValid()) {
            ++it;
            continue;
        }
        auto undo = std::move(it->Undo);
        it = _connections.erase(it);
        undo();
    }
    if (IsConnected(signal, callable)) {
        GD::PushError("[gui] \"" + signal + "\" is already connected to that callable");
        return false;
    }
    Callable target = callable;
    const Object* owner = callable.GetObjectId() ? ObjectDB::Get(callable.GetObjectId()) : nullptr;
    auto undo = ConnectSignalInternal(signal, [target](const SignalArgs& args) { target.Call(args); }, owner);
    if (!undo) {
        GD::PushError("[gui] " + Name() + ": no signal \"" + signal + "\" on this control");
        return false;
    }
    _connections.push_back({signal, callable, std::move(undo)});
    return true;
}

void Control::Disconnect(const std::string& signal, const Callable& callable) {
    for (auto it = _connections.begin(); it != _connections.end(); ++it)
        if (it->Signal == signal && it->Target == callable) {
            auto undo = std::move(it->Undo);
            _connections.erase(it);
            undo();
            return;
        }
}

bool Control::IsConnected(const std::string& signal, const Callable& callable) const {
    for (const Connection& c : _connections)
        if (c.Signal == signal && c.Target == callable) return c.Target.IsValid();
    return false;
}

} // namespace engine
