#pragma once
// One character figure outside the world (body, head, helmet, weapon, shield), facing a heading, standing or
// walking in place, at any zoom; optionally on a slot plate. Its owner sets the look and places it.
#include <cstdint>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class CharacterPreview : public Control {
public:
    static constexpr float FeetMargin = 18;   // the figure's 64-pixel tile ends this far above the bottom, unscaled
    static constexpr double DefaultCycle = 0.6; // seconds of a walk cycle for a graphic without a speed
    static constexpr float HelmetRise = 68;   // the helmet sits this far above the head's cell

    CharacterPreview(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);

    float Zoom = 1.75f;
    bool Plate = true;

    void Set(uint32_t body, uint32_t head, uint32_t helmet, uint32_t weapon, uint32_t shield);
    bool Walking() const { return _walking; }
    void SetWalking(bool on);
    int Heading() const { return _heading; }
    void SetHeading(int heading);
    // The next heading round 1, 2, 3, 4; anything else turns to 3.
    void Turn();
    // The centre of the tile the figure stands on, in the control's coordinates.
    Vector2 TileCenter() const;

    double WalkTime() const { return _walkT; }
    bool Pending() const { return _pending; }

    // The frame of a graphic drawn now: its first while standing, the one the walk clock reaches while walking.
    const Core::Data::GfxRecord* FrameOf(int32_t gfx) const;

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    bool DrawPart(int32_t gfx, Vector2 at);

    const Core::Data::GfxTable& _gfx;
    const Core::Data::CharTables& _chars;
    uint32_t _body = 0, _head = 0, _helmet = 0, _weapon = 0, _shield = 0;
    bool _walking = false;
    int _heading = 3;
    bool _pending = false;
    double _walkT = 0;
};

}
