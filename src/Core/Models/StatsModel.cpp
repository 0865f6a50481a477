/*
 * Keeps the latest statistics messages and derives warnings, beats, pulses and experience figures
 * from them. No timer runs here: a boost is stored as its end time and a level change as its start
 * time, and the const queries work out the beat from the time passed in. All times must therefore
 * come from one clock.
 */
#include "Core/Models/StatsModel.h"

#include "Core/Models/NumberFormat.h"

#include <algorithm>

namespace Morvek::Core {

int StatsModel::Take(const Protocol::Stats& msg) {
    int warn = 0;
    // Compared before the old vitals are overwritten, so going from 5 to 0 warns once and a
    // repeated 0 does not.
    if (_vitals.Hunger > 0 && msg.Hunger == 0) warn |= HungerReachedZero;
    if (_vitals.Thirst > 0 && msg.Thirst == 0) warn |= ThirstReachedZero;
    _vitals = msg;
    _vitals.Hunger = std::min<uint8_t>(_vitals.Hunger, 100);
    _vitals.Thirst = std::min<uint8_t>(_vitals.Thirst, 100);
    ++_version;
    return warn;
}

void StatsModel::Take(const Protocol::StatsBoost& msg, uint64_t nowMs) {
    // No time remaining stores an end of 0, which makes PotionActive() false at any time.
    _boost = msg;
    // Saturating, so a clock near its end never wraps the boost into the past.
    _boostEndMs = msg.BoostRemainingMs == 0 ? 0
                  : nowMs > UINT64_MAX - msg.BoostRemainingMs ? UINT64_MAX
                                                              : nowMs + msg.BoostRemainingMs;
    ++_version;
}

void StatsModel::Take(const Protocol::StatsDetail& msg) {
    _detail = msg;
    _detailsKnown = true;
    ++_version;
    ++_detailVersion;
}

void StatsModel::Take(const Protocol::StatsSkills& msg) {
    _skills = msg;
    ++_version;
    ++_detailVersion;
}

void StatsModel::OnLevelChange(uint64_t nowMs) {
    // No version changes, so views must poll the beat by time.
    _levelBeats = true;
    _levelMs = nowMs;
}

int StatsModel::Skill(int index) const {
    return index >= 0 && index < static_cast<int>(_skills.Skills.size()) ? _skills.Skills[static_cast<size_t>(index)] : 0;
}

namespace {
// Beat index and the fraction of the beat gone for a warning with `left` ms to run (left in 1..WarnMs).
void WarnBeat(uint64_t left, int& beat, double& frac) {
    // Needs left no greater than WarnMs, or the subtraction wraps. With 7300 ms left, 2700 are
    // gone: beat 2, fraction 0.7. At 5000 left the half-second beats begin with 5, and the last is
    // 14.
    const uint64_t gone = StatsModel::WarnMs - left;
    if (left > 5000) {
        beat = static_cast<int>(gone / 1000);
        frac = static_cast<double>(gone % 1000) / 1000.0;
    } else {
        const uint64_t g = gone - (StatsModel::WarnMs - 5000);
        beat = 5 + static_cast<int>(g / 500);
        frac = static_cast<double>(g % 500) / 500.0;
    }
}
} // namespace

int StatsModel::BoostWarningBeat(uint64_t ms) const {
    if (_boostEndMs <= ms) return -1;
    const uint64_t left = _boostEndMs - ms;
    if (left > WarnMs) return -1;
    int beat = 0;
    double frac = 0;
    WarnBeat(left, beat, frac);
    return beat;
}

float StatsModel::BlinkIntensity(uint64_t ms) const {
    if (_boostEndMs <= ms) return 0;
    const uint64_t left = _boostEndMs - ms;
    if (left > WarnMs) return 0;
    int beat = 0;
    double frac = 0;
    WarnBeat(left, beat, frac);
    return static_cast<float>(1.0 - frac);
}

int StatsModel::SecondBeat(uint64_t ms) const {
    if (!_levelBeats || ms < _levelMs) return -1;
    const uint64_t beat = (ms - _levelMs) / LevelBeatMs;
    // The flag is never cleared; the series ends here after 3 * 600 = 1800 ms. At 1300 ms the beat
    // is 2 and SecondPulse() gives about 0.83.
    return beat < static_cast<uint64_t>(LevelBeats) ? static_cast<int>(beat) : -1;
}

float StatsModel::SecondPulse(uint64_t ms) const {
    if (SecondBeat(ms) < 0) return 0;
    return static_cast<float>(1.0 - static_cast<double>((ms - _levelMs) % LevelBeatMs) / LevelBeatMs);
}

int StatsModel::XpPercent() const {
    if (_vitals.ExperienceNext == 0) return 100;
    // Widened before multiplying, since a 32-bit product would wrap above 42,949,672 experience.
    // Division rounds down, so 999 of 1000 shows 99.
    const uint64_t pct = static_cast<uint64_t>(_vitals.Experience) * 100 / _vitals.ExperienceNext;
    return static_cast<int>(std::min<uint64_t>(pct, 100));
}

int64_t StatsModel::XpMissing() const {
    if (_vitals.ExperienceNext == 0 || _vitals.Experience >= _vitals.ExperienceNext) return 0;
    return static_cast<int64_t>(_vitals.ExperienceNext) - _vitals.Experience;
}

std::string StatsModel::HpTooltip() const {
    return "Salud: " + NumberFormat::Grouped(_vitals.Hp) + " / " + NumberFormat::Grouped(_vitals.MaxHp);
}

std::string StatsModel::GenderText(int gender) {
    if (gender == 1) return "Hombre";
    if (gender == 2) return "Mujer";
    return {};
}

} // namespace Morvek::Core
