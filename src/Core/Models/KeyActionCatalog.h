#pragma once
// The bindable actions in display order: engine input-map action name, label shown to the player, group title.
#include <span>
#include <string_view>

namespace Morvek::Core {

struct KeyAction {
    std::string_view Action;
    std::string_view Label;
    std::string_view Group;
};

class KeyActionCatalog {
public:
    static std::span<const KeyAction> All();
    // The first entry with that action name; nullptr when unknown.
    static const KeyAction* Find(std::string_view action);
};

} // namespace Morvek::Core
