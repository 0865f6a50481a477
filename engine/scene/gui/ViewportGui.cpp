/*
 * Routes a viewport's input to its controls and keeps the state that spans events: hover, mouse
 * capture, focus, tooltip, drag and open popups. A mouse event is matched to a control by walking
 * the canvas in drawing order, then bubbles from that control through its parents until one
 * accepts or stops it; keys start at the focus owner instead. Process runs beside this to follow
 * viewport resizes and time the tooltip. Controls are remembered by object id and looked up again
 * at each use, because handlers called along the way may free them.
 */
#include "engine/scene/gui/ViewportGui.h"

#include <algorithm>
#include <tuple>

#include "engine/core/input/Input.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/scene/gui/Theme.h"

namespace engine {

namespace {
// Gives null for id 0, for an object that is gone and for one of another type, so callers test a
// single result.
template <typename T> T* Live(ObjectId id) { return id ? dynamic_cast<T*>(ObjectDB::Get(id)) : nullptr; }

// A node counts as within itself; a null ancestor contains nothing but a null node.
bool IsWithin(const Node* node, const Node* ancestor) { return node == ancestor || (ancestor && ancestor->IsAncestorOf(node)); }

Vector2 ToLocal(const Control* c, Vector2 viewportPoint) { return c->GetGlobalTransformWithCanvas().AffineInverse().Xform(viewportPoint); }

// Finds the topmost control under a point as the canvas is drawn: canvas layers in drawing order,
// then z index (relative to the parent unless told otherwise), then drawing order within equal z.
class Picker {
public:
    Picker(Vector2 point, ObjectId skipLayer) : _point(point), _skipLayer(skipLayer) {}

    // Each canvas takes the next index when its walk begins, so of two canvases on the same layer
    // the one entered later ranks higher. The index loop is needed because visiting a top-level
    // item can append to the list and invalidate iterators.
    void Canvas(Node* owner, int layer, const Transform2D& xform) {
        Ctx ctx{_canvases++, layer, xform, {}};
        for (Node* child : owner->GetChildren()) VisitNode(child, nullptr, ctx);
        // Top-level items come after the rest of their canvas; they may add more.
        for (size_t i = 0; i < ctx.TopLevel.size(); ++i) VisitItem(ctx.TopLevel[i], nullptr, ctx, true);
    }
    // Only `item` and what lies below it, placed as it is now.
    void Subtree(CanvasItem* item) {
        // VisitItem applies the item's own transform again, so it is divided out of the full
        // transform here. What remains is the parent's placement, and the product lands exactly
        // where the item is now.
        Ctx ctx{_canvases++, 0, item->GetGlobalTransformWithCanvas() * item->GetTransform().AffineInverse(), {}};
        VisitItem(item, nullptr, ctx, true);
    }
    Control* Best() const { return _best; }

private:
    // What a canvas item hands down to its direct canvas children. It is passed by pointer, and
    // null means the child starts afresh with no parent transform, z or clipping.
    struct State {
        Transform2D Global;
        int Z = 0;
        bool ClippedOut = false; // a clipping ancestor does not contain the point
    };
    struct Ctx {
        size_t Index;
        int Layer;
        Transform2D Xform;
        std::vector<CanvasItem*> TopLevel;
    };

    void VisitNode(Node* node, const State* parent, Ctx& ctx) {
        switch (node->KindInternal()) {
        case Node::KindEnum::CanvasItem: VisitItem(static_cast<CanvasItem*>(node), parent, ctx, false); return;
        case Node::KindEnum::CanvasLayer: {
            auto* layer = static_cast<CanvasLayer*>(node);
            // A hidden layer drops its whole subtree. The skipped layer is the overlay holding
            // tooltips and drag previews, which must not catch the pointer.
            if (layer->Visible() && layer->GetInstanceId() != _skipLayer) Canvas(layer, layer->Layer(), layer->GetTransform());
            return;
        }
        // A nested viewport's contents are left out of this walk.
        case Node::KindEnum::Viewport: return;
        case Node::KindEnum::Plain:
            // A plain node breaks the chain: items below it get no parent state, so transforms, z
            // and clipping restart from the canvas.
            for (Node* child : node->GetChildren()) VisitNode(child, nullptr, ctx);
            return;
        }
    }

    void VisitItem(CanvasItem* item, const State* parent, Ctx& ctx, bool asTopLevel) {
        if (!item->Visible()) return;
        // Put off until the rest of the canvas is done. The second visit passes asTopLevel, which
        // keeps the item from being queued again.
        if (item->TopLevel() && !asTopLevel) {
            ctx.TopLevel.push_back(item);
            return;
        }
        bool inherit = parent && !item->TopLevel();
        State s;
        s.Global = inherit ? parent->Global * item->GetTransform() : item->GetTransform();
        int z = item->ZIndex();
        // A relative z adds to the parent's already clamped value: a parent at 3 and a child at 2
        // give 5. The sum is clamped again, so deep nesting cannot leave the allowed range.
        if (inherit && item->ZAsRelative()) z += parent->Z;
        s.Z = Mathf::Clamp(z, CanvasItem::ZMin, CanvasItem::ZMax);
        // A clipped-out item is still walked, since canvas layers and top-level items below it do
        // not inherit the clipping and may be hit.
        s.ClippedOut = inherit && parent->ClippedOut;
        auto* control = dynamic_cast<Control*>(item);
        bool selfHit = false;
        if (control && !s.ClippedOut) {
            Vector2 local = (ctx.Xform * s.Global).AffineInverse().Xform(_point);
            // The control's own hit is settled before its clipping is looked at, because clipping
            // affects only its children. HasPointInternal decides the shape, while clipping uses
            // the plain rectangle.
            selfHit = control->MouseFilter() != Control::MouseFilterEnum::Ignore && control->HasPointInternal(local);
            // A clipping control hides its children's parts outside it from the pointer too.
            if (control->ClipContents() && !Rect2({0, 0}, control->Size()).HasPoint(local)) s.ClippedOut = true;
        }
        const auto& children = item->GetChildren();
        if (item->YSortEnabled()) {
            // The null entry stands for the item itself at y 0. Children at -10, 0 and 30 give the
            // order -10, item, 0, 30: the stable sort keeps the item ahead of a child with equal
            // y.
            std::vector<std::pair<float, Node*>> order{{0.0f, nullptr}};
            for (Node* child : children) {
                auto* ci = CanvasItem::FromNodeInternal(child);
                order.push_back({ci ? ci->GetTransform().Origin.Y : 0.0f, child});
            }
            std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
            for (auto& [y, child] : order) {
                if (!child) Record(control, selfHit, s.Z, ctx);
                else VisitNode(child, &s, ctx);
            }
            return;
        }
        // Children shown behind the parent are visited before it is recorded, so the parent wins
        // over them at equal z. The second loop skips them to avoid a second visit.
        for (Node* child : children)
            if (auto* ci = CanvasItem::FromNodeInternal(child); ci && ci->ShowBehindParent()) VisitItem(ci, &s, ctx, false);
        Record(control, selfHit, s.Z, ctx);
        for (Node* child : children) {
            auto* ci = CanvasItem::FromNodeInternal(child);
            if (ci && ci->ShowBehindParent()) continue;
            VisitNode(child, &s, ctx);
        }
    }

    void Record(Control* control, bool hit, int z, const Ctx& ctx) {
        uint64_t seq = _seq++;
        if (!hit) return;
        // Tuples compare left to right, so layer outranks canvas index, then z, then visiting
        // order. A hit at z 0 on layer 1 beats one at z 50 on layer 0.
        auto key = std::make_tuple(ctx.Layer, ctx.Index, z, seq);
        if (!_best || key > _bestKey) {
            _best = control;
            _bestKey = key;
        }
    }

    Vector2 _point;
    ObjectId _skipLayer;
    size_t _canvases = 0;
    uint64_t _seq = 0;
    Control* _best = nullptr;
    std::tuple<int, size_t, int, uint64_t> _bestKey;
};

// The controls that count as entered: the hovered one and its ancestors the mouse can reach.
std::vector<ObjectId> HoverChain(Control* over) {
    // The result runs from the deepest control outward. Ignoring controls are left out without
    // ending the walk, while a top-level control or a parent that is not a control ends it.
    std::vector<ObjectId> chain;
    for (Control* c = over; c;) {
        if (c->MouseFilter() != Control::MouseFilterEnum::Ignore) chain.push_back(c->GetInstanceId());
        if (c->TopLevel()) break;
        c = dynamic_cast<Control*>(c->GetParent());
    }
    return chain;
}

const Control::MouseFilterEnum Ignore = Control::MouseFilterEnum::Ignore;
} // namespace

Control* ViewportGui::Hovered() const { return Live<Control>(_hovered); }
Control* ViewportGui::FocusOwner() const { return Live<Control>(_focus); }
Control* ViewportGui::TooltipInternal() const { return Live<Control>(_tooltipPanel); }

Control* ViewportGui::PickControl(Vector2 point) const {
    // Open popups lie above everything else, the newest first.
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it) {
        auto* popup = Live<Control>(*it);
        // The popup's rectangle is only a first filter. If nothing inside takes the point, the
        // search goes on to older popups and finally to the whole canvas.
        if (!popup || !popup->IsVisibleInTree() || !popup->GetGlobalRect().HasPoint(point)) continue;
        Picker picker(point, _overlay);
        picker.Subtree(popup);
        if (Control* hit = picker.Best()) return hit;
    }
    Picker picker(point, _overlay);
    picker.Canvas(_viewport, 0, _viewport->GetCanvasTransform());
    return picker.Best();
}

// Offers the event to the target and then to its parents, relying on the caller to have reset
// _accepted. Mouse events skip ignoring controls and end at a Stop filter; other events take no
// notice of filters and climb until accepted.
void ViewportGui::Deliver(Control* target, const Ref<InputEvent>& event, bool isMouse, bool isWheel) {
    bool stopped = false;
    Vector2 global;
    if (auto* m = dynamic_cast<InputEventMouse*>(event.get())) global = m->GlobalPosition();
    for (Control* c = target; c;) {
        // The handler may free the control, so its survival is checked before it is touched again.
        WeakRef<Control> alive(c);
        if (!isMouse || c->MouseFilter() != Ignore) {
            Ref<InputEvent> local = event;
            if (isMouse) {
                // Each control gets its own copy with the position in its local space; the shared
                // event keeps the original for the next step.
                local = event->Clone();
                static_cast<InputEventMouse*>(local.get())->SetPosition(ToLocal(c, global));
            }
            c->CallGuiInputInternal(local);
        }
        if (_accepted || !alive) break;
        if (isMouse && c->MouseFilter() == Control::MouseFilterEnum::Stop) {
            // Remembered even when a wheel step climbs on, so the viewport's input is still marked
            // handled once a Stop control was met.
            stopped = true;
            // A wheel step nobody took still scrolls what lies around it.
            if (!isWheel) break;
        }
        if (c->TopLevel() || !c->IsInsideTree()) break;
        c = dynamic_cast<Control*>(c->GetParent());
    }
    if (_accepted || stopped) _viewport->SetInputAsHandled();
}

void ViewportGui::UpdateHover(Control* over) {
    std::vector<ObjectId> chain = over ? HoverChain(over) : std::vector<ObjectId>{};
    ObjectId newHovered = over ? over->GetInstanceId() : 0;
    // The chain is compared as well as the control, because a changed filter or parent can alter
    // who counts as entered while the hovered control stays the same.
    if (newHovered == _hovered && chain == _hoverChain) return;
    std::vector<ObjectId> old = _hoverChain;
    ObjectId oldHovered = _hovered;
    // The new state is stored before any notice goes out, so handlers that ask for the hovered
    // control get the new one. The local copies keep the loops valid if a handler changes the
    // members.
    _hovered = newHovered;
    _hoverChain = chain;
    // The second argument tells being the hovered control itself from merely being in the chain.
    // Going from a child B to its sibling C under P, B leaves and C enters, while P is in both
    // chains and hears nothing.
    if (oldHovered != newHovered)
        if (Control* c = Live<Control>(oldHovered)) c->SetHoveredInternal(false, true);
    // Leaving: deepest first. Entering: outermost first.
    for (ObjectId id : old)
        if (std::find(chain.begin(), chain.end(), id) == chain.end())
            if (Control* c = Live<Control>(id)) c->SetHoveredInternal(false, false);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (std::find(old.begin(), old.end(), *it) == old.end())
            if (Control* c = Live<Control>(*it)) c->SetHoveredInternal(true, false);
    if (oldHovered != newHovered)
        if (Control* c = Live<Control>(newHovered)) c->SetHoveredInternal(true, true);
    RefreshCursorInternal();
}

void ViewportGui::RefreshCursorInternal() {
    // The control holding the mouse decides the shape even when the pointer has moved off it; a
    // running drag overrides both.
    Control* over = Live<Control>(_mouseFocus);
    if (!over) over = Hovered();
    CursorShape shape = over ? over->GetCursorShape(ToLocal(over, _mouse)) : CursorShape::Arrow;
    if (_dragging) shape = CursorShape::Drag;
    Input::SetCurrentCursorShapeInternal(shape);
}

void ViewportGui::HandleInput(const Ref<InputEvent>& event) {
    _accepted = false;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        Vector2 pos = mb->GlobalPosition();
        _mouse = pos;
        // Relies on the wheel buttons having consecutive values.
        bool isWheel = mb->ButtonIndex() >= MouseButton::WheelUp && mb->ButtonIndex() <= MouseButton::WheelRight;
        int bit = MouseButtonToMask(mb->ButtonIndex());
        if (mb->Pressed()) {
            HideTooltip();
            _tooltipTimer = 0;
            // A press outside the newest popup closes it and goes no further.
            while (!_popups.empty()) {
                auto* popup = Live<Control>(_popups.back());
                // Popups that were freed or hidden by other means are dropped here, so the test
                // below applies to the newest one really on screen.
                if (!popup || !popup->IsVisibleInTree()) {
                    _popups.pop_back();
                    continue;
                }
                if (!popup->GetGlobalRect().HasPoint(pos)) {
                    popup->Hide();
                    // Hiding may already have removed the entry through PopupClosedInternal;
                    // erasing by id is harmless then. One press closes one popup at most.
                    std::erase(_popups, popup->GetInstanceId());
                    _viewport->SetInputAsHandled();
                    return;
                }
                break;
            }
            // While a button is held, further presses go to the control that got the first one,
            // wherever the pointer is.
            Control* target = Live<Control>(_mouseFocus);
            if (!target) target = PickControl(pos);
            if (!target) return;
            if (!isWheel) {
                // Wheel steps never capture the mouse, so scrolling cannot leave a control holding
                // it.
                _mouseFocus = target->GetInstanceId();
                _mouseFocusMask |= bit;
            }
            if (mb->ButtonIndex() == MouseButton::Left) {
                if (target->FocusMode() != Control::FocusModeEnum::None) target->GrabFocus();
                // Only notes a possible drag. It starts when the pointer has moved far enough, and
                // clearing _dragAttempt allows one try for this press.
                _dragFrom = target->GetInstanceId();
                _dragPressPos = pos;
                _dragAttempt = false;
                _dragSuccessful = false;
            }
            Deliver(target, event, true, isWheel);
            return;
        }
        // Release.
        if (mb->ButtonIndex() == MouseButton::Left && _dragging) {
            // EndDrag drops at _mouse, which was set from this event above. The release itself is
            // not delivered to a control.
            EndDrag(true);
            _mouseFocus = 0;
            _mouseFocusMask = 0;
            _viewport->SetInputAsHandled();
            UpdateHover(PickControl(pos));
            return;
        }
        if (mb->ButtonIndex() == MouseButton::Left) _dragFrom = 0;
        // Looked up before the capture is cleared, so the control that saw the press also sees the
        // release, even outside its bounds.
        Control* target = Live<Control>(_mouseFocus);
        if (!target) target = PickControl(pos);
        if (!isWheel) {
            // Capture lasts until the last held button goes up: with left and right down,
            // releasing left keeps it and releasing right ends it.
            _mouseFocusMask &= ~bit;
            if (_mouseFocusMask == 0) _mouseFocus = 0;
        }
        if (target) Deliver(target, event, true, isWheel);
        // Hover was pinned to the capturing control, so it has to catch up with what is really
        // under the pointer.
        if (_mouseFocus == 0) UpdateHover(PickControl(pos));
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        Vector2 pos = mm->GlobalPosition();
        _mouse = pos;
        // BeginDrag sets _dragAttempt, so a control that offers no data is not asked again on each
        // later motion of the same press.
        if (!_dragging && !_dragAttempt && _dragFrom && (mm->ButtonMask() & int(MouseButtonMask::Left)) &&
            (pos - _dragPressPos).Length() >= DragThreshold)
            BeginDrag(pos);
        if (_dragging) {
            if (auto* holder = Live<Control>(_dragPreview)) holder->SetPosition(pos);
            // During a drag no control holds the mouse, so hover follows the possible drop
            // targets.
            UpdateHover(PickControl(pos));
        }
        Control* capture = Live<Control>(_mouseFocus);
        Control* over = capture ? capture : PickControl(pos);
        // With a capture, the capturing control counts as hovered even when the pointer is
        // elsewhere.
        if (!_dragging) UpdateHover(over);
        // The tooltip follows the text under the pointer; a change hides it and starts again.
        if (Control* panel = Live<Control>(_tooltipPanel)) {
            Control* owner = nullptr;
            std::string text = Hovered() ? TooltipAt(Hovered(), pos, owner) : std::string();
            if (!owner || owner->GetInstanceId() != _tooltipOwner || text != _tooltipText) {
                HideTooltip();
                _tooltipTimer = 0;
            }
            (void)panel;
        } else {
            // Every motion restarts the wait, so a tooltip appears only after the pointer has
            // rested.
            _tooltipTimer = 0;
        }
        RefreshCursorInternal();
        if (over) Deliver(over, event, true, false);
        return;
    }
    if (dynamic_cast<InputEventKey*>(event.get()) || dynamic_cast<InputEventAction*>(event.get())) {
        Control* focus = FocusOwner();
        if (!focus) return;
        if (event->IsPressed()) HideTooltip();
        Deliver(focus, event, false, false);
        // Navigation is a fallback for presses that no control accepted; releases never move the
        // focus.
        if (_accepted || !event->IsPressed()) return;
        // Keyboard navigation between focusable controls.
        Control* next = nullptr;
        if (event->IsActionPressed("ui_focus_next", true, true)) next = focus->FindNextValidFocus();
        else if (event->IsActionPressed("ui_focus_prev", true, true)) next = focus->FindPrevValidFocus();
        else if (event->IsActionPressed("ui_left", true, true)) next = focus->FindValidFocusNeighbor(Side::Left);
        else if (event->IsActionPressed("ui_right", true, true)) next = focus->FindValidFocusNeighbor(Side::Right);
        else if (event->IsActionPressed("ui_up", true, true)) next = focus->FindValidFocusNeighbor(Side::Top);
        else if (event->IsActionPressed("ui_down", true, true)) next = focus->FindValidFocusNeighbor(Side::Bottom);
        if (next) {
            next->GrabFocus();
            _viewport->SetInputAsHandled();
        }
    }
}

void ViewportGui::Process(double delta) {
    Vector2 size = _viewport->GetVisibleRect().Size;
    if (!(size == _lastViewportSize)) {
        // A negative width marks that no size was recorded yet. The first pass lays controls out
        // but sends no size-change notice.
        bool first = _lastViewportSize.X < 0;
        _lastViewportSize = size;
        // Controls placed directly in a canvas follow the viewport's size.
        std::vector<Node*> stack{_viewport};
        // Ids are gathered before anything is called, since a resize handler may alter the tree
        // being walked.
        std::vector<ObjectId> tops;
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (auto* c = dynamic_cast<Control*>(n); c && !dynamic_cast<Control*>(c->GetParent())) {
                tops.push_back(c->GetInstanceId());
                continue;
            }
            // Controls in a nested viewport are sized by that viewport, not by this one.
            if (n != _viewport && dynamic_cast<Viewport*>(n)) continue;
            for (Node* child : n->GetChildren()) stack.push_back(child);
        }
        for (ObjectId id : tops)
            if (auto* c = Live<Control>(id)) c->SizeChangedInternal();
        if (!first) NotifyAll(_viewport, Control::NotificationWmSizeChanged);
    }
    Control* over = Hovered();
    // Time counts only while a control is hovered and nothing is dragged, pressed or already
    // shown.
    if (!over || _dragging || Live<Control>(_tooltipPanel) || Input::GetMouseButtonMask() != 0) return;
    _tooltipTimer += delta;
    if (_tooltipTimer >= TooltipDelaySeconds) ShowTooltip();
}

std::string ViewportGui::TooltipAt(Control* from, Vector2 point, Control*& owner) const {
    // The owner is null exactly when the returned text is empty, so callers can test either.
    owner = nullptr;
    // A Pass control without text of its own lets its parent's tooltip show.
    for (Control* c = from; c;) {
        if (c->MouseFilter() == Ignore) break;
        std::string text = c->GetTooltipInternal(ToLocal(c, point));
        if (!text.empty()) {
            owner = c;
            return text;
        }
        if (c->MouseFilter() == Control::MouseFilterEnum::Stop || c->TopLevel()) break;
        c = dynamic_cast<Control*>(c->GetParent());
    }
    return {};
}

CanvasLayer* ViewportGui::OverlayInternal() {
    // Created on first need, and again if the earlier layer was freed. PickControl passes the
    // stored id to its search to leave the layer out.
    if (auto* layer = Live<CanvasLayer>(_overlay)) return layer;
    auto* layer = new CanvasLayer();
    layer->SetName("GuiOverlay");
    layer->SetLayer(OverlayLayer);
    _viewport->AddChild(layer);
    _overlay = layer->GetInstanceId();
    return layer;
}

void ViewportGui::ShowTooltip() {
    Control* owner = nullptr;
    std::string text = TooltipAt(Hovered(), _mouse, owner);
    if (!owner) {
        // Without text the full delay starts over, instead of the lookup repeating each frame.
        _tooltipTimer = 0;
        return;
    }
    auto* panel = new PanelContainer();
    panel->SetName("Tooltip");
    panel->SetThemeTypeVariation("TooltipPanel");
    panel->SetMouseFilter(Ignore);
    // The tooltip looks like the rest of its owner's screen.
    for (Node* n = owner; n; n = n->GetParent()) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c) break;
        if (c->Theme()) {
            panel->SetTheme(c->Theme());
            break;
        }
    }
    Control* content = owner->MakeCustomTooltipInternal(text);
    if (!content) {
        auto* label = new Label();
        label->SetThemeTypeVariation("TooltipLabel");
        label->SetText(text);
        content = label;
    }
    content->SetMouseFilter(Ignore);
    panel->AddChild(content);
    OverlayInternal()->AddChild(panel);
    // Sorting and resetting the size must come before the placement below, which reads the panel's
    // size.
    panel->SortNowInternal();
    panel->ResetSize();
    Vector2 pos = _mouse + Vector2(TooltipOffset, TooltipOffset);
    Vector2 vp = _viewport->GetVisibleRect().Size;
    Vector2 size = panel->Size();
    // Too far right, the panel slides back: at x 700, 200 wide in an 800 wide viewport, it moves
    // to 600. Too low, it flips above the pointer instead, so that it does not cover the spot.
    // Neither goes below 0.
    if (pos.X + size.X > vp.X) pos.X = std::max(0.0f, vp.X - size.X);
    if (pos.Y + size.Y > vp.Y) pos.Y = std::max(0.0f, _mouse.Y - size.Y - TooltipOffset);
    panel->SetPosition(pos);
    _tooltipPanel = panel->GetInstanceId();
    _tooltipOwner = owner->GetInstanceId();
    _tooltipText = text;
}

void ViewportGui::HideTooltip() {
    // The panel is only queued for freeing, but clearing the id makes it count as gone at once.
    // Calling this with no tooltip is harmless.
    if (auto* panel = Live<Control>(_tooltipPanel)) panel->QueueFree();
    _tooltipPanel = 0;
    _tooltipOwner = 0;
    _tooltipText.clear();
}

void ViewportGui::SetFocusInternal(Control* control) {
    Control* old = FocusOwner();
    if (old == control) return;
    // Stored before the notices, so the old owner's handler already sees the new state. That
    // handler may move the focus again, which is why the new owner is told only if it still has
    // it.
    _focus = control ? control->GetInstanceId() : 0;
    if (old) old->FocusChangedInternal(false);
    if (control && FocusOwner() == control) control->FocusChangedInternal(true);
    // Scroll containers that follow the focus bring the new owner into view once laid out.
    if (Control* now = FocusOwner())
        for (Node* n = now->GetParent(); n; n = n->GetParent())
            if (auto* scroll = dynamic_cast<ScrollContainer*>(n); scroll && scroll->FollowFocus()) {
                // Held weakly because the control may be freed before the deferred call runs.
                WeakRef<Control> target(now);
                scroll->CallDeferred([scroll, target] {
                    if (Control* t = target.Get()) scroll->EnsureControlVisible(t);
                });
            }
}

void ViewportGui::ControlLeavingInternal(Control* control) { ControlHiddenInternal(control, true); }

// Removes every hold the control or its descendants have on the viewport's state. The caller
// chooses whether focus goes too; leaving the tree always releases it.
void ViewportGui::ControlHiddenInternal(Control* control, bool releaseFocus) {
    if (releaseFocus)
        if (Control* f = FocusOwner(); f && IsWithin(f, control)) SetFocusInternal(nullptr);
    if (Control* m = Live<Control>(_mouseFocus); m && IsWithin(m, control)) {
        // Dropping the capture keeps later motions and releases from going to a control that is no
        // longer reachable.
        _mouseFocus = 0;
        _mouseFocusMask = 0;
    }
    if (Control* t = Live<Control>(_tooltipOwner); t && IsWithin(t, control)) HideTooltip();
    if (Control* d = Live<Control>(_dragFrom); d && IsWithin(d, control)) _dragFrom = 0;
    // Hovered controls inside it leave; the chain shrinks to what is still reachable.
    bool touched = false;
    for (ObjectId id : _hoverChain)
        if (Control* c = Live<Control>(id); c && IsWithin(c, control)) touched = true;
    if (!touched) return;
    std::vector<ObjectId> keep;
    for (ObjectId id : _hoverChain) {
        Control* c = Live<Control>(id);
        if (!c) continue;
        if (IsWithin(c, control)) {
            // The hovered control gets both notices, first as the hovered one and then as part of
            // the chain, in the same order as UpdateHover.
            if (id == _hovered) c->SetHoveredInternal(false, true);
            c->SetHoveredInternal(false, false);
        } else {
            keep.push_back(id);
        }
    }
    _hoverChain = keep;
    if (Control* h = Live<Control>(_hovered); !h || IsWithin(h, control)) _hovered = 0;
}

// Lists the whole subtree first, parents before children and siblings in order, then sends by id.
// Handlers may free or add nodes: freed ones are skipped, added ones are not told.
void ViewportGui::NotifyAll(Node* node, int what) {
    std::vector<ObjectId> ids;
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ids.push_back(n->GetInstanceId());
        const auto& children = n->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    for (ObjectId id : ids) {
        if (auto* c = Live<Control>(id)) c->SendNotificationInternal(what);
        else if (auto* n = Live<Node>(id)) n->_Notification(what);
    }
}

void ViewportGui::SetDragPreviewInternal(Control* preview) {
    if (!preview) return;
    // A replaced preview that was never put under a parent has no other owner, so it is deleted
    // here.
    if (auto* old = Live<Control>(_pendingPreview); old && !old->GetParent()) delete old;
    _pendingPreview = preview->GetInstanceId();
    if (_dragging) {
        auto* holder = Live<Control>(_dragPreview);
        if (holder && !preview->GetParent()) holder->AddChild(preview);
    }
}

void ViewportGui::BeginDrag(Vector2 pos) {
    _dragAttempt = true;
    // Cleared first, because a control may register a preview through SetDragPreviewInternal while
    // it is asked for its data; the id is read again after the loop.
    _pendingPreview = 0;
    Variant data;
    // The pressed control first; without data, its parents while the filter passes.
    for (Control* c = Live<Control>(_dragFrom); c;) {
        // Asked about the place where the press happened, not where the pointer is after crossing
        // the threshold.
        data = c->GetDragDataInternal(ToLocal(c, _dragPressPos));
        if (data.GetType() != Variant::Type::Nil) break;
        if (c->MouseFilter() == Control::MouseFilterEnum::Stop || c->TopLevel()) break;
        c = dynamic_cast<Control*>(c->GetParent());
    }
    if (data.GetType() == Variant::Type::Nil) {
        // No drag will adopt this preview, so it would leak if left without a parent.
        if (auto* p = Live<Control>(_pendingPreview); p && !p->GetParent()) delete p;
        _pendingPreview = 0;
        return;
    }
    ForceDragInternal(nullptr, data, Live<Control>(_pendingPreview));
    if (auto* holder = Live<Control>(_dragPreview)) holder->SetPosition(pos);
}

void ViewportGui::ForceDragInternal(Control*, const Variant& data, Control* preview) {
    HideTooltip();
    _dragging = true;
    _dragSuccessful = false;
    _dragData = data;
    // The source stops getting the press: the drag owns the pointer now.
    _mouseFocus = 0;
    _mouseFocusMask = 0;
    if (preview) {
        // The holder follows the pointer while the preview keeps its own position inside it, so an
        // offset set on the preview is preserved.
        auto* holder = new Control();
        holder->SetName("DragPreview");
        holder->SetMouseFilter(Ignore);
        OverlayInternal()->AddChild(holder);
        holder->SetPosition(_mouse);
        if (!preview->GetParent()) holder->AddChild(preview);
        preview->SetMouseFilter(Ignore);
        _dragPreview = holder->GetInstanceId();
    }
    _pendingPreview = 0;
    // Sent once the flag, data and preview are in place, so handlers can already query the drag.
    NotifyAll(_viewport, Node::NotificationDragBegin);
    RefreshCursorInternal();
}

// With dropped false the drag is cancelled: no control is offered the data and _dragSuccessful
// stays as it was.
void ViewportGui::EndDrag(bool dropped) {
    if (dropped) {
        // The control under the pointer, or a parent it passes the mouse to, may take the data.
        for (Control* c = PickControl(_mouse); c;) {
            Vector2 local = ToLocal(c, _mouse);
            if (c->CanDropDataInternal(local, _dragData)) {
                c->DropDataInternal(local, _dragData);
                _dragSuccessful = true;
                break;
            }
            if (c->MouseFilter() == Control::MouseFilterEnum::Stop || c->TopLevel()) break;
            c = dynamic_cast<Control*>(c->GetParent());
        }
    }
    if (auto* holder = Live<Control>(_dragPreview)) holder->QueueFree();
    _dragPreview = 0;
    _dragging = false;
    _dragFrom = 0;
    // The drag is already over when this is sent, but its data and success flag are still there
    // for handlers to read. The data is released only afterwards.
    NotifyAll(_viewport, Node::NotificationDragEnd);
    _dragData = Variant();
    RefreshCursorInternal();
}

void ViewportGui::PopupOpenedInternal(Control* popup) {
    // Erasing first keeps each popup in the list once and moves a reopened one to the newest
    // place.
    std::erase(_popups, popup->GetInstanceId());
    _popups.push_back(popup->GetInstanceId());
}

void ViewportGui::PopupClosedInternal(Control* popup) { std::erase(_popups, popup->GetInstanceId()); }

// Returns true when a popup took the key, accepted or not, so keys do not reach what lies beneath
// an open popup. Stale entries are dropped until a visible popup is found or the list is empty.
bool ViewportGui::ForwardKeyToPopupInternal(const Ref<InputEvent>& event) {
    while (!_popups.empty()) {
        auto* popup = Live<Control>(_popups.back());
        if (popup && popup->IsVisibleInTree()) {
            _accepted = false;
            Control* focus = FocusOwner();
            // The popup's own focused child first, else the popup itself.
            Control* target = focus && popup->IsAncestorOf(focus) ? focus : popup;
            if (event->IsPressed()) HideTooltip();
            Deliver(target, event, false, false);
            _viewport->SetInputAsHandled();
            return true;
        }
        _popups.pop_back();
    }
    return false;
}

} // namespace engine
