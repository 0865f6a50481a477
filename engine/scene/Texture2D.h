#pragma once
// A 2D texture: a size, a CPU copy of its pixels, and a slot where the renderer keeps its GPU copy.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Variant.h"
#include "engine/core/Resource.h"
#include "engine/scene/Image.h"

namespace engine {

class Texture2D : public Resource {
public:
    ~Texture2D() override;

    virtual int GetWidth() const;
    virtual int GetHeight() const;
    Vector2 GetSize() const { return {float(GetWidth()), float(GetHeight())}; }
    // A copy of the pixels (null when the texture has none), so callers may change it freely.
    virtual Ref<Image> GetImage() const;

    // Renderer side (main thread). The renderer uploads PeekImageInternal() whenever ContentVersion()
    // differs from the version it last uploaded, keeping its own handle in GpuHandle.
    virtual const Image* PeekImageInternal() const { return _image.get(); }
    virtual uint64_t ContentVersion() const { return _version; }
    struct GpuState {
        uint32_t Handle = 0;
        uint64_t UploadedVersion = 0;
        bool HasMipmaps = false;
    };
    GpuState& GpuInternal() const { return _gpu; }
    // Non-zero for a viewport's texture: the renderer samples that viewport's render target instead.
    virtual ObjectId RenderTargetViewportInternal() const { return 0; }
    // Called with the handle of every texture freed while holding one, from whichever thread dropped
    // the last reference; the renderer queues the deletion for the main thread.
    using GpuReleaseHook = std::function<void(uint32_t handle)>;
    static void SetGpuReleaseHook(GpuReleaseHook hook);

protected:
    // Takes the image as is (no copy) and marks the texture for upload.
    void SetImageInternal(Ref<Image> image);

private:
    Ref<Image> _image;
    uint64_t _version = 0;
    mutable GpuState _gpu;
};

} // namespace engine
