#pragma once
// The banner shown while the character keeps working at a spot: a leather plaque with the tool swinging
// in a round medallion, the activity's title with travelling dots, the hint to stop, a progress line of
// the 850 ms work cycle and the amount gathered here, which pops on each new gain.
#include <functional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Core/Models/GatheringModel.h"
#include "Morvek.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class WorkingBanner : public Control {
public:
    static constexpr int TryMs = 850;           // one work cycle
    static constexpr float FadeRate = 5;        // per second: a full fade takes 0.2 s
    static constexpr float PopDecay = 3.5f;     // per second
    static constexpr float SlideHeight = 10;    // pixels
    static constexpr const char* Hint = "Caminá o apretá Esc para dejar de trabajar";

    using ToolFn = std::function<int32_t()>;

    WorkingBanner(const Core::GatheringModel& model, const Core::Data::GfxTable& gfx, ToolFn toolGfx);

    float ShowLevel() const { return _show; }
    float Pop() const { return _pop; }
    float Time() const { return _t; }
    uint8_t ShownActivity() const { return _activity; }

    // The pieces of the drawing that depend on the cycle phase and the pop.
    float Phase() const;
    static float StrikeGlowAlpha(float phase);
    static float ToolAngle(float phase, uint8_t kind, float t);
    int GainFontSize() const;

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:

    const Core::GatheringModel& _model;
    const Core::Data::GfxTable& _gfx;
    ToolFn _toolGfx;
    uint8_t _activity = 0;
    float _show = 0;
    float _t = 0;
    float _pop = 0;
    int64_t _gainSeen = -1;
};

}
