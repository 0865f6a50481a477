#pragma once
// The inspected character's figure on a softly lit slot; "?" when the figure cannot be drawn.
#include <cstdint>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class GmPortrait : public Control {
public:
    GmPortrait(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars);
    void Set(int32_t body, int32_t head);
    int32_t BodyId() const { return _body; }
    int32_t HeadId() const { return _head; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _gfx;
    const Core::Data::CharTables* _chars;
    int32_t _body = 0, _head = 0;
    bool _pending = false;
};

} // namespace Morvek::UI
