#pragma once
// Shows part of a larger child and scrolls it with scroll bars and the wheel. Clips its contents.
// Along a scrolling axis its minimum size ignores the child's; along a disabled one it includes it.
#include "engine/scene/gui/Container.h"
#include "engine/scene/gui/ScrollBar.h"

namespace engine {

class ScrollContainer : public Container {
public:
    enum class ScrollMode { Disabled = 0, Auto = 1, ShowAlways = 2, ShowNever = 3 };

    ScrollContainer();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    ScrollMode HorizontalScrollMode() const { return _hMode; }
    void SetHorizontalScrollMode(ScrollMode m);
    ScrollMode VerticalScrollMode() const { return _vMode; }
    void SetVerticalScrollMode(ScrollMode m);
    int ScrollHorizontal() const;
    void SetScrollHorizontal(int value);
    int ScrollVertical() const;
    void SetScrollVertical(int value);
    // Scrolls so the focused descendant is visible whenever the focus moves inside.
    bool FollowFocus() const { return _followFocus; }
    void SetFollowFocus(bool v) { _followFocus = v; }
    HScrollBar* GetHScrollBar() const { return _h; }
    VScrollBar* GetVScrollBar() const { return _v; }
    // Scrolls the least needed to show `control` (a descendant).
    void EnsureControlVisible(Control* control);

    Event<> ScrollStarted;
    Event<> ScrollEnded;

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void OnChildrenChangedInternal() override;

private:
    std::vector<Control*> Content() const;
    Vector2 LargestChildMinimum() const;
    void UpdateScrollbars();
    void Reposition();

    HScrollBar* _h;
    VScrollBar* _v;
    ScrollMode _hMode = ScrollMode::Auto;
    ScrollMode _vMode = ScrollMode::Auto;
    bool _followFocus = false;
    bool _reordering = false;
};

} // namespace engine
