/*
 * Gives a texture its pixels from an Image, by copying it or by keeping the caller's own
 * reference, and hands the result to SetImageInternal.
 */
#include "engine/scene/ImageTexture.h"

#include "engine/core/GD.h"

namespace engine {

Ref<ImageTexture> ImageTexture::CreateFromImage(const Ref<Image>& image) {
    auto texture = MakeRef<ImageTexture>();
    texture->SetImage(image);
    return texture;
}

Ref<ImageTexture> ImageTexture::CreateFromImageNoCopyInternal(Ref<Image> image) {
    auto texture = MakeRef<ImageTexture>();
    texture->SetImageInternal(std::move(image));
    return texture;
}

void ImageTexture::SetImage(const Ref<Image>& image) {
    // The copy dereferences the image, so null is ruled out first; an empty image is stored as
    // null too.
    SetImageInternal(image && !image->IsEmpty() ? MakeRef<Image>(*image) : nullptr);
}

void ImageTexture::Update(const Ref<Image>& image) {
    const Image* current = PeekImageInternal();
    if (!image || !current || image->GetSize() != current->GetSize() || image->GetFormat() != current->GetFormat()) {
        GD::PushError("[gfx] ImageTexture.Update needs an image of the texture's size and format");
        return;
    }
    SetImageInternal(MakeRef<Image>(*image));
}

} // namespace engine
