#pragma once
// One party member's face in the party window: the member's disc painted by the party bar's painter. Takes no
// clicks; repaints every frame until its textures have loaded.
#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class MateFace : public Control {
public:
    static constexpr Vector2 MinSize{44, 48};
    static constexpr float Radius = 19;
    static constexpr float DropY = 3;  // the disc sits this much below the centre, pixels

    MateFace(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, Core::Protocol::PartyMember member,
             bool leader);

    const Core::Protocol::PartyMember& Member() const { return _member; }
    bool Leader() const { return _leader; }
    bool PendingForTests() const { return _pending; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _gfx;
    const Core::Data::CharTables* _chars;
    Core::Protocol::PartyMember _member;
    bool _leader;
    bool _pending = false;
};

} // namespace Morvek::UI
