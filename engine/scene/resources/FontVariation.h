#pragma once
// A font drawn from another one with other settings: embolden strength and line spacing.
#include "engine/scene/resources/Font.h"

namespace engine {

class FontVariation : public Font {
public:
    const Ref<Font>& BaseFont() const { return _base; }
    void SetBaseFont(Ref<Font> base);

    // Outline growth of every glyph; 0.35 reads as a clear bold (negative values are ignored).
    float VariationEmbolden() const { return _embolden; }
    void SetVariationEmbolden(float strength);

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
};

} // namespace engine
