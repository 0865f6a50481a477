#pragma once
// Spectator mode: who is watched (SpectateState), and the director that times the curtain hiding the view while
// the watched area loads.
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Morvek::Core {

class SpectateModel {
public:
    // The whole state is replaced; the revision changes when anything shown changes.
    void Take(const Protocol::SpectateState& msg);

    int32_t SpectatedId() const { return _s.Id; }
    bool Spectating() const { return _s.Id != 0; }
    const std::string& Name() const { return _s.Name; }
    int32_t ClassId() const { return _s.ClassId; }
    int32_t Health() const { return _s.Health; }
    int32_t MaxHealth() const { return _s.MaxHealth; }
    int32_t Mana() const { return _s.Mana; }
    int32_t MaxMana() const { return _s.MaxMana; }
    uint8_t Level() const { return _s.Level; }
    // "Nivel 12"; "" while not spectating.
    std::string LevelCaption() const;
    std::optional<Protocol::SpectateStopRequest> StopRequest() const;
    uint32_t Revision() const { return _revision; }

private:
    Protocol::SpectateState _s{};
    uint32_t _revision = 0;
};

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
