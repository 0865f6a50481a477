#pragma once
// The minimap panel: the whole current map from its prepared picture, the box of tiles the view shows, the
// player's tile and the party members as face discs (with an arrow toward members on other maps); under it the
// position line, green in a safe zone and red elsewhere. A click raises Clicked; a Shift-click by staff asks to
// warp to the tile under the mouse. Draws only on a change of position, party or pending faces.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Models/PartyModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class Minimap : public PanelContainer {
public:
    struct Position {
        int32_t X = 0, Y = 0;
        uint16_t Map = 0;
        bool operator==(const Position&) const = default;
    };
    using PositionFn = std::function<Position()>;

    static constexpr float CanvasSize = 100;   // pixels, both ways
    static constexpr float Margin = 9;         // content margin of the leather box on every side
    static constexpr int ViewTilesX = 23, ViewTilesY = 17;
    static constexpr float DiscMin = 6, DiscMax = 11, DiscShare = 0.075f;
    static constexpr Color SafeColor = Rgb(0x6fe06a);
    static constexpr Color UnsafeColor = Rgb(0xff5a4e);

    explicit Minimap(PositionFn position);
    ~Minimap() override;

    std::function<std::string(uint16_t map)> MapName;
    std::function<bool()> IsSafe;       // unset counts as safe
    std::function<bool()> CanWarp;      // Shift-click warping allowed (staff)
    const Core::PartyModel* Party = nullptr;
    std::function<std::string()> MyName;
    const Core::Data::GfxTable* Gfx = nullptr;
    const Core::Data::CharTables* Chars = nullptr;
    std::function<std::optional<Vector2>(const Core::Protocol::PartyMember&)> MateToward;

    Event<> Clicked;
    Event<uint16_t, int32_t, int32_t> WarpRequested;  // map, x, y

    const std::string& PositionText() const;
    // Warps to the tile under a point in global canvas coordinates; true when the point lies on the picture.
    bool WarpAt(Vector2 global);
    void DrawMap();
    void DrawMates(uint16_t map, float width);
    // Disc radius for a canvas width.
    static float DiscRadius(float width);

    Control* CanvasForTests() const { return _canvas; }
    engine::Label* NameForTests() const { return _name; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    void OnInput(const Ref<InputEvent>& event);

    PositionFn _position;
    Control* _canvas;
    engine::Label* _name;
    Position _pos;
    std::optional<bool> _safeShown;
    int64_t _partySeen = -1;
    bool _facesPending = false;
};

} // namespace Morvek::UI
