#pragma once
// A horizontal bar drawn from skin boxes ("bar_frame" and "bar_" + kind) with the current value and
// the maximum written on it.
#include <optional>
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class StatBar : public Control {
public:
    static constexpr float Inset = 4;      // fill inset from the frame, pixels
    static constexpr float MinFill = 8;    // a non-zero fraction still shows this many pixels
    static constexpr float BigTextHeight = 20;

    StatBar(const std::string& kind, std::optional<std::string> caption);

    // min is the current value.
    void Set(int32_t min, int32_t max);

    // Drawn instead of the numbers when set.
    const std::optional<std::string>& TextOverride() const { return _textOverride; }
    void SetTextOverride(std::optional<std::string> text);

    int32_t Min() const { return _min; }
    int32_t Max() const { return _max; }
    float Shown() const { return _shown; }
    const std::string& FillAsset() const { return _fill; }
    // What _Draw writes on the bar.
    std::string Caption() const;
    int FontSize() const { return Size().Y >= BigTextHeight ? MorvekTheme::SizeFigure + 1 : MorvekTheme::SizeFigure; }
    // Where the fill box goes; empty when nothing is filled.
    Rect2 FillRect() const;

protected:
    void _Draw() override;

private:
    std::string _fill;
    std::optional<std::string> _caption;
    std::optional<std::string> _textOverride;
    int32_t _min = 0;
    int32_t _max = 0;
    float _shown = 0;
};

}
