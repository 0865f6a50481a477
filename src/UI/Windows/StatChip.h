#pragma once
// One icon-and-value chip of the world map's creature information (hit points, hit range, experience, gold).
#include <string>

#include "Morvek.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class StatChip : public PanelContainer {
public:
    static constexpr float MinWidth = 120;
    static constexpr Vector2 IconSize{20, 20};

    StatChip(const std::string& icon, const std::string& tooltip);

    void Set(const std::string& text);
    engine::Label* ValueLabel() const { return _v; }

private:
    engine::Label* _v;
};

} // namespace Morvek::UI
