#pragma once
// A round status light with a soft halo and a highlight; its owner picks the colour.
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class SheetDot : public Control {
public:
    SheetDot();
    Color DotColor() const { return _color; }
    void SetDotColor(Color c);

protected:
    void _Draw() override;

private:
    Color _color = MorvekTheme::Palette::InkFaded;
};

} // namespace Morvek::UI
