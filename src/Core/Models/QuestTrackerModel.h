#pragma once
// The quest tracker: the tracked quests of the last quest list, with glows on what just changed and the chime the
// change deserves. Times are seconds on the game clock.
//
// Rules: the first list only fills the tracker (no chime, no glow). Afterwards, matched by title, a quest that
// turns ready chimes 2; an objective whose progress text changes or that turns done chimes 1 (2 wins over 1);
// changed quests and objectives glow for GlowSeconds, a newly tracked quest too, and it unfolds a folded tracker
// (the model then asks for the fold state to be saved).
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Morvek::Core {

class QuestTrackerModel {
public:
    static constexpr double GlowSeconds = 2.5;
    static constexpr float RestLevel = 0.62f;
    static constexpr int ChimeNone = 0, ChimeProgress = 1, ChimeReady = 2;

    struct Objective {
        std::string Text, Progress;
        bool Done = false;
        double GlowFrom = -1;  // start of the glow; negative = none
        float Glow(double t) const;
    };
    struct Quest {
        std::string Title;
        bool Ready = false;
        std::vector<Objective> Objectives;
        double GlowFrom = -1;
        float Glow(double t) const;
        // Opacity: RestLevel at rest, up to 1 while glowing.
        float Level(double t) const { return RestLevel + (1 - RestLevel) * Glow(t); }
    };

    bool Folded() const { return _folded; }
    void SetFolded(bool folded);
    // Set by the last Apply when the fold state should be saved.
    bool SaveFold() const { return _saveFold; }
    uint32_t Version() const { return _version; }

    int Apply(const Protocol::QuestList& list, double t);
    // True while something still glows.
    bool Tick(double t) const;

    const std::vector<Quest>& Quests() const { return _quests; }
    // "Misiones (2)"; "" when nothing is tracked.
    std::string HeaderText() const;
    std::string HeaderTooltip() const;
    float HeaderGlow(double t) const;
    // "+3 en el diario" for journal quests not tracked; "" when none.
    std::string FooterText() const { return _footer; }

private:
    std::vector<Quest> _quests;
    std::string _footer;
    bool _folded = false, _saveFold = false, _filled = false;
    double _headerGlowFrom = -1;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
