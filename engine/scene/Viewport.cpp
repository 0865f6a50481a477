#include "engine/scene/Viewport.h"

namespace engine {

Viewport::Viewport() { SetName("Viewport"); }

Window::Window() { SetName("root"); }

void Window::SetTitle(const std::string& title) { _title = title; }

} // namespace engine
