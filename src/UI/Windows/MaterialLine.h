#pragma once
// One material of the chosen recipe: icon, name, held against needed, and a thin bar of how far the held
// amount goes.
#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class MaterialLine : public Control {
public:
    static constexpr Vector2 MinSize{300, 32};
    static constexpr Rect2 IconRect{0, 1, 28, 28};
    static constexpr float TextX = 40, Baseline = 18, CountRoom = 140;
    static constexpr float BarTop = 24, BarHeight = 3;
    static constexpr int NameFont = 14, CountFont = 13;

    MaterialLine(const Core::Data::GfxTable& gfx, Core::Protocol::RecipeMaterial material, int32_t have);

    const Core::Protocol::RecipeMaterial& Material() const { return _material; }
    int32_t Have() const { return _have; }
    // The held and needed amounts with " / " between them.
    std::string CountText() const;
    // How far the held amount goes: 1 when nothing is needed.
    float Ratio() const;

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _gfx;
    Core::Protocol::RecipeMaterial _material;
    int32_t _have;
};

} // namespace Morvek::UI
