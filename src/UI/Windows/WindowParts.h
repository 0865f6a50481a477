#pragma once
// What the game windows share: the delegates the heads-up display sets on them and the small controls they
// make the same way.
#include <functional>
#include <initializer_list>
#include <string>

#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/scene/Node.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class WindowParts {
public:
    // Sends one request to the game server.
    using SendFn = std::function<void(const Core::Protocol::ClientMessage&)>;
    // Asks the player (title, text, confirm-button text) and runs the action on yes.
    using ConfirmFn = std::function<void(const std::string& title, const std::string& text, const std::string& verb,
                                         std::function<void()> yes)>;

    // A button with its text, theme variation (none: the default button) and tooltip.
    static engine::Button* MakeButton(const std::string& text, const std::string& variation = {}, const std::string& tip = {});
    // A label of a theme variation that wraps at word boundaries from a minimum width.
    static engine::Label* Wrapped(const std::string& variation, float width);
    // Deletes the parts a window made but never put in its tree.
    static void FreeUnparented(std::initializer_list<Node*> parts);
};

} // namespace Morvek::UI
