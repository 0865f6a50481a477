#pragma once
// The centre-screen banner announcing arena events: a large title with an optional subtitle that pops in,
// holds and fades out.
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Tween.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class BattleBanner : public Control {
public:
    static constexpr double PopSeconds = 0.22;
    static constexpr double FadeInSeconds = 0.15;
    static constexpr double FadeOutSeconds = 0.3;
    static constexpr float PopScale = 1.6f;
    static constexpr int ShortTitleSize = 96; // titles of fewer than 3 characters
    static constexpr int TitleSize = 64;

    BattleBanner();

    void Show(const std::string& title, const std::string& subtitle, Color colour, double seconds);
    void Layout();

    Label* TitleLabel() const { return _title; }
    Label* SubtitleLabel() const { return _sub; }

private:
    Label* _title;
    Label* _sub;
    Ref<Tween> _tw;
};

}
