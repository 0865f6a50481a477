/*
 * Gives a screen its world view, either from the maker set in the factory or as a thin wrapper
 * that passes each call straight to a PlaceStage child and keeps no copy of its values.
 */
#include "UI/Screens/PlaceStageSeam.h"

#include "UI/Kit/PlaceStage.h"

namespace Morvek::UI {

PlaceStageMaker& PlaceStageFactory() {
    static PlaceStageMaker maker; // main thread only
    return maker;
}

PlaceStageView* MakePlaceStage(const std::shared_ptr<const App::GameData>& data) {
    // An empty std::function tests false. The maker is looked up on each call, so setting one
    // later leaves the views already made as they are.
    if (PlaceStageMaker& maker = PlaceStageFactory()) return maker(data);
    return new WorldPlaceStage(data);
}

WorldPlaceStage::WorldPlaceStage(const std::shared_ptr<const App::GameData>& data) : _stage(new PlaceStage(data)) {
    // The wrapper covers its whole parent, so it must let the mouse through to what lies behind
    // it.
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    AddChild(_stage);
}

void WorldPlaceStage::Show(uint16_t map, int32_t x, int32_t y) { _stage->Show(map, x, y); }
bool WorldPlaceStage::Showing(uint16_t map, int32_t x, int32_t y) const { return _stage->Showing(map, x, y); }
void WorldPlaceStage::SetLens(Rect2 lens) { _stage->SetLens(lens); }
Rect2 WorldPlaceStage::Lens() const { return _stage->Lens(); }
void WorldPlaceStage::SetFocusPoint(Vector2 focus) { _stage->SetFocusPoint(focus); }
Vector2 WorldPlaceStage::FocusPoint() const { return _stage->FocusPoint(); }
float WorldPlaceStage::Shown() const { return _stage->Shown(); }
void WorldPlaceStage::SetReveal(float reveal) { _stage->SetReveal(reveal); }
float WorldPlaceStage::Reveal() const { return _stage->Reveal(); }
bool WorldPlaceStage::HasPlace() const { return _stage->HasPlace(); }
bool WorldPlaceStage::IsReady() const { return _stage->IsReady(); }
int32_t WorldPlaceStage::BuiltChunks() const { return _stage->BuiltChunks(); }

} // namespace Morvek::UI
