#pragma once
#include "Core/Protocol/Messages.h"

namespace Morvek::Core {

// Resurrection safety (#95).
class SafetyModel {
public:
    void Take(const Protocol::Safety& msg) { _on = msg.On; }
    bool On() const { return _on; }

private:
    bool _on = false;
};

} // namespace Morvek::Core
