#pragma once
// A texture made from an Image on the CPU; later updates replace its pixels.
#include "engine/scene/Texture2D.h"

namespace engine {

class ImageTexture : public Texture2D {
public:
    // A copy of the image, so later changes to `image` do not show. An empty or null image gives
    // an empty texture.
    static Ref<ImageTexture> CreateFromImage(const Ref<Image>& image);
    // Takes the image without copying (loaders that just decoded it).
    static Ref<ImageTexture> CreateFromImageNoCopyInternal(Ref<Image> image);

    void SetImage(const Ref<Image>& image);
    // New pixels of the same size and format; anything else is refused with an error.
    void Update(const Ref<Image>& image);
};

} // namespace engine
