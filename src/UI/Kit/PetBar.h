#pragma once
// The strip of the own pets' discs, aligned to its right edge: each pet's figure with a health ring and a small
// gem for a marked pet. Clicks land only on discs.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/PetsModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "UI/Kit/DiscStrip.h"

namespace Morvek::UI {

class PetBar : public DiscStrip {
public:
    static constexpr float Disc = 37;
    static constexpr float Gap = 6;
    static constexpr float HitRadius = 19.5f;
    static constexpr float FigureScale = 1.2f;

    PetBar(const Core::PetsModel& model, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);

    static float WidthFor(int count);
    Rect2 CircleRect(int i) const override;

    Event<const Core::Protocol::PetEntry&, Rect2> PetClicked;

protected:
    uint32_t Revision() const override { return _model.Version(); }
    int Count() const override { return int(Pets().size()); }
    std::string TooltipFor(int index) const override;
    void Report(int index, Rect2 globalDisc) override;
    void _Draw() override;

private:
    const std::vector<Core::Protocol::PetEntry>& Pets() const { return _model.Entries(); }

    const Core::PetsModel& _model;
    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
};

}
