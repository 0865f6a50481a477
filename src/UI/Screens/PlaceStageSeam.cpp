#include "UI/Screens/PlaceStageSeam.h"

#include "engine/core/GD.h"

namespace Morvek::UI {

PlaceStageMaker& PlaceStageFactory() {
    static PlaceStageMaker maker; // main thread only
    return maker;
}

PlaceStageView* MakePlaceStage(const App::GameData& data) {
    if (PlaceStageMaker& maker = PlaceStageFactory()) return maker(data);
    static bool logged = false;
    if (!logged) GD::Print("[screens] PlaceStage is not part of this build yet: the screens show no world");
    logged = true;
    return nullptr;
}

} // namespace Morvek::UI
