#pragma once
// The shared game core: protocol, data records, models and the helpers the screens share.
// Plain C++ over the engine's value types, strings and files only: no scene or GUI headers.
#include "engine/core/Math.h"

namespace Morvek::Core {}
