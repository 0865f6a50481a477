#pragma once
// A horizontal slider over a Range: a "slider" track, the filled "grabber_area" and a grabber icon.
#include "engine/scene/gui/Range.h"

namespace engine {

class HSlider : public Range {
public:
    static constexpr float DrawnGrabberRadius = 8; // pixels, when the theme has no grabber icon

    HSlider();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
    bool Editable() const { return _editable; }
    void SetEditable(bool v) { _editable = v; QueueRedraw(); }
    bool Scrollable() const { return _scrollable; }
    void SetScrollable(bool v) { _scrollable = v; }

    Event<> DragStarted;
    Event<bool> DragEnded;

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;

private:
    Vector2 GrabberSize() const;
    void SetFromX(float x);
    bool _editable = true;
    bool _scrollable = true;
    bool _dragging = false;
    bool _hover = false;
    double _startValue = 0;
};

} // namespace engine
