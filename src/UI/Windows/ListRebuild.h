#pragma once
// Lists are rebuilt, not updated: the old children leave their holder at once and are freed after the frame.
#include <vector>

#include "engine/scene/Node.h"

namespace Morvek::UI {

inline void FreeChildren(engine::Node* holder) {
    for (engine::Node* child : std::vector<engine::Node*>(holder->GetChildren())) {
        holder->RemoveChild(child);
        child->QueueFree();
    }
}

} // namespace Morvek::UI
