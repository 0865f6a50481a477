#pragma once
// A toggle button that hides its own frame and text and paints a text tab instead, so a ButtonGroup
// can keep the selection exclusive. Alert paints it in warning colours.
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"

namespace Morvek::UI {

class TextTabButton : public Button {
public:
    static constexpr int DefaultSize = 13;
    static constexpr float PadWidth = 10;   // pixels added to the text width
    static constexpr float PadHeight = 12;  // pixels added to the font size
    static constexpr float MinHeight = 24;

    explicit TextTabButton(const std::string& text, int fontSize = DefaultSize);

    bool Alert() const { return _alert; }
    void SetAlert(bool alert);
    Color TextColor() const;
    // Left end of the centred text, never below 0.
    float TextX() const;

protected:
    Vector2 _GetMinimumSize() const override;
    void _Draw() override;

private:
    float TextWidth() const;

    int _size;
    bool _alert = false;
};

}
