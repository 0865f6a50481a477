#pragma once

namespace Morvek::Core {

// Whether Caps Lock is believed on, from the characters typed: a letter whose case disagrees with Shift means on,
// one that agrees means off; each Caps Lock press flips a known belief. Unknown counts as off.
class CapsLockTracker {
public:
    void CapsPressed();
    void Observe(char32_t unicode, bool shiftHeld);
    bool IsOn() const { return _known && _on; }

private:
    bool _known = false, _on = false;
};

} // namespace Morvek::Core
