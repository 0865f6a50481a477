#pragma once
// Five green vines spiralling up round a bound character from the feet, growing with the hold's fade. The
// spiral passes behind and before the body, so there are two nodes: the back one (darker, drawn behind the
// character) draws what lies behind, the front one what lies before it.
#include <array>
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"

namespace Morvek::Game {

class VinesFx : public Node2D {
public:
    struct Vine {
        float RootX, Phase, Turns, Reach, Width;
        bool operator==(const Vine&) const = default;
    };
    static constexpr float Height = 49.92f; // a vine of reach 1 at full growth
    static constexpr float Radius = 16.64f;
    static constexpr int Segments = 22;
    static constexpr Color Stem{0.16f, 0.42f, 0.12f, 1};
    static constexpr Color StemDark{0.09f, 0.26f, 0.08f, 1};
    static constexpr Color Leaf{0.33f, 0.68f, 0.2f, 1};
    static constexpr Color LeafDark{0.18f, 0.45f, 0.12f, 1};
    static constexpr Color Outline{0.03f, 0.1f, 0.03f, 0.85f};
    static constexpr std::array<Vine, 5> Vines{{
        {-0.55f, 0.3f, 1.35f, 1.0f, 3.2f},
        {0.45f, 2.4f, 1.2f, 0.9f, 3.0f},
        {-0.15f, 4.3f, 1.55f, 0.72f, 2.6f},
        {0.75f, 5.4f, 1.1f, 0.6f, 2.4f},
        {-0.85f, 1.5f, 0.95f, 0.5f, 2.2f},
    }};

    explicit VinesFx(bool back);
    const bool Back;

    void Place(Vector2 position, float grow);
    float Grow() const { return _grow; }
    static float Ease(float x) { return 1 - (1 - x) * (1 - x); }

    struct Point {
        Vector2 At;
        bool Front; // before the body
    };
    // The 23 points of a vine at a time and growth.
    static std::array<Point, Segments + 1> Points(const Vine& vine, float grow, double seconds);
    // A leaf's size at point m for a growth (drawn only from 0.5 px).
    static float LeafSize(int m, float grow);

    void _Process(double delta) override;

protected:
    void _Draw() override;

private:
    void DrawLeaf(Vector2 at, Vector2 direction, float size);
    float _grow = 0;
};

} // namespace Morvek::Game
