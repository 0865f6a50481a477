#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Morvek::Core {

// Whether and how strongly it rains where the player stands (#82).
class RainState {
public:
    static constexpr float EasePerSecond = 0.5f; // a full change takes 2 s
    static constexpr float Dry = 0.001f;         // at or below this, nothing shows

    // Weather.Rain 0..255 is the rain's strength outdoors (0 dry).
    void Take(const Protocol::Weather& msg);
    // Eases toward the rain of the place: none in a dungeon, the indoor bed under a roof (a trigger whose cells are
    // indoors), the streaks outdoors.
    void Step(float dt, bool dungeon, uint8_t trigger);
    float Target() const { return _target; }
    float Intensity() const { return _intensity; }
    float IndoorLevel() const { return _indoor; }

    struct Splash {
        int32_t X, Y;
        int Kind; // ground kind; 2 = water
    };
    using Random = std::function<float()>;                        // uniform in [0, 1)
    using GroundKind = std::function<int(int32_t x, int32_t y)>; // 0 outside the loaded maps
    static constexpr float SplashesPerSecond = 90;               // at full intensity
    static constexpr int MaxSplashesPerStep = 64;
    // Splashes to spawn this frame in the window of w x h tiles from (x0, y0): intensity x rate x dt of them, the
    // fraction carried to the next frame; tiles outside the loaded maps get none.
    static std::vector<Splash> PlanSplashes(const Random& rng, int32_t x0, int32_t y0, int32_t w, int32_t h,
                                            float intensity, float dt, float& carry, const GroundKind& ground);

private:
    float _target = 0, _intensity = 0, _indoor = 0;
};

} // namespace Morvek::Core
