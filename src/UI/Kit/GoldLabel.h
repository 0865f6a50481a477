#pragma once
// A coin picture with a formatted amount and an optional caption before it.
#include <cstdint>
#include <optional>
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class GoldLabel : public HBoxContainer {
public:
    GoldLabel(std::optional<std::string> caption, bool emphasis, int size);

    // Shows the amount with thousands separators; a colour given stays until another is given.
    void Set(int64_t amount, std::optional<Color> colour = std::nullopt);

    engine::Label* ValueForTests() const { return _value; }
    engine::Label* CaptionForTests() const { return _caption; }
    TextureRect* CoinForTests() const { return _coin; }

private:
    engine::Label* _caption = nullptr;
    TextureRect* _coin;
    engine::Label* _value;
};

} // namespace Morvek::UI
