/*
 * Makes label and bar one child of a layout while keeping both reachable; StatBar is only declared
 * here, so code that uses the bar needs its header.
 */
#pragma once
// A StatBar with its caption written above it.
#include <string>

#include "Morvek.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class StatBar;

class CaptionedBar : public VBoxContainer {
public:
    static constexpr float BarHeight = 18; // pixels

    CaptionedBar(const std::string& kind, const std::string& caption);

    StatBar* Bar() const { return _bar; }
    Label* CaptionLabel() const { return _label; }

private:
    Label* _label;
    StatBar* _bar;
};

}
