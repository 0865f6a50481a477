#pragma once
// The streamed world behind the character screens, as the screens see it: a full-screen view of the world around
// one place, sharp and lit inside the lens, blurred and dimmed outside. MakePlaceStage makes the kit's PlaceStage;
// the screens' tests put a double in its place through the factory, so they can hold a swap half-way or finish it
// at once.
#include <cstdint>
#include <functional>
#include <memory>

#include "App/GameData.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class PlaceStage;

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
    // 0: the selection look; 1: the whole picture sharp and lit.
    virtual void SetReveal(float reveal) = 0;
    virtual float Reveal() const = 0;
    // A place is wanted and the world layout knows its map.
    virtual bool HasPlace() const = 0;
    virtual bool IsReady() const = 0;
    virtual int32_t BuiltChunks() const = 0;
};

// What makes a stage on the game data; tests and the gallery set a double. Unset: the kit's PlaceStage.
using PlaceStageMaker = std::function<PlaceStageView*(const std::shared_ptr<const App::GameData>& data)>;
PlaceStageMaker& PlaceStageFactory();
PlaceStageView* MakePlaceStage(const std::shared_ptr<const App::GameData>& data);

// The kit's stage behind this face; filled in by MakePlaceStage when no double is set.
class WorldPlaceStage final : public PlaceStageView {
public:
    explicit WorldPlaceStage(const std::shared_ptr<const App::GameData>& data);

    void Show(uint16_t map, int32_t x, int32_t y) override;
    bool Showing(uint16_t map, int32_t x, int32_t y) const override;
    void SetLens(Rect2 lens) override;
    Rect2 Lens() const override;
    void SetFocusPoint(Vector2 focus) override;
    Vector2 FocusPoint() const override;
    float Shown() const override;
    void SetReveal(float reveal) override;
    float Reveal() const override;
    bool HasPlace() const override;
    bool IsReady() const override;
    int32_t BuiltChunks() const override;

    PlaceStage* Stage() const { return _stage; }

private:
    PlaceStage* _stage;
};

} // namespace Morvek::UI
