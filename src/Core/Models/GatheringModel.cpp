/*
 * Folds activity reports and single gains into one running state, which then decides whether a
 * stop request may be sent.
 */
#include "Core/Models/GatheringModel.h"

namespace Morvek::Core {

void GatheringModel::Take(const Protocol::Working& msg) {
    _activity = msg.Activity;
    _amount = msg.Activity != 0 && msg.Amount > 0 ? msg.Amount : 0;
    _graphic = msg.Activity != 0 ? msg.Graphic : 0;
    // The first counter received only sets the baseline, so joining work already under way does
    // not count as a gain.
    if (_serverCounter && *_serverCounter != msg.GainCounter) ++_gains;
    _serverCounter = msg.GainCounter;
}

void GatheringModel::Take(const Protocol::Gain& msg) {
    if (msg.Amount <= 0) return;
    _graphic = msg.Graphic;
    // Saturating: a hostile amount never wraps the total negative.
    _amount = msg.Amount > INT32_MAX - _amount ? INT32_MAX : _amount + msg.Amount;
    ++_gains;
}

std::optional<Protocol::StopGatheringRequest> GatheringModel::StopRequest() const {
    if (!UnderWay()) return std::nullopt;
    return Protocol::StopGatheringRequest{};
}

} // namespace Morvek::Core
