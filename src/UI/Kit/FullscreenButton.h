#pragma once
// The heads-up display's button between full screen and windowed; its look follows the real window mode,
// also when the system or the options screen changes it.
#include "UI/Kit/StateIconButton.h"

namespace Morvek::UI {

class FullscreenButton : public StateIconButton {
public:
    static constexpr float SizePx = 30;

    FullscreenButton();
    void Refresh();

protected:
    void _Ready() override;
    void _Notification(int what) override;
};

} // namespace Morvek::UI
