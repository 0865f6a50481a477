/*
 * Handles the control's side of mouse, focus and drag interaction. Focus ownership, event
 * acceptance and drag state live in the viewport's ViewportGui, so most methods here forward to it
 * and do nothing without a viewport. Keyboard focus search gathers candidates from the viewport's
 * tree, then steps through them in order or picks the geometrically nearest on one side.
 */
#include "engine/scene/gui/Control.h"

#include <algorithm>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ViewportGui.h"

namespace engine {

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
    // The self variant only sends a notification; _hovered and the mouse events belong to the
    // other variant.
    if (self) {
        Notify(hovered ? NotificationMouseEnterSelf : NotificationMouseExitSelf);
        return;
    }
    if (_hovered == hovered) return;
    _hovered = hovered;
    // The notification may delete this control, so the event is emitted only if it survived.
    WeakRef<Control> me(this);
    Notify(hovered ? NotificationMouseEnter : NotificationMouseExit);
    if (!me) return;
    if (hovered) MouseEntered.Emit();
    else MouseExited.Emit();
}

void Control::SetFocusMode(FocusModeEnum mode) {
    _focusMode = mode;
    // HasFocus asks the viewport, so a control that owns focus gives it up as soon as its mode
    // becomes None.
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
// Walks parents before children, which makes tree order the Tab order. A hidden canvas item or
// layer cuts off its whole subtree, and controls in Click mode are left out while their children
// are still visited.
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
    // The starting control can be absent, for instance in Click mode; stepping then begins at the
    // first or last candidate.
    if (it == all.end()) return step > 0 ? all.front() : all.back();
    int i = int(it - all.begin());
    int n = int(all.size());
    // Adding n keeps the index non-negative, as % can yield a negative result: from 0 with step -1
    // and n = 5, -1 becomes 4.
    return all[size_t(((i + step) % n + n) % n)];
}
} // namespace

Control* Control::FindNextValidFocus() const { return StepFocus(this, 1); }
Control* Control::FindPrevValidFocus() const { return StepFocus(this, -1); }

namespace {
// Corners go round the outline in order, so consecutive entries form the edges that
// FindValidFocusNeighbor measures, even for rotated controls.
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
    // This is the squared length, so t is the projection as a fraction of the segment: ab = (4, 0)
    // and p - a = (3, 3) give 12 / 16 = 0.75. A zero-length segment uses point a.
    float len = ab.Dot(ab);
    float t = len > 0 ? Mathf::Clamp((p - a).Dot(ab) / len, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).Length();
}

float Cross(Vector2 a, Vector2 b) { return a.X * b.Y - a.Y * b.X; }

float SegmentDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a), d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    // Opposite strict signs on both tests mean the segments properly cross, at distance 0.
    // Touching or collinear segments fall through to the endpoint distances, which also cover
    // separate ones, as their closest approach involves an endpoint.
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
        // For Left, a control spanning x 100 to 200 has edge -100. A candidate ending at 90 has
        // nearest -90 and qualifies; one ending at 120 has -120 and is skipped. The tolerance
        // admits controls that share the edge despite rounding.
        if (nearest < edge - 1e-4f) continue;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float d = SegmentDistance(mine[i], mine[(i + 1) % 4], theirs[j], theirs[(j + 1) % 4]);
                // Strictly less, so the earlier candidate in tree order wins a tie.
                if (d < bestDist) {
                    bestDist = d;
                    best = c;
                }
            }
    }
    return best;
}

void Control::SetDragPreview(Control* preview) {
    // Without a viewport to take the preview, a parentless one is deleted here, so the caller must
    // not use it afterwards.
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
    // Counts a deleted control as accepted, so the chain of signal, _GuiInput and built-in
    // handling stops before touching a dead object. Without a viewport, only deletion stops it.
    auto accepted = [&] { return !self || (gui && gui->EventAcceptedInternal()); };
    GuardCallback("_GuiInput", this, [&] { GuiInput.Emit(event); });
    if (accepted()) return;
    GuardCallback("_GuiInput", this, [&] { _GuiInput(event); });
    if (accepted()) return;
    GuiInputInternal(event);
}

} // namespace engine
