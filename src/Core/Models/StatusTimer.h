#pragma once
#include <cstdint>
#include <utility>

namespace Morvek::Core {

// A status look (dizzy, stone, pale, vines, unbound, whirl): set in ms, advanced in seconds; the look fades in
// while it runs and fades out after its time is up, so strength reaches 0 a fade-out after remaining does.
class StatusTimer {
public:
    enum class Look { Dizzy, Stone, Pale, Vines, Unbound, Whirl };
    explicit StatusTimer(float fadeInSeconds = 0.25f, float fadeOutSeconds = 0.4f);
    // Each look's own fades: the stone and the vines grow slowly, the powers flare up and die down quickly.
    static StatusTimer For(Look look);
    // ms <= 0 ends the look (it fades out from where it is).
    void Set(int32_t ms);
    void Advance(double seconds);
    bool Active() const { return _remaining > 0 || _strength > 0; }
    double Remaining() const { return _remaining; }
    float Strength() const { return _strength; }

private:
    float _fadeIn, _fadeOut;
    double _remaining = 0;
    float _strength = 0;
};

// The held message's two values as (pale ms, vines ms); negative values count as 0.
std::pair<int32_t, int32_t> HeldSplit(int32_t a, int32_t b);

} // namespace Morvek::Core
