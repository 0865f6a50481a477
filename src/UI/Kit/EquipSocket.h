#pragma once
// One equipment slot of the character sheet: a small glyph of the slot's kind above a square box holding the
// equipped item's picture, or the same glyph large and faint when the slot is empty.
#include <cstdint>
#include <optional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class EquipSocket : public Control {
public:
    static constexpr uint8_t Sword = 1, Shield = 2, Helmet = 3;  // any other kind is a tunic
    static constexpr float GlyphStrip = 20;                      // above the box, for the small glyph

    EquipSocket(const Core::Data::GfxTable& gfx, uint8_t kind, float size);

    void Set(const std::string& slotName, const std::optional<Core::Protocol::EquipmentItem>& item);
    uint8_t Kind() const { return _kind; }
    int32_t Icon() const { return _icon; }
    bool Pending() const { return _pending; }

    static void DrawGlyph(CanvasItem* canvas, uint8_t kind, Vector2 centre, float size, Color colour);

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable& _gfx;
    uint8_t _kind;
    float _size;
    int32_t _icon = 0;
    bool _pending = false;
};

}
