#include "engine/scene/gui/ViewportGui.h"

#include "engine/scene/Viewport.h"

namespace engine {

void ViewportGui::HandleInput(const Ref<InputEvent>&) {}

Control* ViewportGui::Hovered() const { return nullptr; }
Control* ViewportGui::FocusOwner() const { return nullptr; }
void ViewportGui::ReleaseFocus() {}

} // namespace engine
