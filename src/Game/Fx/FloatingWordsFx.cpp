/*
 * Shows one label whose height, scale and opacity are worked out afresh from the clock on each
 * frame. The constructor fixes the start and end times and lays the label out once, then _Process
 * repeats Layout until the end time and frees the node. No animation state builds up, so a slow
 * frame merely skips ahead.
 */
#include "Game/Fx/FloatingWordsFx.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/gui/LabelSettings.h"

namespace Morvek::Game {

// _until is computed from _start, so _start must stay declared before it in the class.
FloatingWordsFx::FloatingWordsFx(const std::string& text, Color colour, uint64_t lifeMs, uint64_t inMs, uint64_t outMs,
                                 float width, float centerX, float bottom, float rise, int32_t fontSize,
                                 int32_t outlineSize)
    : _label(new Label()), _start(Time::GetTicksMsec()), _until(_start + lifeMs), _in(inMs), _out(outMs), _width(width),
      _centerX(centerX), _bottom(bottom), _rise(rise) {
    _label->SetText(text);
    _label->SetHorizontalAlignment(HorizontalAlignment::Center);
    _label->SetVerticalAlignment(VerticalAlignment::Bottom);
    _label->SetAutowrapMode(Label::AutowrapMode::WordSmart);
    _label->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    auto settings = MakeRef<LabelSettings>();
    settings->SetFontSize(fontSize);
    settings->SetFontColor(colour);
    settings->SetOutlineSize(outlineSize);
    settings->SetOutlineColor(Color(0, 0, 0, 0.9f));
    _label->SetLabelSettings(settings);
    _label->SetSize({width, 0});
    AddChild(_label);
    Layout(_start);
}

void FloatingWordsFx::_Process(double) {
    uint64_t now = Time::GetTicksMsec();
    if (now < _until)
        Layout(now);
    else
        QueueFree();
}

// c is the pop-in progress and d the cubed remainder. With inMs 200, at 100 ms c is 0.5 and d
// 0.125: the text hangs an eighth of the rise below its line, at scale 0.98 and opacity 0.875.
void FloatingWordsFx::Layout(uint64_t now) {
    // Zero lengths mean "at once": the pop-in is done and the fade does not dim.
    float c = _in > 0 ? std::clamp(float(double(now > _start ? now - _start : 0) / double(_in)), 0.0f, 1.0f) : 1.0f;
    float d = (1 - c) * (1 - c) * (1 - c);
    // Stays at 1 until the last _out ms. The comparison before the subtraction keeps the unsigned
    // difference from wrapping once the end has passed.
    float e = _out > 0 ? std::clamp(float(double(_until > now ? _until - now : 0) / double(_out)), 0.0f, 1.0f)
                       : (now < _until ? 1.0f : 0.0f);
    // The label was given height 0, so its minimum size supplies the height of the wrapped text.
    float h = std::max(_label->Size().Y, _label->GetCombinedMinimumSize().Y);
    float s = 0.85f + 0.15f * (1 - d);
    // Scaling about the bottom middle keeps the text centred on its baseline edge while it grows.
    _label->SetPivotOffset({_width / 2, h});
    _label->SetScale({s, s});
    _label->SetPosition({_centerX - _width / 2, _bottom - h + d * _rise});
    _label->SetModulate(Color(1, 1, 1, (1 - d) * e));
}

} // namespace Morvek::Game
