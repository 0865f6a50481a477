#pragma once
#include <cstdint>

#include "Morvek.h"
#include "engine/core/Math.h"

namespace Morvek::UI {

// The colour of a wear level: 0 good, 1 worn, 2 and above nearly broken.
struct WearColors {
    static Color Of(int level);
};

} // namespace Morvek::UI
