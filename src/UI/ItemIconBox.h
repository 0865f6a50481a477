#pragma once
// One item's icon outside an item grid: an optional slot frame, the graphic fitted inside it and a red
// tint for an item the player cannot use. Takes no input.
#include <cstdint>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class ItemIconBox : public Control {
public:
    static constexpr Vector2 DefaultSize{64, 64};
    static constexpr float IconInset = 8;  // inside the socket
    static constexpr float TintInset = 5;

    explicit ItemIconBox(const Core::Data::GfxTable& table);

    int32_t Gfx() const { return _id; }
    void SetGfx(int32_t gfx);
    // Set only while the box is being set up, before it is first drawn.
    bool Socket() const { return _socket; }
    void SetSocket(bool socket);
    bool Unusable() const { return _unusable; }
    void SetUnusable(bool unusable);

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _table;
    int32_t _id = 0;
    bool _socket = true;
    bool _unusable = false;
    bool _pending = false;
};

} // namespace Morvek::UI
