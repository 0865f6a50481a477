#include "engine/scene/Viewport.h"

#include "engine/servers/DisplayServer.h"

namespace engine {

Viewport::Viewport() { SetName("Viewport"); }

Window::Window() { SetName("root"); }

void Window::SetTitle(const std::string& title) {
    _title = title;
    DisplayServer::WindowSetTitle(title);
}

} // namespace engine
