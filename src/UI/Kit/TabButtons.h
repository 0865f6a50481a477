#pragma once
// Factories for tab buttons kept exclusive by a ButtonGroup.
#include <string>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/ButtonGroup.h"

namespace Morvek::UI {

class TextTabButton;

class TabButtons {
public:
    static constexpr float SmallHeight = 28; // pixels

    // A compact framed toggle button that turns primary while pressed.
    static Button* Small(const std::string& text, const Ref<ButtonGroup>& group, float width);
    static TextTabButton* Text(const std::string& text, const Ref<ButtonGroup>& group, int fontSize);
};

}
