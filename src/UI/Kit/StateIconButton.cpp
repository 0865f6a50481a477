/*
 * Switches one button between two looks: SetOn stores the state, then reloads the images by name
 * and swaps the tooltip.
 */
#include "UI/Kit/StateIconButton.h"

namespace Morvek::UI {

StateIconButton::StateIconButton(const std::string& name, const std::string& tipOff, const std::string& tipOn, float size)
    : IconButton(name, tipOff, size), _kind(name), _tipOn(tipOn), _tipOff(tipOff) {}

void StateIconButton::SetOn(bool on) {
    _on = on;
    LoadTextures(on ? _kind + "_on" : _kind);
    SetTooltipText(on ? _tipOn : _tipOff);
}

} // namespace Morvek::UI
