#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <string>

namespace Morvek::Core {

// The entry queue as the dialog shows it, with its own clock between server updates.
class EntryQueueModel {
public:
    static constexpr int StateWaiting = 1, StateTurn = 2, StateLeft = 3;
    // Returns the message's state: 1 waiting, 2 your turn, 3 left; any other state changes nothing.
    int Apply(const Protocol::QueuePosition& msg);
    bool Waiting() const { return _waiting; }
    void Step(double deltaSeconds);
    // How far the player has come since first seen in the queue: 0 at the first place, 1 at place 1.
    double Ratio() const;
    std::string PlaceText() const;    // "Lugar 12 de 1.340"
    std::string EstimateText() const; // "Entrás en unos 3 minutos" / "Entrás en menos de un minuto"
    std::string WaitedText() const;   // "Esperando hace 2:05"
    void Reset();

private:
    bool _waiting = false;
    uint32_t _place = 0, _length = 0, _firstPlace = 0;
    double _estimate = 0, _sinceUpdate = 0, _waited = 0;
};

} // namespace Morvek::Core
