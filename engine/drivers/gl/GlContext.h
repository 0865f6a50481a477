#pragma once
// The link between a display backend that owns an OpenGL 3.3 core context and the renderer:
// the backend calls these with its context current.
#include "engine/core/Math.h"

namespace engine::gl {

// Installs the OpenGL renderer as the rendering backend. False (with a logged reason) when the
// context is not usable.
bool OnContextCreated(bool offscreen);
// Puts the null renderer back and frees the GPU objects while the context is still current.
void OnContextDestroying();
// Copies the root viewport's last frame to the window's framebuffer (before the swap).
void PresentToWindow(Vector2i drawableSize);

} // namespace engine::gl
