#pragma once
// The rich tooltip of an item: its icon, name, amount, wear, one gold line per cost and an optional note.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class ItemTooltip {
public:
    struct CostLine {
        std::string Caption;
        int64_t Amount = 0;
        std::optional<Color> Colour;
    };

    // A new control each time; `amountText` replaces the "Cantidad: " line when given.
    static Control* Build(const Core::Data::GfxTable& gfx, const Core::Protocol::ItemSlot& item, const std::vector<CostLine>& costs,
                          const std::optional<std::string>& note = std::nullopt, const std::optional<std::string>& amountText = std::nullopt);
};

} // namespace Morvek::UI
