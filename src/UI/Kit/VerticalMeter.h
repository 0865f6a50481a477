#pragma once
// A small upright pill-shaped gauge filling from the bottom.
#include <optional>

#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/StyleBoxFlat.h"

namespace Morvek::UI {

class VerticalMeter : public Control {
public:
    VerticalMeter();

    Color Fill() const { return _fillColor; }
    void SetFill(Color fill);
    // Kept in 0..1.
    float Ratio() const { return _ratio; }
    void SetRatio(float ratio);

    // Fill height in pixels for the current ratio and size (0 when empty).
    float FillHeight() const;

    static Ref<StyleBoxFlat> Rounded(Color background, std::optional<Color> border, int radius, int borderWidth = 0);

protected:
    void _Draw() override;

private:
    Color _fillColor = MorvekTheme::Palette::Strength;
    float _ratio = 0;
};

}
