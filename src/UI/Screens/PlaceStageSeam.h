#pragma once
// The streamed world behind the character screens: a full-screen view of the world around one place, sharp and lit
// inside the lens, blurred and dimmed outside. The stage itself is built on the world streamer, which is not part
// of this build yet; the screens reach it through this interface, and MakePlaceStage answers none (said once in the
// log) until it is, so a screen shows its backdrop with no world behind the figure.
#include <cstdint>
#include <functional>

#include "App/GameData.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class PlaceStageView : public Control {
public:
    // Asks for a place (map 0: none); the stage fades to it over its next frames. The place already wanted: nothing.
    virtual void Show(uint16_t map, int32_t x, int32_t y) = 0;
    // The stage shows exactly that place.
    virtual bool Showing(uint16_t map, int32_t x, int32_t y) const = 0;
    // Both setters re-aim the stage only when the value changes.
    virtual void SetLens(Rect2 lens) = 0;
    virtual Rect2 Lens() const = 0;
    virtual void SetFocusPoint(Vector2 focus) = 0;
    virtual Vector2 FocusPoint() const = 0;
    // 0..1: how far the swap to the wanted place has come (smoothstep).
    virtual float Shown() const = 0;
    // A place is wanted and the world layout knows its map.
    virtual bool HasPlace() const = 0;
    virtual bool IsReady() const = 0;
    virtual int32_t BuiltChunks() const = 0;
};

// What makes a stage on the game data; tests and the gallery set a double.
using PlaceStageMaker = std::function<PlaceStageView*(const App::GameData& data)>;
PlaceStageMaker& PlaceStageFactory();
// A new stage from the factory; none while no stage is part of the build.
PlaceStageView* MakePlaceStage(const App::GameData& data);

} // namespace Morvek::UI
