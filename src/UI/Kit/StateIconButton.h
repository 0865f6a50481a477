#pragma once
// An icon button with an on and an off look and tooltip; the on look uses the images of "<name>_on".
#include <string>

#include "UI/Kit/IconButton.h"

namespace Morvek::UI {

class StateIconButton : public IconButton {
public:
    StateIconButton(const std::string& name, const std::string& tipOff, const std::string& tipOn, float size);

    bool On() const { return _on; }
    void SetOn(bool on);

private:
    std::string _kind;
    std::string _tipOn, _tipOff;
    bool _on = false;
};

} // namespace Morvek::UI
