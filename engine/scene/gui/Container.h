#pragma once
// The base of layout containers: places its child controls and ignores their anchors. Layout runs
// lazily, once per change, later in the same frame (a queued sort).
#include <vector>

#include "engine/scene/gui/Control.h"

namespace engine {

class Container : public Control {
public:
    static constexpr int NotificationPreSortChildren = 50;
    static constexpr int NotificationSortChildren = 51;

    Container();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    // Lays the children out again later this frame.
    void QueueSort();
    // Places `child` in `rect` by its size flags: fill takes the whole span, otherwise the child
    // keeps its minimum size at the begin, centre or end of it.
    void FitChildInRect(Control* child, Rect2 rect);
    // Runs a queued sort now (tests and callers that must read sizes at once).
    void SortNowInternal();
    void ChildLayoutChangedInternal(Control* child) override;

    Event<> PreSortChildren;
    Event<> SortChildren;

protected:
    // Places every child; runs when a sort was queued.
    virtual void SortChildrenInternal() {}
    // Visible child controls that are not top-level: the ones a container lays out.
    std::vector<Control*> LayoutChildren() const;

    void NotificationInternal(int what) override;
    void OnChildrenChangedInternal() override;

private:
    bool _sortQueued = false;
};

} // namespace engine
