#pragma once
// The round iron seal of the statistics window with the number of unspent points; while there are points to
// spend and it is active it turns to glowing red wax with a breathing halo.
#include <cstdint>

#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class PointsSeal : public Control {
public:
    static constexpr float BreathRate = 0.9f;  // breaths per second

    PointsSeal();
    void Set(int32_t points, bool active);
    int32_t Points() const { return _points; }
    bool Active() const { return _active; }
    float Pulse() const { return _pulse; }
    bool Lit() const { return _active && _points > 0; }
    // The size the number is written at.
    static int NumberSize(int32_t points);

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    int32_t _points = 0;
    bool _active = false;
    float _pulse = 0;
};

}
