#pragma once
// An attribute bottle with a VerticalMeter beside it and a glow behind it: the strength or agility
// boost of the side panel.
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class VerticalMeter;

class AttrPotion : public HBoxContainer {
public:
    static constexpr float GlowGrow = 0.45f; // of the bottle's width, on every side

    AttrPotion(const std::string& iconName, const std::string& attributeName, Color color);

    void Set(int32_t value, int32_t baseValue);
    // The owner's per-frame pulse; 0 or less restores white.
    void Blink(float pulse);

    float Ratio() const;
    VerticalMeter* Meter() const { return _meter; }
    TextureRect* Bottle() const { return _bottle; }
    // Where the glow is drawn (the bottle's rectangle grown).
    Rect2 GlowRect() const;

protected:
    void _Draw() override;

private:
    VerticalMeter* _meter;
    TextureRect* _bottle;
    Color _color;
    std::string _name;
};

}
