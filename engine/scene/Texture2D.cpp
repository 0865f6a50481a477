/*
 * Holds a texture's pixels, counts their versions for upload, and reports its GPU handle when
 * destroyed.
 */
#include "engine/scene/Texture2D.h"

#include <mutex>

#include "engine/core/input/Input.h"

namespace engine {

namespace {
std::mutex gHookMutex;
Texture2D::GpuReleaseHook gReleaseHook;
// The input checks custom cursor images by their size, which only a texture knows.
const bool gCursorSizeSet = [] {
    Input::SetCursorImageSizeFunc([](const Texture2D& image) { return image.GetSize(); });
    return true;
}();
} // namespace

Texture2D::~Texture2D() {
    // Only a texture that got a handle has anything to release.
    if (_gpu.Handle == 0) return;
    // The hook runs under this mutex, so it must not call SetGpuReleaseHook or free another
    // texture holding a handle.
    std::lock_guard lock(gHookMutex);
    if (gReleaseHook) gReleaseHook(_gpu.Handle);
}

void Texture2D::SetGpuReleaseHook(GpuReleaseHook hook) {
    std::lock_guard lock(gHookMutex);
    gReleaseHook = std::move(hook);
}

int Texture2D::GetWidth() const { return _image ? _image->GetWidth() : 0; }
int Texture2D::GetHeight() const { return _image ? _image->GetHeight() : 0; }

Ref<Image> Texture2D::GetImage() const {
    if (!_image || _image->IsEmpty()) return nullptr;
    return MakeRef<Image>(*_image);
}

void Texture2D::SetImageInternal(Ref<Image> image) {
    _image = std::move(image);
    ++_version;
}

} // namespace engine
