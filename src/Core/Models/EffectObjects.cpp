/*
 * Keeps the changing state behind rain, time of day, music choice, sound voices and status looks.
 * Nothing here reads a clock: callers pass in the frame time or the current milliseconds, so one
 * time base must be used for all calls on an object. Messages and setters only store goals or
 * start points; Step and Advance then ease the shown levels toward them through Toward, while
 * Phase derives the time of day from the last Sync. The voice table changes only when a sound is
 * picked, cleared or given a new gain.
 */
#include "Core/Models/DayNightClock.h"
#include "Core/Models/MusicPicker.h"
#include "Core/Models/RainState.h"
#include "Core/Models/StatusTimer.h"
#include "Core/Models/VoiceTable.h"

#include "Core/Data/MapRecord.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Morvek::Core {

namespace {

// Stops exactly on the target instead of overshooting, so callers may compare the result with 0 or
// 1.
float Toward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

bool Usable(double seconds) { return std::isfinite(seconds) && seconds > 0; }

} // namespace

// ---- RainState ----

void RainState::Take(const Protocol::Weather& msg) { _target = static_cast<float>(msg.Rain) / 255.0f; }

void RainState::Step(float dt, bool dungeon, uint8_t trigger) {
    if (!Usable(dt)) return;
    bool indoor = Data::Triggers::IsIndoor(trigger);
    // At most one of the two goals is above 0, so stepping under a roof fades one level out while
    // the other fades in. A dungeon sends both to 0.
    float outdoorGoal = dungeon || indoor ? 0.0f : _target;
    float indoorGoal = !dungeon && indoor ? _target : 0.0f;
    float step = std::min(1.0f, dt * EasePerSecond);
    _intensity = Toward(_intensity, outdoorGoal, step);
    _indoor = Toward(_indoor, indoorGoal, step);
    // Snaps to 0 only when 0 is the goal. Otherwise a rise in tiny steps, such as 0.0005 at dt
    // 0.001, would be reset each time and never start.
    if (_intensity <= Dry && outdoorGoal == 0) _intensity = 0;
    if (_indoor <= Dry && indoorGoal == 0) _indoor = 0;
}

std::vector<RainState::Splash> RainState::PlanSplashes(const Random& rng, int32_t x0, int32_t y0, int32_t w,
                                                       int32_t h, float intensity, float dt, float& carry,
                                                       const GroundKind& ground) {
    std::vector<Splash> out;
    if (!std::isfinite(carry) || carry < 0) carry = 0;
    if (!rng || w <= 0 || h <= 0 || !(intensity > Dry) || !Usable(dt)) {
        // Dropping the fraction keeps a dry spell from leaving part of a splash for the next rain.
        carry = 0;
        return out;
    }
    // At intensity 0.5 and dt 0.03 this adds 1.35: one splash now, 0.35 carried. The caller must
    // hand the same carry back each frame.
    carry += std::min(intensity, 1.0f) * SplashesPerSecond * std::min(dt, 1.0f);
    int n = std::min(static_cast<int>(carry), MaxSplashesPerStep);
    // Takes off the whole count, not the capped n, so splashes over the cap are dropped and not
    // queued: of 90 due, 64 are planned and 26 are lost.
    carry -= static_cast<float>(static_cast<int>(carry));
    for (int i = 0; i < n; ++i) {
        auto pick = [&](int32_t span) {
            float r = rng();
            int32_t v = static_cast<int32_t>(std::floor((std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f) * span));
            // A draw of exactly 1 would land one tile past the window.
            return std::min(v, span - 1);
        };
        int32_t x = x0 + pick(w), y = y0 + pick(h);
        // Kind 0 is skipped but its draw is spent, so fewer than n may come back, and none without
        // a ground callback.
        int kind = ground ? ground(x, y) : 0;
        if (kind != 0) out.push_back({x, y, kind});
    }
    return out;
}

// ---- DayNightClock ----

DayNightClock::DayNightClock(int32_t preset) : _cycle(std::max(preset, 60)) {}

void DayNightClock::Sync(const Protocol::DayNightClock& msg, uint64_t nowMs) {
    // The constructor keeps the cycle at 60 or more, so this never divides by 0. With a cycle of
    // 7200, 7500 becomes 300.
    _offset = msg.CycleSeconds % static_cast<uint32_t>(_cycle);
    _syncMs = nowMs;
    _tint = msg.Tint;
    _synced = true;
}

double DayNightClock::Phase(uint64_t nowMs) const {
    // Both times are unsigned, so the smaller is taken from the larger and the sign added; a time
    // before the sync would otherwise wrap to a huge number.
    double since = nowMs >= _syncMs ? static_cast<double>(nowMs - _syncMs) : -static_cast<double>(_syncMs - nowMs);
    double t = std::fmod(static_cast<double>(_offset) + since / 1000.0, static_cast<double>(_cycle));
    // fmod keeps the sign: offset 10 at 20 s before the sync gives -10, which becomes 7190 in a
    // 7200 s day.
    if (t < 0) t += _cycle;
    double phase = t / _cycle;
    // Adding the cycle to a tiny negative t can round up to the full cycle, which would break the
    // promise of a phase below 1.
    return phase >= 1.0 ? 0.0 : phase;
}

std::array<float, 3> DayNightClock::DayColour(double phase, uint8_t tint, float strength) {
    struct Key {
        double At;
        float R, G, B;
    };
    // The times must rise strictly from 0 to 1, as neighbours are subtracted and divided by. The
    // first and last colours match so that midnight shows no jump.
    static constexpr Key Keys[] = {
        {0.00, 0.36f, 0.42f, 0.66f}, // midnight
        {0.22, 0.42f, 0.46f, 0.70f}, // before dawn
        {0.30, 0.96f, 0.76f, 0.68f}, // dawn
        {0.40, 1.00f, 1.00f, 1.00f}, // morning
        {0.62, 1.00f, 1.00f, 1.00f}, // afternoon
        {0.72, 0.98f, 0.72f, 0.52f}, // dusk
        {0.82, 0.42f, 0.46f, 0.70f}, // night falls
        {1.00, 0.36f, 0.42f, 0.66f},
    };
    if (!std::isfinite(phase)) phase = 0;
    phase -= std::floor(phase);
    // Stops at the last pair at the latest, so i + 1 stays in range. Phase 0.26 lies halfway
    // between 0.22 and 0.30, giving red 0.69.
    size_t i = 0;
    while (i + 2 < std::size(Keys) && phase > Keys[i + 1].At) ++i;
    const Key &a = Keys[i], &b = Keys[i + 1];
    float f = static_cast<float>((phase - a.At) / (b.At - a.At));
    float k = std::clamp(std::isfinite(strength) ? strength : 0.0f, 0.0f, 1.0f) * tint / 255.0f;
    auto mix = [&](float x, float y) {
        float key = x + (y - x) * f;
        // Blends from white toward the key colour: 0.69 at k = 0.5 gives 0.845.
        return 1.0f + (key - 1.0f) * k;
    };
    return {mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B)};
}

// ---- MusicPicker ----

MusicPicker::MusicPicker(const Data::MusicPlan& plan) : _login(plan.Login), _known(plan.Tracks.begin(), plan.Tracks.end()) {}

uint16_t MusicPicker::Pick(uint16_t mapMusic, bool musicOn) const {
    if (!musicOn) return 0;
    uint16_t track = _forced != 0 ? _forced : mapMusic;
    // A forced track that is not known gives silence; it does not fall back to the map's track.
    return Known(track) ? track : 0;
}

// ---- VoiceTable ----

int VoiceTable::Pick(std::optional<std::string_view> group, int groupCap, int priority, float gain, uint64_t nowMs,
                     uint64_t busyMs, bool loop) {
    // A one-shot frees its voice by time alone, without Clear. A loop holds its voice until it is
    // cleared or taken over.
    auto sounding = [&](const Slot& s) { return s.Busy && (s.Loop || s.UntilMs > nowMs); };
    int chosen = -1;
    // The cap is tested before free voices are sought, so a full group replaces its own oldest
    // sound even when other voices are idle, and whatever that sound's priority. With a cap of 2
    // and starts at 100 and 300, the one from 100 goes.
    if (group && groupCap > 0) {
        int held = 0, oldest = -1;
        for (int i = 0; i < Voices; ++i) {
            const Slot& s = _slots[static_cast<size_t>(i)];
            if (!sounding(s) || s.Group != *group) continue;
            ++held;
            if (oldest < 0 || s.StartMs < _slots[static_cast<size_t>(oldest)].StartMs) oldest = i;
        }
        if (held >= groupCap) chosen = oldest;
    }
    if (chosen < 0)
        for (int i = 0; i < Voices && chosen < 0; ++i)
            if (!sounding(_slots[static_cast<size_t>(i)])) chosen = i;
    if (chosen < 0) {
        for (int i = 0; i < Voices; ++i) {
            const Slot& s = _slots[static_cast<size_t>(i)];
            if (s.Priority > priority) continue;
            if (chosen < 0) {
                chosen = i;
                continue;
            }
            const Slot& c = _slots[static_cast<size_t>(chosen)];
            // Compares priority first, then gain, then start: a loud sound of priority 3 is taken
            // before a quiet one of priority 5.
            if (std::tie(s.Priority, s.Gain, s.StartMs) < std::tie(c.Priority, c.Gain, c.StartMs)) chosen = i;
        }
    }
    // A refusal leaves the slots and the token counter as they were.
    if (chosen < 0) return -1;
    Slot& s = _slots[static_cast<size_t>(chosen)];
    s.Busy = true;
    s.Loop = loop;
    s.Group = group ? std::string(*group) : std::string();
    s.Priority = priority;
    s.Gain = gain;
    s.StartMs = nowMs;
    // Holds at the maximum, since a wrapped end time would make the voice look free at once.
    s.UntilMs = busyMs > UINT64_MAX - nowMs ? UINT64_MAX : nowMs + busyMs;
    // Skips 0 when the counter wraps, because 0 is the token of an empty slot.
    s.Token = ++_nextToken == 0 ? ++_nextToken : _nextToken;
    return chosen;
}

void VoiceTable::Clear(int voice) {
    // The reset also zeroes the token, so the former holder's token no longer matches.
    if (voice >= 0 && voice < Voices) _slots[static_cast<size_t>(voice)] = Slot{};
}

void VoiceTable::SetGain(int voice, float gain) {
    if (voice >= 0 && voice < Voices) _slots[static_cast<size_t>(voice)].Gain = gain;
}

bool VoiceTable::Loop(int voice) const { return At(voice).Loop; }

// A one-shot past its busy time keeps its token until its voice is cleared or reused.
uint32_t VoiceTable::Token(int voice) const { return At(voice).Token; }

const VoiceTable::Slot& VoiceTable::At(int voice) const {
    // A shared empty slot lets Loop and Token answer for a bad voice number without their own
    // checks.
    static const Slot none{};
    if (voice < 0 || voice >= Voices) return none;
    return _slots[static_cast<size_t>(voice)];
}

// ---- StatusTimer ----

StatusTimer::StatusTimer(float fadeInSeconds, float fadeOutSeconds)
    : _fadeIn(std::max(fadeInSeconds, 0.01f)), _fadeOut(std::max(fadeOutSeconds, 0.01f)) {}

StatusTimer StatusTimer::For(Look look) {
    switch (look) {
    case Look::Dizzy: return StatusTimer(0.3f, 0.5f);
    case Look::Stone: return StatusTimer(0.6f, 0.8f);
    case Look::Pale: return StatusTimer(0.4f, 0.6f);
    case Look::Vines: return StatusTimer(0.7f, 0.5f);
    case Look::Unbound: return StatusTimer(0.2f, 0.45f);
    case Look::Whirl: return StatusTimer(0.15f, 0.3f);
    }
    return StatusTimer();
}

// Replaces the time left but not the strength, so renewing a running look does not restart its
// fade.
void StatusTimer::Set(int32_t ms) { _remaining = ms > 0 ? ms / 1000.0 : 0.0; }

void StatusTimer::Advance(double seconds) {
    if (!Usable(seconds)) return;
    // Read before the time is taken off, so the step in which the time runs out still fades in;
    // fading out begins with the next one.
    bool on = _remaining > 0;
    _remaining = std::max(0.0, _remaining - seconds);
    // A step of 0.1 s with a 0.25 s fade moves the strength by 0.4. The constructor's minimum of
    // 0.01 s rules out division by 0.
    float rate = static_cast<float>(seconds) / (on ? _fadeIn : _fadeOut);
    _strength = Toward(_strength, on ? 1.0f : 0.0f, rate);
}

std::pair<int32_t, int32_t> HeldSplit(int32_t a, int32_t b) { return {std::max(a, 0), std::max(b, 0)}; }

} // namespace Morvek::Core
