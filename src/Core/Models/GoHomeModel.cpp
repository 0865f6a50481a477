/*
 * Keeps the seconds left of a trip home and derives the request, caption and progress from them.
 */
#include "Core/Models/GoHomeModel.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

void GoHomeModel::Take(int32_t countdown, int32_t value) {
    _countdown = countdown > 0 ? countdown : 0;
    // A length is kept only beside a running countdown; 0 makes Progress report 0.
    _total = _countdown > 0 && value > 0 ? value : 0;
}

void GoHomeModel::Advance(double delta) {
    if (!std::isfinite(delta) || delta <= 0 || _countdown <= 0) return;
    _countdown = std::max(0.0, _countdown - delta);
    if (_countdown == 0) _total = 0;
}

std::optional<Protocol::GoHomeRequest> GoHomeModel::BuildRequest() const {
    if (!RequestFlag()) return std::nullopt;
    return Protocol::GoHomeRequest{};
}

std::string GoHomeModel::Caption() const {
    if (!Going()) return {};
    return "Volviendo a casa · " + std::to_string(static_cast<long long>(std::ceil(_countdown))) + " s";
}

double GoHomeModel::Progress() const {
    if (_total <= 0 || _countdown <= 0) return 0;
    // With 20 s in total and 5 left this gives 0.75; a countdown above the total clamps to 0.
    return std::clamp(1.0 - _countdown / _total, 0.0, 1.0);
}

} // namespace Morvek::Core
