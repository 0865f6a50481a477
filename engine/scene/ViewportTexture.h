#pragma once
// What a viewport last drew, usable as a texture (a TextureRect showing a SubViewport) and readable
// back as an Image (screenshots, frozen frames).
#include "engine/core/Object.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Viewport;

class ViewportTexture : public Texture2D {
public:
    explicit ViewportTexture(const Viewport* viewport);

    int GetWidth() const override;
    int GetHeight() const override;
    // The last drawn frame, top row first; an empty image when nothing was drawn (the null display).
    Ref<Image> GetImage() const override;

    ObjectId RenderTargetViewportInternal() const override { return _viewport; }

private:
    ObjectId _viewport;
};

} // namespace engine
