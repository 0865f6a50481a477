#pragma once
// What a window is handed to reach the game server: one request object per call. Unset means the window sends
// nothing.
#include <functional>

#include "Core/Protocol/Messages.h"

namespace Morvek::UI {

using SendFn = std::function<void(const Core::Protocol::ClientMessage&)>;

} // namespace Morvek::UI
