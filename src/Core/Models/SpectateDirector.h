#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>

namespace Morvek::Core {

// The curtain's timeline. A curtain starts when spectating starts, when the watched character changes and when the
// server asks for an interlude: the curtain closes over FadeInMs (sound cue at its start), the smoky backdrop and the
// logo come in, everything holds at least MinHoldMs and until the watched area is ready (at most MaxHoldMs), then
// the logo, the backdrop and the curtain open in turn. Leaving spectator mode opens a closed curtain at once.
class SpectateDirector {
public:
    static constexpr double FadeInMs = 350, BackdropDelayMs = 150, BackdropInMs = 500;
    static constexpr double LogoDelayMs = 300, LogoInMs = 500;
    static constexpr double MinHoldMs = 1800, MaxHoldMs = 8000;
    static constexpr double LogoOutMs = 400, BackdropOutMs = 600, CurtainOutMs = 800;
    static constexpr float LogoScaleIn = 0.92f, LogoScaleOut = 1.06f;

    void Take(const Protocol::SpectateState& msg, uint64_t nowMs);
    void Update(uint64_t nowMs, bool areaReady);

    float CurtainAlpha() const { return _curtain; }
    float BackdropFade() const { return _backdrop; }
    float LogoAlpha() const { return _logo; }
    float LogoScale() const { return _scale; }
    bool SoundCue() const { return _cue; }
    void ClearSoundCue() { _cue = false; }
    bool Running() const { return _phase != Phase::Idle; }

private:
    enum class Phase { Idle, Closing, Opening };
    void Start(uint64_t nowMs);
    void Open(uint64_t nowMs);
    Phase _phase = Phase::Idle;
    int32_t _watched = 0;
    uint64_t _startMs = 0, _openMs = 0;
    float _curtain = 0, _backdrop = 0, _logo = 0, _scale = 1;
    float _openCurtain = 0, _openBackdrop = 0, _openLogo = 0, _openScale = 1;
    bool _cue = false;
};

} // namespace Morvek::Core
