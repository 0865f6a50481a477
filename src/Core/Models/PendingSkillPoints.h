#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Morvek::Core {

// Points added to skills but not yet confirmed (the skill allocator of the creation screen and the stats
// window).
class PendingSkillPoints {
public:
    static constexpr int SkillCap = 100;
    explicit PendingSkillPoints(int skillCount) : _pending(static_cast<size_t>(skillCount > 0 ? skillCount : 0), 0) {}

    int Total() const;
    // Pending points of a skill; none for an index outside the catalogue.
    std::optional<int> Pending(int skill) const;
    // Offered while total < free points and committed value + pending < 100.
    bool CanAdd(int skill, int committedValue, int freePoints) const;
    bool TryAdd(int skill, int committedValue, int freePoints);
    bool TryRemove(int skill);
    void Clear();
    // None when nothing is pending.
    std::optional<Protocol::SkillAssignRequest> BuildRequest() const;
    const std::vector<int>& Points() const { return _pending; }

private:
    std::vector<int> _pending;
};

} // namespace Morvek::Core
