#pragma once
// The small pill of the heads-up display with the number of players online: a pulsing green dot, the
// count in gold rolling towards each new value, and the size of a change floating above the pill.
#include <string>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/StyleBoxFlat.h"

namespace Morvek::UI {

class OnlineBadge : public Control {
public:
    static constexpr float LayoutWidth = 108; // the group is centred in this width, whatever the control's
    static constexpr float MinLeft = 9;       // the group never starts left of this
    static constexpr float FlareDecay = 1.4f; // per second
    static constexpr float FloatDecay = 0.7f; // per second
    static constexpr float RollRate = 6;      // of the remaining distance, per second

    OnlineBadge();

    void Set(int32_t count);
    // The last count given; -1 before the first.
    int32_t Online() const { return _target; }
    float Shown() const { return _shown; }
    float Flare() const { return _flare; }
    float Delta() const { return _delta; }
    float DeltaLife() const { return _deltaT; }

    // The number as drawn, and where the dot's centre falls for it.
    std::string ShownText() const;
    float DotX() const;
    // The floating change ("+3", "−2"); empty while none shows.
    std::string DeltaText() const;

    static const Ref<StyleBoxFlat>& Pill();

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    int32_t _target = -1;
    float _shown = 0;
    float _flare = 0;
    float _t = 0;
    float _delta = 0;
    float _deltaT = 0;
};

}
