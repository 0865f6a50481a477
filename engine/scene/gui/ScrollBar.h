#pragma once
// A scroll bar: the "scroll" box with a "grabber" whose length shows Page against the range.
// Dragging the grabber, clicking beside it (a page) and the wheel change the value.
#include "engine/scene/gui/Range.h"

namespace engine {

class ScrollBar : public Range {
public:
    explicit ScrollBar(bool vertical);
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
    bool Vertical() const { return _vertical; }
    // Adds `amount` to the value.
    void Scroll(double amount) { SetValue(Value() + amount); }
    // The grabber's rectangle in local coordinates.
    Rect2 GrabberRect() const;

    // Emitted when the user starts and stops dragging the grabber.
    Event<> Scrolling;

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;

private:
    float Along(Vector2 v) const { return _vertical ? v.Y : v.X; }
    bool _vertical;
    bool _dragging = false;
    bool _highlight = false;
    float _dragOffset = 0;
};

class HScrollBar : public ScrollBar {
public:
    HScrollBar() : ScrollBar(false) { SetName("HScrollBar"); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
};

class VScrollBar : public ScrollBar {
public:
    VScrollBar() : ScrollBar(true) { SetName("VScrollBar"); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
};

} // namespace engine
