#pragma once
// The own character's statistics: vitals (Stats), the strength/agility boost with its time left (StatsBoost), the
// detail record of the statistics window (StatsDetail, StatsSkills). `Version` changes on every update; the detail
// version only when the attributes, skills or free points are replaced.
//
// Boost warning: while a boost has at most WarnMs left the first beat series runs (a beat every 1000 ms, every 500 ms
// in the last 5 s). The own level change (character action 4) starts the second series: LevelBeats beats 600 ms
// apart. Each beat's pulse falls from 1 to 0 over its beat.
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Morvek::Core {

class StatsModel {
public:
    static constexpr uint32_t WarnMs = 10000;
    static constexpr int LevelBeats = 3;
    static constexpr uint32_t LevelBeatMs = 600;
    // Bits of TakeVitals' answer.
    static constexpr int HungerReachedZero = 1, ThirstReachedZero = 2;

    // Answers which of food and drink fell from above 0 to 0 with this message (the HUD's warning toasts).
    int Take(const Protocol::Stats& msg);
    void Take(const Protocol::StatsBoost& msg, uint64_t nowMs);
    void Take(const Protocol::StatsDetail& msg);
    void Take(const Protocol::StatsSkills& msg);
    // Character action 4 on the own character.
    void OnLevelChange(uint64_t nowMs);

    uint32_t Version() const { return _version; }
    uint32_t DetailVersion() const { return _detailVersion; }

    const Protocol::Stats& Vitals() const { return _vitals; }
    uint8_t Strength() const { return _boost.Strength; }
    uint8_t StrengthBase() const { return _boost.StrengthBase; }
    uint8_t Agility() const { return _boost.Agility; }
    uint8_t AgilityBase() const { return _boost.AgilityBase; }

    bool DetailsKnown() const { return _detailsKnown; }
    uint8_t ClassId() const { return _detail.ClassId; }
    bool ClassKnown() const { return _detail.ClassKnown; }
    uint8_t RaceId() const { return _detail.RaceId; }
    uint8_t Gender() const { return _detail.Gender; }
    uint32_t FreeSkillPoints() const { return _detail.FreeSkillPoints; }
    const std::array<uint8_t, 5>& Attributes() const { return _detail.Attributes; }
    // Skill value by catalogue index; 0 outside what the server sent.
    int Skill(int index) const;
    const std::vector<uint8_t>& Skills() const { return _skills.Skills; }
    const std::array<Protocol::DefenceRange, 5>& Defences() const { return _skills.Defences; }

    // The boost is running at ms.
    bool PotionActive(uint64_t ms) const { return _boostEndMs > ms; }
    // 0..1: the first series' pulse (0 while no warning runs).
    float BlinkIntensity(uint64_t ms) const;
    // Beat counts (-1 = no series running) and their pulses.
    int BoostWarningBeat(uint64_t ms) const;
    int SecondBeat(uint64_t ms) const;
    float BoostPulse(uint64_t ms) const { return BlinkIntensity(ms); }
    float SecondPulse(uint64_t ms) const;

    // Whole percent of the way to the next level, 0..100 (100 at the top level).
    int XpPercent() const;
    // Experience still missing for the next level (0 at the top level).
    int64_t XpMissing() const;
    // "Salud: 45 / 120".
    std::string HpTooltip() const;
    // "Hombre" (1), "Mujer" (2), "" otherwise.
    static std::string GenderText(int gender);
    std::string GenderText() const { return GenderText(_detail.Gender); }

private:
    Protocol::Stats _vitals{};
    Protocol::StatsBoost _boost{};
    Protocol::StatsDetail _detail{};
    Protocol::StatsSkills _skills{};
    bool _detailsKnown = false;
    uint64_t _boostEndMs = 0;
    bool _levelBeats = false;
    uint64_t _levelMs = 0;
    uint32_t _version = 0, _detailVersion = 0;
};

} // namespace Morvek::Core
