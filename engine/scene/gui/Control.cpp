/*
 * Connects a control to the scene tree: entering refreshes its size, minimum and theme, while
 * leaving or hiding informs the viewport's GUI state. A parent container hears of entry and
 * visibility changes so it can lay out again.
 */
#include "engine/scene/gui/Control.h"

#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Container.h"
#include "engine/scene/gui/ViewportGui.h"

namespace engine {

Control::Control() {
    SetName("Control");
    // Derived constructors run later, so Container replaces this kind with its own.
    SetGuiKindInternal(GuiKindEnum::Control);
}

Control::~Control() { DisconnectTheme(); }

void Control::Notify(int what) {
    // The built-in handler may delete the control; the script callback is then skipped.
    AliveInternal self(this);
    NotificationInternal(what);
    if (self) _Notification(what);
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
    // Done before the base class processes the exit.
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
    // Told on hiding too, because LayoutChildren skips hidden controls and the remaining ones must
    // close up.
    if (IsContainerChildInternal()) static_cast<Container*>(GetParent())->ChildLayoutChangedInternal(this);
    if (visibleInTree) SizeChangedInternal();
}

} // namespace engine
