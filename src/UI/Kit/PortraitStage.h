#pragma once
// The framed little stage of the statistics window on which the own character stands: a warm glow behind the
// figure, a dark floor band with a faint gold line and an oval shadow at the feet.
#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "UI/Kit/CharacterPreview.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class PortraitStage : public Control {
public:
    static constexpr float FigureZoom = 1.15f;
    static constexpr int GlowRings = 10;

    PortraitStage(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);
    CharacterPreview* Figure() const { return _figure; }

protected:
    void _Draw() override;

private:
    CharacterPreview* _figure;
};

}
