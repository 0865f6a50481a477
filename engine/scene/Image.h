#pragma once
// Pixels on the CPU: 8-bit grey, RGB or RGBA, row after row with the top row first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class Image : public Resource {
public:
    // The numbers are stored and quoted by callers, so they are fixed.
    enum class Format { L8 = 0, Rgb8 = 4, Rgba8 = 5 };
    enum class Interpolation { Nearest = 0, Bilinear = 1 };

    // Larger images are refused (a decoded page of this size is already 1 GiB).
    static constexpr int MaxSize = 16384;

    Image() = default;
    // `mipmaps` is accepted for compatibility; mipmaps are made by the renderer when a filter needs them.
    static Ref<Image> Create(int width, int height, bool mipmaps, Format format);
    static Ref<Image> CreateEmpty(int width, int height, bool mipmaps, Format format) { return Create(width, height, mipmaps, format); }
    // Bytes of exactly width x height pixels of the format (more is accepted when mipmaps is set and
    // only the first level is kept). Mismatched data gives an empty image and an error in the log.
    static Ref<Image> CreateFromData(int width, int height, bool mipmaps, Format format, const std::vector<uint8_t>& data);
    // Null (with an error logged) when the file is missing or not a PNG.
    static Ref<Image> LoadFromFile(const std::string& path);

    static int BytesPerPixel(Format format);

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    Vector2i GetSize() const { return {_width, _height}; }
    Format GetFormat() const { return _format; }
    bool IsEmpty() const { return _width == 0 || _height == 0; }
    const std::vector<uint8_t>& GetData() const { return _data; }
    bool HasMipmaps() const { return false; }

    // Images here are never compressed; Decompress exists for callers written for imported textures.
    bool IsCompressed() const { return false; }
    Error Decompress() { return Error::Ok; }

    // Out-of-range coordinates log an error; GetPixel then returns transparent black.
    Color GetPixel(int x, int y) const;
    Color GetPixelv(Vector2i p) const { return GetPixel(p.X, p.Y); }
    void SetPixel(int x, int y, Color color);
    void SetPixelv(Vector2i p, Color color) { SetPixel(p.X, p.Y, color); }
    void Fill(Color color);

    void Convert(Format format);
    // Keeps the top-left part; new area is transparent black.
    void Crop(int width, int height);
    void Resize(int width, int height, Interpolation interpolation = Interpolation::Bilinear);
    // A copy of the rectangle, clipped to the image.
    Ref<Image> GetRegion(Rect2i region) const;
    // Copies `srcRect` of `src` to `dst`, clipped on both sides. Both images must share the format.
    void BlitRect(const Ref<Image>& src, Rect2i srcRect, Vector2i dst);
    // Gives nearly transparent pixels the colour of an opaque neighbour, so filtering does not
    // bleed dark fringes around cut-outs.
    void FixAlphaEdges();

    // PNG through libpng. Grey and RGB files keep their format; anything with alpha becomes Rgba8.
    Error Load(const std::string& path);
    Error LoadPngFromBuffer(const std::vector<uint8_t>& bytes);
    Error SavePng(const std::string& path) const;
    std::vector<uint8_t> SavePngToBuffer() const;

    // Replaces everything at once (decoders, the viewport read-back).
    void SetDataInternal(int width, int height, Format format, std::vector<uint8_t> data);

private:
    int _width = 0;
    int _height = 0;
    Format _format = Format::Rgba8;
    std::vector<uint8_t> _data;
};

} // namespace engine
