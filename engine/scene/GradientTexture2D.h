#pragma once
// A gradient rasterised into a texture: linear along FillFrom -> FillTo, radial around FillFrom
// reaching the last colour at FillTo, or square. Redrawn when it or its gradient changes.
#include "engine/scene/Gradient.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class GradientTexture2D : public Texture2D {
public:
    enum class FillEnum { Linear = 0, Radial = 1, Square = 2 };

    const Ref<engine::Gradient>& Gradient() const { return _gradient; }
    void SetGradient(const Ref<engine::Gradient>& gradient);
    int Width() const { return _width; }
    void SetWidth(int width);
    int Height() const { return _height; }
    void SetHeight(int height);
    FillEnum Fill() const { return _fill; }
    void SetFill(FillEnum fill);
    // In 0..1 of the texture.
    Vector2 FillFrom() const { return _from; }
    void SetFillFrom(Vector2 from);
    Vector2 FillTo() const { return _to; }
    void SetFillTo(Vector2 to);

    int GetWidth() const override { return _width; }
    int GetHeight() const override { return _height; }
    Ref<Image> GetImage() const override;
    const Image* PeekImageInternal() const override;
    uint64_t ContentVersion() const override;

private:
    void Refresh() const;
    Ref<engine::Gradient> _gradient;
    int _width = 64;
    int _height = 64;
    FillEnum _fill = FillEnum::Linear;
    Vector2 _from{0, 0};
    Vector2 _to{1, 0};
    uint64_t _settings = 1;
    mutable uint64_t _renderedSettings = 0;
    mutable uint64_t _renderedGradient = 0;
    mutable Ref<Image> _pixels;
    mutable uint64_t _version = 0;
};

} // namespace engine
