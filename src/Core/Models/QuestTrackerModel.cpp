/*
 * Compares each new quest list with the one kept from before to decide what glows, which chime to
 * return and whether to unfold. Apply builds the next list beside the old one and swaps it in at
 * the end; the glow functions then derive brightness from stored start times, so nothing has to be
 * updated per frame.
 */
#include "Core/Models/QuestTrackerModel.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace {
// Fades linearly from 1 to 0 over GlowSeconds: started at 10, the glow at 11.25 is 0.5. A time
// before the start gives 0.
float GlowAt(double from, double t) {
    if (from < 0 || !std::isfinite(t) || t < from) return 0;
    const double g = 1 - (t - from) / QuestTrackerModel::GlowSeconds;
    return g <= 0 ? 0.0f : static_cast<float>(g);
}
} // namespace

float QuestTrackerModel::Objective::Glow(double t) const { return GlowAt(GlowFrom, t); }
float QuestTrackerModel::Quest::Glow(double t) const { return GlowAt(GlowFrom, t); }

void QuestTrackerModel::SetFolded(bool folded) {
    if (folded == _folded) return;
    _folded = folded;
    ++_version;
}

int QuestTrackerModel::Apply(const Protocol::QuestList& list, double t) {
    // NaN never equals itself, so the header test against t below would fail with it.
    if (!std::isfinite(t)) t = 0;
    _saveFold = false;
    int chime = ChimeNone;
    bool anyGlow = false;
    std::vector<Quest> next;
    next.reserve(list.Tracked.size());
    for (const auto& tq : list.Tracked) {
        Quest q;
        q.Title = tq.Title;
        q.Ready = tq.Ready;
        // Quests sharing a title all match the first old one.
        const auto old = std::find_if(_quests.begin(), _quests.end(), [&](const Quest& o) { return o.Title == tq.Title; });
        const bool known = old != _quests.end();
        if (known) q.GlowFrom = old->GlowFrom;
        for (size_t i = 0; i < tq.Objectives.size(); ++i) {
            const auto& to = tq.Objectives[i];
            Objective o{to.Text, to.Progress, to.Done, -1};
            // Objectives are paired by position; one beyond the old count neither glows nor chimes
            // by itself.
            if (known && i < old->Objectives.size()) {
                const Objective& was = old->Objectives[i];
                // Carrying the start over lets a running glow finish across a refresh.
                o.GlowFrom = was.GlowFrom;
                if (_filled && (was.Progress != to.Progress || (!was.Done && to.Done))) {
                    o.GlowFrom = t;
                    q.GlowFrom = t;
                    chime = std::max(chime, int(ChimeProgress));
                }
            }
            q.Objectives.push_back(std::move(o));
        }
        // Only the step from not ready to ready counts, so a quest that stays ready does not chime
        // again.
        if (_filled && known && !old->Ready && q.Ready) {
            q.GlowFrom = t;
            chime = ChimeReady;
        }
        if (_filled && !known) {
            q.GlowFrom = t;
            if (_folded) {
                _folded = false;
                _saveFold = true;
            }
        }
        anyGlow = anyGlow || q.GlowFrom == t;
        next.push_back(std::move(q));
    }
    if (anyGlow) _headerGlowFrom = t;
    // The sizes are unsigned, so a plain subtraction could wrap. 5 entries with 2 tracked give 3.
    const size_t untracked = list.Entries.size() > list.Tracked.size() ? list.Entries.size() - list.Tracked.size() : 0;
    _footer = untracked > 0 ? "+" + std::to_string(untracked) + " en el diario" : std::string();
    // Must wait until the loop ends, because old points into _quests.
    _quests = std::move(next);
    _filled = true;
    ++_version;
    return chime;
}

bool QuestTrackerModel::Tick(double t) const {
    if (HeaderGlow(t) > 0) return true;
    for (const auto& q : _quests) {
        if (q.Glow(t) > 0) return true;
        for (const auto& o : q.Objectives)
            if (o.Glow(t) > 0) return true;
    }
    return false;
}

std::string QuestTrackerModel::HeaderText() const {
    if (_quests.empty()) return {};
    return "Misiones (" + std::to_string(_quests.size()) + ")";
}

std::string QuestTrackerModel::HeaderTooltip() const {
    return _folded ? "Mostrar las misiones que seguís" : "Ocultar las misiones que seguís";
}

float QuestTrackerModel::HeaderGlow(double t) const { return GlowAt(_headerGlowFrom, t); }

} // namespace Morvek::Core
