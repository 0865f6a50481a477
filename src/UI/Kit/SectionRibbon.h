#pragma once
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

// The heading of a section: one centred line of capitals in the title font over a plain divider.
class SectionRibbon : public VBoxContainer {
public:
    static constexpr int FontSize = 16;
    static constexpr int Outline = 3;
    static constexpr Vector2 DividerSize{180, 14};

    explicit SectionRibbon(const std::string& text);

    // The text as shown, already in capitals.
    const std::string& Text() const;
    void SetText(const std::string& text);

private:
    engine::Label* _label;
};

} // namespace Morvek::UI
