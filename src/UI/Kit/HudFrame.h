#pragma once
// The wooden frame of the in-game screen: four bands of one large wooden plate around the opening the
// world is seen through, with a leather rim and a soft inner shadow. Clicks inside the opening pass
// through to the world.
#include <array>

#include "Core/Models/HudLayout.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/StyleBoxTexture.h"

namespace Morvek::UI {

class HudFrame : public Control {
public:
    static constexpr float WindowRim = 4;  // how far the leather rim reaches outside the opening
    static constexpr int ShadowLines = 6;
    static constexpr float ShadowAlpha = 0.13f;  // of the outermost shadow line

    HudFrame();
    ~HudFrame() override;

    const Core::HudLayout& Layout() const { return _l; }
    // A layout whose five rectangles equal the stored ones changes nothing.
    void SetLayout(const Core::HudLayout& layout);
    // Lays the bands and the rim out from the layout (also after the owner resizes the frame).
    void Place();

    Control* BandForTests(int i) const { return _bands[i]; }
    Control* RimForTests() const { return _rim; }

protected:
    void _Ready() override;
    bool _HasPoint(Vector2 point) const override;

private:
    void DrawBand(Control* band);
    void DrawWindowRim();

    Core::HudLayout _l;
    std::array<Control*, 4> _bands{};  // top, bottom, left, right
    Control* _rim;
    Ref<StyleBox> _plate;
    Ref<StyleBoxTexture> _window;
};

} // namespace Morvek::UI
