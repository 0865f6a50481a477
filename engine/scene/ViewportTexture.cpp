/*
 * Exposes a viewport's output as a texture while holding only its id, so width and height follow
 * the current render size and read 0 once the viewport is gone.
 */
#include "engine/scene/ViewportTexture.h"

#include "engine/scene/Viewport.h"
#include "engine/servers/RenderingServer.h"

namespace engine {

ViewportTexture::ViewportTexture(const Viewport* viewport) : _viewport(viewport ? viewport->GetInstanceId() : 0) {}

int ViewportTexture::GetWidth() const {
    auto* viewport = dynamic_cast<Viewport*>(ObjectDB::Get(_viewport));
    return viewport ? viewport->GetRenderSizeInternal().X : 0;
}

int ViewportTexture::GetHeight() const {
    auto* viewport = dynamic_cast<Viewport*>(ObjectDB::Get(_viewport));
    return viewport ? viewport->GetRenderSizeInternal().Y : 0;
}

Ref<Image> ViewportTexture::GetImage() const {
    Ref<Image> image = RenderingServer::Backend()->ReadViewportImage(_viewport);
    // Callers get an empty image instead of null.
    return image ? image : MakeRef<Image>();
}

} // namespace engine
