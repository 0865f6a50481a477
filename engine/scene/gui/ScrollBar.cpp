/*
 * Draws a scroll bar from theme boxes and turns mouse input into changes of the value held by
 * Range. GrabberRect maps the value and page to pixels; drawing, hit testing and dragging share
 * it, so what is seen and what can be grabbed agree. Input handling maps pixels back to a ratio
 * while a drag is on. The Along helper picks the axis, so one body of code serves both directions.
 */
#include "engine/scene/gui/ScrollBar.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScrollBar::ScrollBar(bool vertical) : _vertical(vertical) {
    SetName("ScrollBar");
    SetStep(0);
}

const std::vector<std::string>& ScrollBar::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"ScrollBar", "Range", "Control"};
    return chain;
}
const std::vector<std::string>& HScrollBar::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"HScrollBar", "ScrollBar", "Range", "Control"};
    return chain;
}
const std::vector<std::string>& VScrollBar::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"VScrollBar", "ScrollBar", "Range", "Control"};
    return chain;
}

Vector2 ScrollBar::_GetMinimumSize() const {
    Vector2 bg = GetThemeStylebox("scroll") ? GetThemeStylebox("scroll")->GetMinimumSize() : Vector2();
    Vector2 grab = GetThemeStylebox("grabber") ? GetThemeStylebox("grabber")->GetMinimumSize() : Vector2();
    // Across: the box; along: the box and the shortest grabber.
    if (_vertical) return {std::max(bg.X, grab.X), bg.Y + grab.Y};
    return {bg.X + grab.X, std::max(bg.Y, grab.Y)};
}

// The page's share of the range sets the length and Ratio places the grabber in the track left
// over. On a 200 pixel bar with range 0 to 100, page 25 and ratio 0.5, it is 50 long and starts at
// 75. An empty range fills the whole bar.
Rect2 ScrollBar::GrabberRect() const {
    float length = Along(Size());
    double span = MaxValue() - MinValue();
    Vector2 grabMin = GetThemeStylebox("grabber") ? GetThemeStylebox("grabber")->GetMinimumSize() : Vector2();
    float minLen = std::max(Along(grabMin), 4.0f);
    float grabLen = span > 0 ? std::clamp(float(Page() / span) * length, minLen, length) : length;
    float pos = float(Ratio()) * (length - grabLen);
    if (_vertical) return {0, pos, Size().X, grabLen};
    return {pos, 0, grabLen, Size().Y};
}

void ScrollBar::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    if (auto bg = GetThemeStylebox(HasFocus() ? "scroll_focus" : "scroll")) bg->Draw(this, rect);
    const char* grab = _dragging ? "grabber_pressed" : (_highlight ? "grabber_highlight" : "grabber");
    if (auto g = GetThemeStylebox(grab)) g->Draw(this, GrabberRect());
}

void ScrollBar::GuiInputInternal(const Ref<InputEvent>& event) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        if (mb->ButtonIndex() == MouseButton::WheelUp || mb->ButtonIndex() == MouseButton::WheelDown) {
            if (!mb->Pressed()) return;
            double before = Value();
            // A small page still moves at least a sixteenth of the range: for range 1000 and page
            // 100 the step is 62.5, not 12.5.
            double step = std::max(Page() / 8, (MaxValue() - MinValue()) / 16);
            Scroll(mb->ButtonIndex() == MouseButton::WheelUp ? -step * mb->Factor() : step * mb->Factor());
            // At the end of the range nothing moves, and the event is left unaccepted.
            if (Value() != before) AcceptEvent();
            return;
        }
        if (mb->ButtonIndex() != MouseButton::Left) return;
        if (mb->Pressed()) {
            Rect2 g = GrabberRect();
            float at = Along(mb->Position());
            if (g.HasPoint(mb->Position())) {
                _dragging = true;
                // Remembers where inside the grabber it was caught, so it does not jump to the
                // pointer on the first motion.
                _dragOffset = at - Along(g.Position);
                Scrolling.Emit();
            } else {
                // A click beside the grabber moves a page toward it.
                Scroll(at < Along(g.Position) ? -Page() : Page());
            }
        } else if (_dragging) {
            _dragging = false;
            Scrolling.Emit();
        }
        QueueRedraw();
        AcceptEvent();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        Rect2 g = GrabberRect();
        bool over = g.HasPoint(mm->Position());
        if (over != _highlight) {
            _highlight = over;
            QueueRedraw();
        }
        if (_dragging) {
            float length = Along(Size()) - Along(g.Size);
            // Inverts GrabberRect: with 150 pixels of free track, offset 10 and the pointer at 85,
            // the ratio is 0.5. A grabber that fills the bar has no free track, and the check
            // avoids dividing by zero.
            if (length > 0) SetRatio((Along(mm->Position()) - _dragOffset) / length);
            AcceptEvent();
        }
    }
}

void ScrollBar::NotificationInternal(int what) {
    // Only the hover state ends here; a drag goes on outside the bar until the left button is
    // released.
    if (what == NotificationMouseExit && _highlight) {
        _highlight = false;
        QueueRedraw();
    }
    if (what == NotificationThemeChanged) UpdateMinimumSize();
}

} // namespace engine
