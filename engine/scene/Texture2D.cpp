#include "engine/scene/Texture2D.h"

#include <mutex>

namespace engine {

namespace {
std::mutex gHookMutex;
Texture2D::GpuReleaseHook gReleaseHook;
} // namespace

Texture2D::~Texture2D() {
    if (_gpu.Handle == 0) return;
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
