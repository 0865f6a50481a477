#pragma once
// Small state objects of the world effects and the audio: the rain, the day-night clock, the music plan, the
// voice table of the sound effects and the status-look timers of a character view.
#include "Core/Data/MusicPlan.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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

// The day-night clock (#92): the time of day as a phase 0..1 (0 midnight, 0.5 noon) and the tint strength byte.
class DayNightClock {
public:
    static constexpr int32_t DefaultCycleSeconds = 7200;

    // The preset is the length of one day in seconds (values below 60 count as 60).
    explicit DayNightClock(int32_t preset = DefaultCycleSeconds);
    void Sync(const Protocol::DayNightClock& msg, uint64_t nowMs);
    bool Synced() const { return _synced; }
    uint8_t Tint() const { return _tint; }
    int32_t CycleSeconds() const { return _cycle; }
    // Pure: the same clock and time always give the same phase, in [0, 1).
    double Phase(uint64_t nowMs) const;
    // The world's colour at a phase, applied by tint/255 x strength (0 = white): night blue, dawn rose, white noon,
    // dusk amber.
    static std::array<float, 3> DayColour(double phase, uint8_t tint, float strength);

private:
    int32_t _cycle;
    uint32_t _offset = 0; // seconds into the day at the sync
    uint64_t _syncMs = 0;
    uint8_t _tint = 0;
    bool _synced = false;
};

// The music plan: the login track, the tracks that exist and the track the server forces (#93).
class MusicPicker {
public:
    MusicPicker() = default;
    explicit MusicPicker(const Data::MusicPlan& plan);
    uint16_t LoginTrack() const { return _login; }
    bool Known(uint16_t track) const { return track != 0 && _known.count(track) != 0; }
    uint16_t Forced() const { return _forced; }
    // 0 goes back to the map's track.
    void Force(uint16_t track) { _forced = track; }
    // The forced track or else the map's, when music is on and the track exists; 0 (silence) otherwise.
    uint16_t Pick(uint16_t mapMusic, bool musicOn) const;

private:
    uint16_t _login = Data::MusicPlan::DefaultLogin;
    std::set<uint16_t> _known;
    uint16_t _forced = 0;
};

// Which of the 24 voices a new sound takes. Each started sound gets a token, so a holder can tell later whether
// its voice was taken over by another sound.
class VoiceTable {
public:
    static constexpr int Voices = 24;

    struct Slot {
        bool Busy = false;
        bool Loop = false;
        std::string Group;
        int Priority = 0;
        float Gain = 0;
        uint64_t StartMs = 0, UntilMs = 0;
        uint32_t Token = 0;
    };

    // A free voice (or one whose one-shot sound has run its busy time); when a group holds its cap, that group's
    // oldest voice; else the voice of the least important sound (lower priority, then quieter, then older) whose
    // priority is not above the new one's. Negative when none may be taken.
    int Pick(std::optional<std::string_view> group, int groupCap, int priority, float gain, uint64_t nowMs,
             uint64_t busyMs, bool loop);
    void Clear(int voice);
    void SetGain(int voice, float gain);
    bool Loop(int voice) const;
    // The token of the sound a voice plays (0 for a free voice or a number outside 0..23).
    uint32_t Token(int voice) const;
    const Slot& At(int voice) const;

private:
    std::array<Slot, Voices> _slots{};
    uint32_t _nextToken = 0;
};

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
