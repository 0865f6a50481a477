/*
 * Lays out content children at their minimum size or larger, shifted by the values of two scroll
 * bars that are children themselves. A layout pass first runs UpdateScrollbars, which settles
 * visibility, ranges and anchors, and then Reposition, which reads that visibility to place the
 * content. A change of a bar's value runs Reposition alone. The wheel, the scroll setters and
 * EnsureControlVisible all work by changing the bars' values, so the bars hold the only copy of
 * the scroll position.
 */
#include "engine/scene/gui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScrollContainer::ScrollContainer() {
    SetName("ScrollContainer");
    SetClipContents(true);
    // Both bars are created before either is added: the pointers have no default initialiser, and
    // OnChildrenChangedInternal compares children with both.
    _h = new HScrollBar();
    _h->SetName("_h_scroll");
    _v = new VScrollBar();
    _v->SetName("_v_scroll");
    AddChild(_h);
    AddChild(_v);
    _h->SetAnchorsPreset(LayoutPreset::BottomWide);
    _v->SetAnchorsPreset(LayoutPreset::RightWide);
    _h->SetVisible(false);
    _v->SetVisible(false);
    _h->ValueChanged.Connect([this](double) { Reposition(); }, this);
    _v->ValueChanged.Connect([this](double) { Reposition(); }, this);
}

const std::vector<std::string>& ScrollContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"ScrollContainer", "Container", "Control"};
    return chain;
}

void ScrollContainer::OnChildrenChangedInternal() {
    Container::OnChildrenChangedInternal();
    // The scroll bars stay last so they draw over the content.
    if (_reordering) return;
    // MoveChild changes the child list too, so the flag keeps a nested call from starting another
    // reorder.
    _reordering = true;
    const auto& kids = GetChildren();
    if (kids.size() >= 2 && (kids[kids.size() - 2] != _h || kids.back() != _v)) {
        // Moving _h and then _v to the end turns [_h, _v, content] into [content, _h, _v]; the
        // other order would leave _h last. The parent checks skip a bar that is not a child at the
        // moment, as when only the first has been added.
        if (_h->GetParent() == this) MoveChild(_h, -1);
        if (_v->GetParent() == this) MoveChild(_v, -1);
    }
    _reordering = false;
}

// The layout children without the two bars, which are placed by their anchors and must not scroll
// or count toward the content size.
std::vector<Control*> ScrollContainer::Content() const {
    std::vector<Control*> out;
    for (Control* c : LayoutChildren())
        if (c != _h && c != _v) out.push_back(c);
    return out;
}

// Takes the maximum of each axis separately, since the children overlap instead of stacking:
// minimums of 100x20 and 30x80 give 100x80.
Vector2 ScrollContainer::LargestChildMinimum() const {
    Vector2 largest;
    for (Control* c : Content()) {
        Vector2 m = c->GetCombinedMinimumSize();
        largest = {std::max(largest.X, m.X), std::max(largest.Y, m.Y)};
    }
    return largest;
}

Vector2 ScrollContainer::_GetMinimumSize() const {
    Vector2 largest = LargestChildMinimum();
    Vector2 min;
    if (_hMode == ScrollMode::Disabled) min.X = std::max(min.X, largest.X);
    if (_vMode == ScrollMode::Disabled) min.Y = std::max(min.Y, largest.Y);
    // On an Auto axis min is still zero here, so the bar's thickness is reserved as soon as the
    // content has any extent, whether or not the bar will be needed at the final size. ShowNever
    // reserves nothing.
    bool hShow = _hMode == ScrollMode::ShowAlways || (_hMode == ScrollMode::Auto && largest.X > min.X);
    bool vShow = _vMode == ScrollMode::ShowAlways || (_vMode == ScrollMode::Auto && largest.Y > min.Y);
    if (hShow) min.Y += _h->GetCombinedMinimumSize().Y;
    if (vShow) min.X += _v->GetCombinedMinimumSize().X;
    if (auto panel = GetThemeStylebox("panel")) min += panel->GetMinimumSize();
    return min;
}

// Works from the size inside the panel's margins. Must run before Reposition, which relies on the
// visibility set here.
void ScrollContainer::UpdateScrollbars() {
    Vector2 size = Size();
    if (auto panel = GetThemeStylebox("panel")) size -= panel->GetMinimumSize();
    Vector2 hmin = _h->GetCombinedMinimumSize(), vmin = _v->GetCombinedMinimumSize();
    Vector2 largest = LargestChildMinimum();
    bool hShow = _hMode == ScrollMode::ShowAlways || (_hMode == ScrollMode::Auto && largest.X > size.X);
    bool vShow = _vMode == ScrollMode::ShowAlways || (_vMode == ScrollMode::Auto && largest.Y > size.Y);
    // One bar narrows the room, which may make the other one needed.
    if (hShow && _vMode == ScrollMode::Auto && largest.Y > size.Y - hmin.Y) vShow = true;
    // With a 100x100 view, bars 10 thick and content 95x150, the vertical bar leaves 90 across, so
    // the horizontal one is needed too. No third check is required, because this line can only add
    // the horizontal bar when the vertical one already shows.
    if (vShow && _hMode == ScrollMode::Auto && largest.X > size.X - vmin.X) hShow = true;
    _h->SetVisible(hShow);
    _v->SetVisible(vShow);
    // The maximum is the content's extent and the page is the room left beside the other bar, so
    // content of 500 in a room of 200 leaves 300 to scroll.
    _h->SetMaxValue(largest.X);
    _h->SetPage(vShow ? size.X - vmin.X : size.X);
    _v->SetMaxValue(largest.Y);
    _v->SetPage(hShow ? size.Y - hmin.Y : size.Y);
    // Pins each bar to its edge at its minimum thickness. When both show, each stops short of the
    // other, leaving the corner free.
    _h->SetAnchorAndOffset(Side::Top, 1, -hmin.Y);
    _h->SetAnchorAndOffset(Side::Bottom, 1, 0);
    _h->SetAnchorAndOffset(Side::Left, 0, 0);
    _h->SetAnchorAndOffset(Side::Right, 1, vShow ? -vmin.X : 0);
    _v->SetAnchorAndOffset(Side::Left, 1, -vmin.X);
    _v->SetAnchorAndOffset(Side::Right, 1, 0);
    _v->SetAnchorAndOffset(Side::Top, 0, 0);
    _v->SetAnchorAndOffset(Side::Bottom, 1, hShow ? -hmin.Y : 0);
}

// Moves content against the scroll values: a vertical value of 30 places a child 30 pixels higher.
// The bars' own layout is not touched, so this is enough when only a value changed.
void ScrollContainer::Reposition() {
    Vector2 size = Size();
    Vector2 ofs;
    if (auto panel = GetThemeStylebox("panel")) {
        size -= panel->GetMinimumSize();
        ofs = panel->GetOffset();
    }
    if (_h->Visible()) size.Y -= _h->GetCombinedMinimumSize().Y;
    if (_v->Visible()) size.X -= _v->GetCombinedMinimumSize().X;
    for (Control* c : Content()) {
        Vector2 min = c->GetCombinedMinimumSize();
        Rect2 r{-Vector2(float(ScrollHorizontal()), float(ScrollVertical())), min};
        // An expanding child fills the visible room but never drops below its minimum: in a room
        // of 300, a minimum of 200 gives 300 and one of 500 stays 500.
        if (c->SizeFlagsHorizontal() & Expand) r.Size.X = std::max(size.X, min.X);
        if (c->SizeFlagsVertical() & Expand) r.Size.Y = std::max(size.Y, min.Y);
        r.Position += ofs;
        FitChildInRect(c, r);
    }
    QueueRedraw();
}

void ScrollContainer::SortChildrenInternal() {
    UpdateScrollbars();
    Reposition();
}

void ScrollContainer::DrawInternal() {
    if (auto panel = GetThemeStylebox("panel")) panel->Draw(this, {{0, 0}, Size()});
}

void ScrollContainer::SetHorizontalScrollMode(ScrollMode m) {
    if (_hMode == m) return;
    _hMode = m;
    // The mode decides whether the content's minimum counts toward this control's own and which
    // bars show, so both the minimum size and the layout are renewed.
    UpdateMinimumSize();
    QueueSort();
}

void ScrollContainer::SetVerticalScrollMode(ScrollMode m) {
    if (_vMode == m) return;
    _vMode = m;
    UpdateMinimumSize();
    QueueSort();
}

// Drops the fraction of the bar's value, so content shifts by whole units even when the bar holds
// a value in between.
int ScrollContainer::ScrollHorizontal() const { return int(_h->Value()); }
int ScrollContainer::ScrollVertical() const { return int(_v->Value()); }

void ScrollContainer::SetScrollHorizontal(int value) { _h->SetValue(value); }
void ScrollContainer::SetScrollVertical(int value) {
    // The range may still be stale before the first layout; lay out first so the value sticks.
    if (IsInsideTree() && (_v->MaxValue() - _v->Page()) < value) SortNowInternal();
    _v->SetValue(value);
}

// Does nothing for null or for a control that is not a descendant. Both rectangles are global, so
// nesting depth does not matter.
void ScrollContainer::EnsureControlVisible(Control* control) {
    if (!control || !IsAncestorOf(control)) return;
    Rect2 global = GetGlobalRect();
    Rect2 other = control->GetGlobalRect();
    float side = _v->Visible() ? _v->Size().X : 0;
    float bottom = _h->Visible() ? _h->Size().Y : 0;
    // Per axis, the first term asks to scroll back to a control that starts before the view, the
    // second to scroll on to one that ends past it. For a view at Y 100 with height 200 and no
    // horizontal bar, a control at 350 with height 40 gives max(100, 190) = 190, so the scroll
    // grows by 90; one at 60 gives 60, so it shrinks by 40.
    Vector2 diff{std::max(std::min(other.Position.X, global.Position.X), other.Position.X + other.Size.X - global.Size.X + side),
                 std::max(std::min(other.Position.Y, global.Position.Y), other.Position.Y + other.Size.Y - global.Size.Y + bottom)};
    SetScrollHorizontal(ScrollHorizontal() + int(diff.X - global.Position.X));
    SetScrollVertical(ScrollVertical() + int(diff.Y - global.Position.Y));
}

void ScrollContainer::GuiInputInternal(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->Pressed()) return;
    MouseButton b = mb->ButtonIndex();
    if (b != MouseButton::WheelUp && b != MouseButton::WheelDown && b != MouseButton::WheelLeft && b != MouseButton::WheelRight) return;
    double hBefore = _h->Value(), vBefore = _v->Value();
    bool hEnabled = _hMode != ScrollMode::Disabled, vEnabled = _vMode != ScrollMode::Disabled;
    bool vertical = b == MouseButton::WheelUp || b == MouseButton::WheelDown;
    double sign = (b == MouseButton::WheelUp || b == MouseButton::WheelLeft) ? -1 : 1;
    // The wheel scrolls vertically; with Shift (or with nothing to scroll vertically), sideways.
    if (vertical && !(mb->ShiftPressed() && hEnabled) && vEnabled && _v->Visible()) _v->Scroll(sign * _v->Page() / 8 * mb->Factor());
    else if (hEnabled) _h->Scroll(sign * _h->Page() / 8 * mb->Factor());
    // A wheel event that moved neither bar is left unaccepted.
    if (_h->Value() != hBefore || _v->Value() != vBefore) AcceptEvent();
}

} // namespace engine
