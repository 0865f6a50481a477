/*
 * Turns mouse and keyboard input into changes of the inherited Range value and draws the track,
 * filled part and grabber from its ratio. DrawInternal maps ratio to pixels and SetFromX maps
 * pixels back; both rely on GrabberSize, so they must use the same geometry. A drag runs from left
 * press to release, with _dragging letting motion events through.
 */
#include "engine/scene/gui/HSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Texture2D.h"

namespace engine {

HSlider::HSlider() {
    SetName("HSlider");
    SetFocusMode(FocusModeEnum::All);
}

const std::vector<std::string>& HSlider::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"HSlider", "Slider", "Range", "Control"};
    return chain;
}

// Without an icon, the size is that of the drawn circle's box, 16 by 16.
Vector2 HSlider::GrabberSize() const {
    if (auto icon = GetThemeIcon("grabber")) return icon->GetSize();
    return {DrawnGrabberRadius * 2, DrawnGrabberRadius * 2};
}

Vector2 HSlider::_GetMinimumSize() const {
    Vector2 track = GetThemeStylebox("slider") ? GetThemeStylebox("slider")->GetMinimumSize() : Vector2();
    Vector2 grab = GrabberSize();
    return {grab.X, std::max(track.Y, grab.Y)};
}

void HSlider::DrawInternal() {
    Vector2 grab = GrabberSize();
    // The grabber's left edge travels this far, so the grabber stays inside the control at both
    // ends.
    float usable = Size().X - grab.X;
    float ratio = float(Ratio());
    auto track = GetThemeStylebox("slider");
    float th = track ? track->GetMinimumSize().Y : 4;
    Rect2 trackRect{0, std::floor((Size().Y - th) / 2), Size().X, th};
    if (track) track->Draw(this, trackRect);
    if (auto area = GetThemeStylebox((_hover || HasFocus()) && _editable ? "grabber_area_highlight" : "grabber_area")) {
        Rect2 filled = trackRect;
        // The fill ends at the grabber's centre. For a width of 216, a 16-pixel grabber and ratio
        // 0.5, the grabber starts at 100 and the fill is 8 + 100 = 108 wide.
        filled.Size.X = grab.X / 2 + usable * ratio;
        area->Draw(this, filled);
    }
    Vector2 at{usable * ratio, std::floor((Size().Y - grab.Y) / 2)};
    Ref<Texture2D> icon = GetThemeIcon(_editable ? ((_hover || _dragging) ? "grabber_highlight" : "grabber") : "grabber_disabled");
    if (!icon) icon = GetThemeIcon("grabber");
    if (icon) DrawTextureRect(icon, {at, icon->GetSize()}, false);
    else DrawCircle(at + grab / 2, DrawnGrabberRadius - 1, (_hover || _dragging) ? Color(1, 1, 1, 1) : Color(0.85f, 0.85f, 0.85f, 1));
}

void HSlider::SetFromX(float x) {
    float usable = Size().X - GrabberSize().X;
    // No room to travel means no position to convert, and the division below would fail.
    if (usable <= 0) return;
    // Puts the grabber's centre under the pointer: x = 108 in a 216-wide slider gives (108 - 8) /
    // 200 = 0.5.
    SetRatio((x - GrabberSize().X / 2) / usable);
}

void HSlider::GuiInputInternal(const Ref<InputEvent>& event) {
    if (!_editable) return;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        if (mb->ButtonIndex() == MouseButton::Left) {
            if (mb->Pressed()) {
                _dragging = true;
                // Taken before SetFromX moves the value, so that DragEnded can also report a
                // change made by the press itself.
                _startValue = Value();
                DragStarted.Emit();
                SetFromX(mb->Position().X);
            } else if (_dragging) {
                _dragging = false;
                DragEnded.Emit(Value() != _startValue);
            }
            QueueRedraw();
            AcceptEvent();
        } else if (_scrollable && mb->Pressed() && (mb->ButtonIndex() == MouseButton::WheelUp || mb->ButtonIndex() == MouseButton::WheelDown)) {
            // A Range without a step moves by a sixteenth of its span, such as 6.25 for 0 to 100.
            double step = Step() > 0 ? Step() : (MaxValue() - MinValue()) / 16;
            SetValue(Value() + (mb->ButtonIndex() == MouseButton::WheelUp ? step : -step));
            AcceptEvent();
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        if (_dragging) {
            SetFromX(mm->Position().X);
            AcceptEvent();
        }
        return;
    }
    if (event->IsPressed()) {
        double step = Step() > 0 ? Step() : (MaxValue() - MinValue()) / 16;
        // The true argument also accepts key repeats, so holding the key keeps moving the value.
        if (event->IsActionPressed("ui_left", true)) {
            SetValue(Value() - step);
            AcceptEvent();
        } else if (event->IsActionPressed("ui_right", true)) {
            SetValue(Value() + step);
            AcceptEvent();
        }
    }
}

void HSlider::NotificationInternal(int what) {
    if (what == NotificationMouseEnter || what == NotificationMouseExit) {
        _hover = what == NotificationMouseEnter;
        QueueRedraw();
    }
}

} // namespace engine
