#pragma once
// The wax seal as a stand-alone button in the top-right corner of a full screen (login, character list).
// Owners connect its Pressed event themselves.
#include <string>

#include "Morvek.h"
#include "engine/scene/gui/TextureButton.h"

namespace Morvek::UI {

class SealCloseButton : public TextureButton {
public:
    static constexpr float SizePx = 40.0f;
    static constexpr float Margin = 18.0f;

    explicit SealCloseButton(const std::string& tooltip = "Salir (Esc)");
};

} // namespace Morvek::UI
