#pragma once
// The strip of party discs over the game view: each other member's face with a health ring, a mana arc, a crown
// for the leader and marks for far, dead and disconnected members, the name under it. Clicks land only on discs.
// DrawMate paints one disc anywhere (the minimap, the world map, the party window).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/PartyModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"
#include "UI/Kit/DiscStrip.h"

namespace Morvek::UI {

class PartyBar : public DiscStrip {
public:
    static constexpr float Disc = 40;
    static constexpr float Gap = 10;
    static constexpr float NameH = 14;
    static constexpr float HitRadius = 22;  // the health ring lies just outside the disc
    static constexpr size_t NameCut = 10;   // longer names keep 9 characters and an ellipsis

    using OwnName = std::function<std::string()>;
    using ClassName = std::function<std::string(uint8_t)>;

    PartyBar(const Core::PartyModel& model, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
             OwnName ownName, ClassName className);

    static float WidthFor(int count);
    Rect2 CircleRect(int i) const override;
    const std::vector<Core::Protocol::PartyMember>& Mates() const { return _mates; }
    bool IsLeader(const Core::Protocol::PartyMember& m) const;
    // A name as the disc shows it.
    static std::string ShortName(const std::string& name);

    static bool DrawMate(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                         const Core::Protocol::PartyMember& m, Vector2 centre, float radius, bool leader, bool highlighted);

    Event<const Core::Protocol::PartyMember&, Rect2> MateClicked;

protected:
    uint32_t Revision() const override { return _model.Version(); }
    int Count() const override { return int(_mates.size()); }
    void Rebuild() override;
    std::string TooltipFor(int index) const override;
    void Report(int index, Rect2 globalDisc) override;
    void _Draw() override;

private:
    const Core::PartyModel& _model;
    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    OwnName _ownName;
    ClassName _className;
    std::vector<Core::Protocol::PartyMember> _mates;
};

// The marks of the party discs, shared with the maps.
struct PartyMarks {
    static void Crown(CanvasItem* canvas, Vector2 p, float z);
    static void Skull(CanvasItem* canvas, Vector2 p, float z);
    static void Hourglass(CanvasItem* canvas, Vector2 p, float z);
    // A health ring's colour at fraction h: Blood towards Forest.
    static Color Health(float h);
};

}
