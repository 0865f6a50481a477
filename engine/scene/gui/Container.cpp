/*
 * Turns changes in children, size or theme into one deferred layout pass. QueueSort books the
 * pass, and SortNowInternal runs it, with a notification and an event both before and after the
 * SortChildrenInternal override that places the children. Subclasses pick their children with
 * LayoutChildren.
 */
#include "engine/scene/gui/Container.h"

namespace engine {

Container::Container() {
    SetName("Container");
    SetGuiKindInternal(GuiKindEnum::Container);
    SetMouseFilter(MouseFilterEnum::Pass);
}

const std::vector<std::string>& Container::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"Container", "Control"};
    return chain;
}

void Container::QueueSort() {
    if (_sortQueued || !IsInsideTree()) return;
    _sortQueued = true;
    CallDeferred([this] { SortNowInternal(); });
}

void Container::SortNowInternal() {
    // Cleared before any handler runs, so a QueueSort made during this pass books another one
    // instead of being lost.
    _sortQueued = false;
    if (!IsInsideTree()) return;
    // Each callback may delete this container, so the guard is tested before members are touched
    // again.
    AliveInternal self(this);
    Notify(NotificationPreSortChildren);
    if (!self) return;
    PreSortChildren.Emit();
    if (!self) return;
    SortChildrenInternal();
    if (!self) return;
    Notify(NotificationSortChildren);
    if (!self) return;
    SortChildren.Emit();
}

void Container::FitChildInRect(Control* child, Rect2 rect) {
    if (!child || child->GetParent() != this) return;
    Vector2 min = child->GetCombinedMinimumSize();
    Rect2 r = rect;
    int h = child->SizeFlagsHorizontal(), v = child->SizeFlagsVertical();
    // Fill wins over the shrink flags, and ShrinkEnd over ShrinkCenter. In a span of 100 with a
    // minimum of 30, the child moves by 70 for ShrinkEnd, 35 for ShrinkCenter and 0 otherwise.
    if (!(h & Fill)) {
        r.Size.X = min.X;
        if (h & ShrinkEnd) r.Position.X += rect.Size.X - min.X;
        else if (h & ShrinkCenter) r.Position.X += std::floor((rect.Size.X - min.X) / 2);
    }
    if (!(v & Fill)) {
        r.Size.Y = min.Y;
        if (v & ShrinkEnd) r.Position.Y += rect.Size.Y - min.Y;
        else if (v & ShrinkCenter) r.Position.Y += std::floor((rect.Size.Y - min.Y) / 2);
    }
    child->FitInRectInternal(r);
}

std::vector<Control*> Container::LayoutChildren() const {
    std::vector<Control*> out;
    for (Node* n : GetChildren())
        if (auto* c = FromNodeInternal(n); c && c->Visible() && !c->TopLevel()) out.push_back(c);
    return out;
}

void Container::NotificationInternal(int what) {
    if (what == NotificationResized || what == NotificationThemeChanged) QueueSort();
    if (what == NotificationThemeChanged) UpdateMinimumSize();
}

void Container::OnChildrenChangedInternal() {
    Control::OnChildrenChangedInternal();
    UpdateMinimumSize();
    QueueSort();
}

void Container::ChildLayoutChangedInternal(Control*) {
    UpdateMinimumSize();
    QueueSort();
}

} // namespace engine
