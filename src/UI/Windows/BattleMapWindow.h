#pragma once
// The battle server's map ("Mapa del Battle Server"): the duel hall from above with its free arena, its
// cubicles and the player's tile, the duel rooms of each size, and where the player stands. Read-only.
#include <functional>
#include <string>
#include <tuple>

#include "Core/Data/BattleConfig.h"
#include "Core/Data/WorldLayout.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class BattleMapWindow : public ParchmentWindow {
public:
    // Map number and tile x, y; all 0 off any map.
    using PositionFn = std::function<std::tuple<uint16_t, int32_t, int32_t>()>;
    using PictureFn = std::function<Ref<Texture2D>(uint16_t map)>;

    static constexpr Vector2 CanvasSize{420, 420};
    static constexpr float HallTiles = 100;     // the hall is drawn this many tiles across
    static constexpr float SideWidth = 220;
    static constexpr Vector2 RoomPictureSize{48, 48};
    static constexpr float MarkerGrow = 2;      // the player's tile, pixels larger on every side

    BattleMapWindow(const Core::Data::BattleConfig& battle, const Core::Data::WorldLayout& layout, PositionFn position);
    ~BattleMapWindow() override;

    // The minimap picture of a map, or null; unset, the shared minimap pictures.
    void SetPictures(PictureFn pictures) { _pictures = std::move(pictures); }

    void DrawHall();

    // Probes.
    Control* CanvasForTests() const { return _canvas; }
    engine::Label* WhereForTests() const { return _where; }
    VBoxContainer* RoomsForTests() const { return _roomsBox; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Ref<Texture2D> Picture(uint16_t map) const;

    const Core::Data::BattleConfig& _battle;
    const Core::Data::WorldLayout& _layout;
    PositionFn _position;
    PictureFn _pictures;
    Control* _canvas;
    engine::Label* _where;
    VBoxContainer* _roomsBox = nullptr;
};

} // namespace Morvek::UI
