#include "Core/Models/ItemRules.h"

namespace Morvek::Core {

int64_t ItemRules::SellValue(const Protocol::ItemSlot& s, int64_t n) {
    if (n <= 0 || IsEmpty(s) || s.Value <= 0) return 0;
    // Value < 2^31 and the percent <= 100 keep every product far from the 64-bit limit; n is capped to a stack.
    if (n > 65535) n = 65535;
    int64_t percent = s.Wear ? (s.Wear->Percent > 100 ? 100 : s.Wear->Percent) : 100;
    int64_t unit = static_cast<int64_t>(s.Value) * percent / (100 * SellDivisor);
    return unit * n;
}

} // namespace Morvek::Core
