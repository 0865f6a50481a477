/*
 * Asks the parent sprite for its frame and origin at draw time, so it keeps no frame state and
 * relies on the sprite to queue its redraws.
 */
#include "Gfx/GfxOutline.h"

#include "Gfx/GfxDraw.h"
#include "Gfx/GfxSprite.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Gfx {

GfxOutline::GfxOutline(GfxSprite* of) : _of(of) {
    SetName("Outline");
    SetShowBehindParent(true);
    SetMaterial(SharedMaterial());
}

const Ref<ShaderMaterial>& GfxOutline::SharedMaterial() {
    static const Ref<ShaderMaterial> material = ShaderCache::Material(Code);
    return material;
}

void GfxOutline::_Draw() {
    const Core::Data::GfxRecord* frame = _of->CurrentFrame();
    for (Vector2 offset : Offsets) GfxDraw::Draw(this, frame, _of->FrameOrigin() + offset);
}

} // namespace Morvek::Gfx
