#pragma once
// The transfer veil's timeline: the frozen frame dims while the new area streams in, then the veil fades away.
// With a captured frame the picture stays fully visible and the dimming rises over it; without one the dimming is
// opaque from the start, so the half-built world never shows. The veil holds at least MinHoldSeconds, until the
// area is ready or HoldLimitSeconds have passed, then fades out over FadeOutSeconds and ends by itself.
namespace Morvek::Core {

class VeilPhase {
public:
    static constexpr double DimInSeconds = 0.4;
    static constexpr float DimTarget = 0.55f;    // dimming over a captured frame
    static constexpr double MinHoldSeconds = 0.15;
    static constexpr double HoldLimitSeconds = 6.0;  // an area that never gets ready does not keep the veil
    static constexpr double FadeOutSeconds = 0.35;

    // Starts (or restarts) the phase.
    void Begin(bool frameCaptured);
    // Advances by dt seconds (negative or non-finite counts as 0).
    void Update(double dt, bool areaReady);

    bool Active() const { return _active; }
    float VeilOpacity() const { return _veil; }
    float DimOpacity() const { return _dim; }

private:
    void Apply();
    bool _active = false, _frame = false, _fading = false;
    double _t = 0, _fadeT = 0;
    float _veil = 0, _dim = 0;
};

} // namespace Morvek::Core
