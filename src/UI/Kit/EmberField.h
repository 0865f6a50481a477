#pragma once
// Glowing embers that drift up and flicker over the diorama, drawn additively; every field shows the same
// embers (one fixed seed).
#include <array>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class EmberField : public Control {
public:
    static constexpr int Count = 34;
    static constexpr uint64_t Seed = 7919;

    EmberField();

    // Base x, speed, phase, brightness of ember k (each 0..1).
    float Value(int k, int field) const { return _e[size_t(4 * k + field)]; }
    double Time() const { return _t; }
    void SetTimeForTests(double t) { _t = t; }

    // Where ember k is, how far through its life (0..1) and how bright.
    struct Ember {
        Vector2 Position;
        float Life;
        float Alpha;
        float Radius;
        Color Colour;
    };
    Ember At(int k) const;

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    std::array<float, 4 * Count> _e{};
    double _t = 0;
};

}
