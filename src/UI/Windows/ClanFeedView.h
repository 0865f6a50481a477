#pragma once
// The clan chat lines floating over the top left of the play area: one label per line of the clan feed,
// each fading by its own age. Takes no input; clicks pass to the world below.
#include "Core/Models/ClanFeedModel.h"
#include "Morvek.h"
#include "engine/scene/gui/BoxContainer.h"

namespace Morvek::UI {

class ClanFeedView : public VBoxContainer {
public:
    static constexpr int FontSize = 15;
    static constexpr int Outline = 3;
    static constexpr float OutlineAlpha = 0.85f;

    explicit ClanFeedView(Core::ClanFeedModel& model);

    // The clock the feed's lines are stamped with: engine milliseconds since start, in seconds.
    static double Now();

protected:
    void _Process(double delta) override;

private:
    Core::ClanFeedModel& _model;
    int32_t _shown = -1;
};

} // namespace Morvek::UI
