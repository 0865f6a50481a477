#pragma once
// A font drawn from another one with other settings: embolden strength, line spacing and OpenType
// features (small capitals, lining figures...).
#include "engine/scene/resources/Font.h"

namespace engine {

class FontVariation : public Font {
public:
    const Ref<Font>& BaseFont() const { return _base; }
    void SetBaseFont(Ref<Font> base);

    // Outline growth of every glyph; 0.35 reads as a clear bold (negative values are ignored).
    float VariationEmbolden() const { return _embolden; }
    void SetVariationEmbolden(float strength);

    // Features applied when shaping with every face of the base's chain (a face without them is unchanged).
    const std::vector<text::FontFeature>& OpenTypeFeatures() const { return _features; }
    void SetOpenTypeFeatures(std::vector<text::FontFeature> features);

    float SpacingTop() const override { return _spacingTop; }
    float SpacingBottom() const override { return _spacingBottom; }
    void SetSpacingTop(float px);
    void SetSpacingBottom(float px);

protected:
    void CollectOwnFaces(std::vector<FaceEntry>& out) const override;

private:
    Ref<Font> _base;
    float _embolden = 0;
    float _spacingTop = 0, _spacingBottom = 0;
    std::vector<text::FontFeature> _features;
};

} // namespace engine
