#include "engine/scene/resources/FontVariation.h"

#include "engine/scene/resources/ThemeDB.h"

namespace engine {

void FontVariation::SetBaseFont(Ref<Font> base) {
    if (base.get() == this) return;
    _base = std::move(base);
    InvalidateCache();
}

void FontVariation::SetVariationEmbolden(float strength) {
    _embolden = strength;
    InvalidateCache();
}

void FontVariation::SetOpenTypeFeatures(std::vector<text::FontFeature> features) {
    _features = std::move(features);
    InvalidateCache();
}

void FontVariation::SetSpacingTop(float px) { _spacingTop = px; InvalidateCache(); }
void FontVariation::SetSpacingBottom(float px) { _spacingBottom = px; InvalidateCache(); }

void FontVariation::CollectOwnFaces(std::vector<FaceEntry>& out) const {
    // Without a base the variation draws the theme's fallback font.
    Ref<Font> base = _base ? _base : ThemeDB::FallbackFont();
    if (!base || base.get() == this) return;
    size_t first = out.size();
    std::vector<FaceEntry> faces;
    base->CollectFaces(faces);
    for (auto& f : faces) {
        out.push_back(f);
        // The variation's setting of a feature wins over the base's.
        for (const text::FontFeature& mine : _features) {
            auto& list = out.back().Features;
            std::erase_if(list, [&](const text::FontFeature& have) { return have.Tag == mine.Tag; });
            list.push_back(mine);
        }
    }
    // The embolden applies to the base's own face; fallback faces stay as they are.
    if (out.size() > first && _embolden > 0) out[first].Embolden += _embolden;
}

} // namespace engine
