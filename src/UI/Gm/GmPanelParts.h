#pragma once
// Small layout pieces the staff panel's page files share.
#include <string>

#include "Morvek.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI::GmParts {

inline engine::Label* Caps(const std::string& text) {
    auto* l = new engine::Label(text);
    l->SetThemeTypeVariation("LabelCaps");
    return l;
}

inline HBoxContainer* Row(int separation) {
    auto* r = new HBoxContainer();
    r->AddThemeConstantOverride("separation", separation);
    return r;
}

} // namespace Morvek::UI::GmParts
