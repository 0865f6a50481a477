/*
 * Draws a gradient into a cached image on demand. Setters store a value and raise a settings
 * counter; GetImage, PeekImageInternal and ContentVersion call Refresh first, which redraws when
 * that counter or the gradient's own version differs from the last drawn pair. Several changes
 * between two reads therefore cost one redraw.
 */
#include "engine/scene/GradientTexture2D.h"

#include "engine/core/GD.h"

namespace engine {

void GradientTexture2D::SetGradient(const Ref<engine::Gradient>& gradient) {
    _gradient = gradient;
    // A replacement gradient may carry the same version number as the old one, so the settings
    // counter has to force the redraw.
    ++_settings;
}

void GradientTexture2D::SetWidth(int width) {
    if (width < 1 || width > Image::MaxSize) {
        GD::PushError("[gfx] GradientTexture2D width " + std::to_string(width) + " refused");
        return;
    }
    _width = width;
    ++_settings;
}

void GradientTexture2D::SetHeight(int height) {
    if (height < 1 || height > Image::MaxSize) {
        GD::PushError("[gfx] GradientTexture2D height " + std::to_string(height) + " refused");
        return;
    }
    _height = height;
    ++_settings;
}

void GradientTexture2D::SetFill(FillEnum fill) {
    _fill = fill;
    ++_settings;
}

void GradientTexture2D::SetFillFrom(Vector2 from) {
    _from = from;
    ++_settings;
}

void GradientTexture2D::SetFillTo(Vector2 to) {
    _to = to;
    ++_settings;
}

void GradientTexture2D::Refresh() const {
    uint64_t gradientVersion = _gradient ? _gradient->Version() : 0;
    if (_pixels && _renderedSettings == _settings && _renderedGradient == gradientVersion) return;
    _renderedSettings = _settings;
    _renderedGradient = gradientVersion;
    ++_version;
    auto image = Image::Create(_width, _height, false, Image::Format::Rgba8);
    Vector2 span = _to - _from;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            // Dividing by size minus one puts the first and last pixels exactly on 0 and 1; a
            // single row or column uses 0.
            Vector2 p{_width > 1 ? float(x) / float(_width - 1) : 0.0f, _height > 1 ? float(y) / float(_height - 1) : 0.0f};
            float offset = 0;
            // Equal fill points would divide by zero, so the whole texture takes the colour at
            // offset 0.
            if (span != Vector2()) {
                switch (_fill) {
                case FillEnum::Linear: offset = span.Dot(p - _from) / span.LengthSquared(); break;
                // From (0.5, 0.5) to (1, 0.5), the corner (1, 1) gives 0.707 / 0.5, about 1.41,
                // clamped below to 1.
                case FillEnum::Radial: offset = (p - _from).Length() / span.Length(); break;
                case FillEnum::Square:
                    offset = std::max(std::abs(p.X - _from.X), std::abs(p.Y - _from.Y)) / std::max(std::abs(span.X), std::abs(span.Y));
                    break;
                }
            }
            offset = Mathf::Clamp(offset, 0.0f, 1.0f);
            image->SetPixel(x, y, _gradient ? _gradient->Sample(offset) : Color::White());
        }
    }
    _pixels = image;
}

Ref<Image> GradientTexture2D::GetImage() const {
    Refresh();
    // The caller gets its own copy, so edits to it do not reach the cache.
    return MakeRef<Image>(*_pixels);
}

const Image* GradientTexture2D::PeekImageInternal() const {
    Refresh();
    return _pixels.get();
}

uint64_t GradientTexture2D::ContentVersion() const {
    Refresh();
    return _version;
}

} // namespace engine
