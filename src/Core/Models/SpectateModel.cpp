/*
 * Stores the watched character's state and animates the curtain that covers a change of view. The
 * two classes take the same message independently: the model keeps the data, the director only the
 * timeline. Take() starts or opens the curtain, and regular Update() calls on the same clock must
 * then move it through Closing and Opening to Idle.
 */
#include "Core/Models/SpectateDirector.h"
#include "Core/Models/SpectateModel.h"

#include <algorithm>

namespace Morvek::Core {

void SpectateModel::Take(const Protocol::SpectateState& msg) {
    // An identical state leaves the revision alone.
    if (msg == _s) return;
    _s = msg;
    ++_revision;
}

std::string SpectateModel::LevelCaption() const {
    if (!Spectating()) return {};
    return "Nivel " + std::to_string(_s.Level);
}

std::optional<Protocol::SpectateStopRequest> SpectateModel::StopRequest() const {
    if (!Spectating()) return std::nullopt;
    return Protocol::SpectateStopRequest{};
}

namespace {
// 0 before `delay`, rising linearly to 1 over `length` ms.
float Ramp(double t, double delay, double length) {
    if (t <= delay) return 0;
    return static_cast<float>(std::min(1.0, (t - delay) / length));
}
float EaseOut(float x) { return 1 - (1 - x) * (1 - x); }
} // namespace

void SpectateDirector::Take(const Protocol::SpectateState& msg, uint64_t nowMs) {
    const int32_t was = _watched;
    _watched = msg.Id;
    if (msg.Id == 0) {
        // A curtain already opening is left to finish; opening it again would restart its timer.
        if (_phase == Phase::Closing) Open(nowMs);
        return;
    }
    if (msg.Interlude || msg.Id != was) Start(nowMs);
}

void SpectateDirector::Start(uint64_t nowMs) {
    // A curtain already (partly) closed goes on from where it stands instead of flashing open.
    const double already = static_cast<double>(_curtain) * FadeInMs;
    // Half closed means 0.5 * 350 = 175 ms, so the start is backdated by that much; the next line
    // stops the unsigned subtraction wrapping.
    const uint64_t back = static_cast<uint64_t>(already);
    _startMs = nowMs >= back ? nowMs - back : 0;
    _phase = Phase::Closing;
    _cue = true;
    Update(nowMs, false);
}

void SpectateDirector::Open(uint64_t nowMs) {
    _phase = Phase::Opening;
    _openMs = nowMs;
    // Opening fades from these values, so a curtain interrupted halfway does not jump.
    _openCurtain = _curtain;
    _openBackdrop = _backdrop;
    _openLogo = _logo;
    _openScale = _scale;
}

void SpectateDirector::Update(uint64_t nowMs, bool areaReady) {
    if (_phase == Phase::Closing) {
        const double t = nowMs > _startMs ? static_cast<double>(nowMs - _startMs) : 0.0;
        // The maximum hides the fraction of a millisecond lost in backdating.
        _curtain = std::max(_curtain, Ramp(t, 0, FadeInMs));
        _backdrop = Ramp(t, BackdropDelayMs, BackdropInMs);
        _logo = Ramp(t, LogoDelayMs, LogoInMs);
        _scale = LogoScaleIn + (1 - LogoScaleIn) * EaseOut(_logo);
        if (t >= MaxHoldMs || (t >= MinHoldMs && areaReady)) Open(nowMs);
        return;
    }
    if (_phase == Phase::Opening) {
        const double t = nowMs > _openMs ? static_cast<double>(nowMs - _openMs) : 0.0;
        const float logoOut = Ramp(t, 0, LogoOutMs);
        _logo = _openLogo * (1 - logoOut);
        _scale = _openScale + (LogoScaleOut - _openScale) * logoOut;
        // The fades overlap: backdrop from 200 to 800 ms, curtain from 400 to 1200 ms.
        _backdrop = _openBackdrop * (1 - Ramp(t, LogoOutMs * 0.5, BackdropOutMs));
        _curtain = _openCurtain * (1 - Ramp(t, LogoOutMs, CurtainOutMs));
        if (t >= LogoOutMs + CurtainOutMs) {
            _phase = Phase::Idle;
            _curtain = _backdrop = _logo = 0;
            _scale = 1;
        }
    }
}

} // namespace Morvek::Core
