#pragma once
// The large centred notice of the heads-up display: a scroll panel with a golden title, a divider and an
// optional subtitle that unrolls above the middle of the screen, stays 2.5 s, rolls up fading and hides.
#include <optional>
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Tween.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class Announcement : public PanelContainer {
public:
    static constexpr double UnrollSeconds = 0.25;
    static constexpr double HoldSeconds = 2.5;
    static constexpr double RollUpSeconds = 0.25;
    static constexpr float RolledScale = 0.2f;  // vertical scale while rolled up
    static constexpr float Raise = 0.12f;       // of the parent's height, above the centre

    Announcement();

    void Show(const std::string& title, const std::string& subtitle = "", std::optional<Color> colour = std::nullopt);

    Label* TitleLabel() const { return _title; }
    Label* SubtitleLabel() const { return _sub; }

private:
    Label* _title;
    Label* _sub;
    Ref<Tween> _tw;
};

}
