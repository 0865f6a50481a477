#pragma once
// The toggle button of an automatic action: a graphic at its left, a caption, and a lamp at its right that
// is lit while the action runs. The engine's Toggled is the user's request to start or stop it.
#include <string>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"

namespace Morvek::UI {

class MacroButton : public Button {
public:
    static constexpr float Height = 40;     // pixels
    static constexpr float LampInset = 12;  // lamp centre from the right edge, pixels

    MacroButton(const Core::Data::GfxTable& gfx, int32_t graphic, const std::string& caption,
                const std::string& tooltip);

    // Shows an action started or stopped elsewhere, without raising Toggled.
    void ShowActive(bool on);

    bool Pending() const { return _pending; }
    Vector2 LampCentre() const { return {Size().X - LampInset, Size().Y / 2}; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable& _gfx;
    int32_t _icon;
    bool _pending = true;
};

}
