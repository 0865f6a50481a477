/*
 * Stores pixels as one tightly packed byte array and creates, edits, loads and saves them. Size,
 * format and bytes have to agree, because every pixel address is computed from them; operations
 * that change the size build a new buffer and install all parts together through SetDataInternal.
 * Whole-image copies work on raw bytes, while Fill and Convert go through the float colours of
 * GetPixel and SetPixel. Files pass through the PNG codec in both directions, and a failed load
 * leaves the current pixels as they were.
 */
#include "engine/scene/Image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/io/PngCodec.h"

namespace engine {

namespace {
// Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(Mathf::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool ValidSize(int width, int height) { return width > 0 && height > 0 && width <= Image::MaxSize && height <= Image::MaxSize; }

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set the bad flag, so only a real read error fails
    // here; an empty file succeeds and is left to the decoder.
    return !in.bad();
}
} // namespace

int Image::BytesPerPixel(Format format) {
    switch (format) {
    case Format::L8: return 1;
    case Format::Rgb8: return 3;
    case Format::Rgba8: return 4;
    }
    return 4;
}

Ref<Image> Image::Create(int width, int height, bool, Format format) {
    auto image = MakeRef<Image>();
    // On a refused size the caller gets an empty image, not null, so IsEmpty is the test for
    // failure.
    if (!ValidSize(width, height)) {
        GD::PushError("[image] cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " image");
        return image;
    }
    image->SetDataInternal(width, height, format, std::vector<uint8_t>(size_t(width) * height * BytesPerPixel(format), 0));
    return image;
}

Ref<Image> Image::CreateFromData(int width, int height, bool mipmaps, Format format, const std::vector<uint8_t>& data) {
    auto image = MakeRef<Image>();
    // A need of 0 marks an invalid size, which the next check refuses together with data of the
    // wrong length.
    size_t need = ValidSize(width, height) ? size_t(width) * height * BytesPerPixel(format) : 0;
    // A 4x4 Rgba8 image needs 64 bytes; 80 bytes pass only with mipmaps set, and the bytes after
    // the first 64 are dropped.
    if (need == 0 || data.size() < need || (!mipmaps && data.size() != need)) {
        GD::PushError("[image] data of " + std::to_string(data.size()) + " bytes does not fit a " + std::to_string(width) + "x" +
                      std::to_string(height) + " image");
        return image;
    }
    image->SetDataInternal(width, height, format, std::vector<uint8_t>(data.begin(), data.begin() + need));
    return image;
}

Ref<Image> Image::LoadFromFile(const std::string& path) {
    auto image = MakeRef<Image>();
    if (image->Load(path) != Error::Ok) return nullptr;
    return image;
}

// The length of data is not checked against the size and format, so the caller must supply exactly
// width * height * bytes per pixel for the pixel addressing to hold.
void Image::SetDataInternal(int width, int height, Format format, std::vector<uint8_t> data) {
    _width = width;
    _height = height;
    _format = format;
    _data = std::move(data);
}

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        GD::PushError("[image] pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
        return Color::Transparent();
    }
    // Rows follow each other without padding: in an Rgb8 image 10 wide, pixel (2, 1) starts at
    // byte (10 + 2) * 3 = 36.
    const uint8_t* p = &_data[(size_t(y) * _width + x) * BytesPerPixel(_format)];
    switch (_format) {
    case Format::L8: return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1};
    case Format::Rgb8: return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    case Format::Rgba8: return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    return {};
}

void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        GD::PushError("[image] pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
        return;
    }
    uint8_t* p = &_data[(size_t(y) * _width + x) * BytesPerPixel(_format)];
    switch (_format) {
    // Grey is the plain mean of the three channels, without brightness weights, so pure red is
    // stored as 85; alpha is dropped.
    case Format::L8: p[0] = ToByte((c.R + c.G + c.B) / 3.0f); break;
    case Format::Rgb8: p[0] = ToByte(c.R); p[1] = ToByte(c.G); p[2] = ToByte(c.B); break;
    case Format::Rgba8: p[0] = ToByte(c.R); p[1] = ToByte(c.G); p[2] = ToByte(c.B); p[3] = ToByte(c.A); break;
    }
}

void Image::Fill(Color c) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) SetPixel(x, y, c);
}

void Image::Convert(Format format) {
    // An empty image has no pixels to translate, so only its format is recorded.
    if (format == _format || IsEmpty()) {
        _format = format;
        return;
    }
    Image out;
    // Pixel sizes differ between formats, so the result is built in a second image while this one
    // is still being read.
    out.SetDataInternal(_width, _height, format, std::vector<uint8_t>(size_t(_width) * _height * BytesPerPixel(format)));
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) out.SetPixel(x, y, GetPixel(x, y));
    *this = std::move(out);
}

void Image::Crop(int width, int height) {
    if (!ValidSize(width, height)) {
        GD::PushError("[image] cannot crop to " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    int bpp = BytesPerPixel(_format);
    // The target may be larger than the image in either direction; bytes that no source row covers
    // stay zero.
    std::vector<uint8_t> data(size_t(width) * height * bpp, 0);
    // Only the overlap is copied, row by row, because the two buffers have different row lengths.
    // For an empty image the overlap is zero and nothing is read.
    int w = std::min(width, _width), h = std::min(height, _height);
    for (int y = 0; y < h; ++y)
        std::memcpy(&data[size_t(y) * width * bpp], &_data[size_t(y) * _width * bpp], size_t(w) * bpp);
    SetDataInternal(width, height, _format, std::move(data));
}

void Image::Resize(int width, int height, Interpolation interpolation) {
    if (!ValidSize(width, height) || IsEmpty()) {
        GD::PushError("[image] cannot resize to " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    int bpp = BytesPerPixel(_format);
    std::vector<uint8_t> data(size_t(width) * height * bpp);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* out = &data[(size_t(y) * width + x) * bpp];
            // Sample at pixel centres so a same-size resize is exact.
            float sx = (x + 0.5f) * _width / width - 0.5f, sy = (y + 0.5f) * _height / height - 0.5f;
            if (interpolation == Interpolation::Nearest) {
                // Going from width 2 to 4, sx runs -0.25, 0.25, 0.75, 1.25, which picks source
                // columns 0, 0, 1, 1.
                int ix = Mathf::Clamp(int(std::floor(sx + 0.5f)), 0, _width - 1);
                int iy = Mathf::Clamp(int(std::floor(sy + 0.5f)), 0, _height - 1);
                std::memcpy(out, &_data[(size_t(iy) * _width + ix) * bpp], bpp);
                continue;
            }
            int x0 = Mathf::Clamp(int(std::floor(sx)), 0, _width - 1), y0 = Mathf::Clamp(int(std::floor(sy)), 0, _height - 1);
            // At the right and bottom edges the second sample falls back on the last column or row
            // instead of reading outside the buffer.
            int x1 = std::min(x0 + 1, _width - 1), y1 = std::min(y0 + 1, _height - 1);
            // The clamp stops extrapolation at the borders: sx -0.25 gives x0 0 and fx 0, so the
            // edge pixel is used unchanged.
            float fx = Mathf::Clamp(sx - x0, 0.0f, 1.0f), fy = Mathf::Clamp(sy - y0, 0.0f, 1.0f);
            // Each channel is blended on its own, first along x in both rows, then along y. With
            // bytes 0 and 100 and fx 0.25, a row gives 25.
            for (int c = 0; c < bpp; ++c) {
                auto at = [&](int px, int py) { return float(_data[(size_t(py) * _width + px) * bpp + c]); };
                float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                out[c] = uint8_t(Mathf::Clamp(top + (bottom - top) * fy + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    SetDataInternal(width, height, _format, std::move(data));
}

Ref<Image> Image::GetRegion(Rect2i region) const {
    // Clipping moves the edges inwards, so the result can be smaller than requested: a region at x
    // -2 with width 5 yields columns 0 to 2.
    int x0 = std::max(region.Position.X, 0), y0 = std::max(region.Position.Y, 0);
    int x1 = std::min(region.End().X, _width), y1 = std::min(region.End().Y, _height);
    auto out = MakeRef<Image>();
    // No overlap gives an empty image, not null.
    if (x1 <= x0 || y1 <= y0) return out;
    int bpp = BytesPerPixel(_format), w = x1 - x0;
    std::vector<uint8_t> data(size_t(w) * (y1 - y0) * bpp);
    for (int y = y0; y < y1; ++y)
        std::memcpy(&data[size_t(y - y0) * w * bpp], &_data[(size_t(y) * _width + x0) * bpp], size_t(w) * bpp);
    out->SetDataInternal(w, y1 - y0, _format, std::move(data));
    return out;
}

void Image::BlitRect(const Ref<Image>& src, Rect2i srcRect, Vector2i dst) {
    if (!src || src->IsEmpty()) return;
    if (src->_format != _format) {
        GD::PushError("[image] BlitRect needs both images in the same format");
        return;
    }
    // Clip the source rectangle to the source, then the destination to this image.
    int sx = srcRect.Position.X, sy = srcRect.Position.Y, w = srcRect.Size.X, h = srcRect.Size.Y;
    // Cutting columns off the left of the source moves the destination by the same amount, so the
    // remaining pixels land where they would have. With sx -3, w 8 and dst.X 10, this leaves sx 0,
    // w 5 and dst.X 13.
    if (sx < 0) { dst.X -= sx; w += sx; sx = 0; }
    if (sy < 0) { dst.Y -= sy; h += sy; sy = 0; }
    w = std::min(w, src->_width - sx);
    h = std::min(h, src->_height - sy);
    // The same in the other direction: a destination at -2 skips two source columns and narrows
    // the copy by two.
    if (dst.X < 0) { sx -= dst.X; w += dst.X; dst.X = 0; }
    if (dst.Y < 0) { sy -= dst.Y; h += dst.Y; dst.Y = 0; }
    w = std::min(w, _width - dst.X);
    h = std::min(h, _height - dst.Y);
    // Width and height may have gone negative in any step above, so this one check after all the
    // clipping covers every case without overlap.
    if (w <= 0 || h <= 0) return;
    int bpp = BytesPerPixel(_format);
    // memmove: the source may be this image.
    for (int y = 0; y < h; ++y)
        std::memmove(&_data[(size_t(dst.Y + y) * _width + dst.X) * bpp], &src->_data[(size_t(sy + y) * src->_width + sx) * bpp], size_t(w) * bpp);
}

void Image::FixAlphaEdges() {
    if (_format != Format::Rgba8 || IsEmpty()) return;
    constexpr int Radius = 2;
    constexpr uint8_t Opaque = 128;
    // Colours are read from the untouched pixels and written to a copy; otherwise filled pixels
    // would serve as sources for later ones and results would depend on scan order.
    std::vector<uint8_t> out = _data;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            uint8_t* p = &out[(size_t(y) * _width + x) * 4];
            // Pixels at or above the threshold keep their colour. The others change colour only,
            // never alpha.
            if (p[3] >= Opaque) continue;
            int best = 1 << 30;
            for (int dy = -Radius; dy <= Radius; ++dy) {
                for (int dx = -Radius; dx <= Radius; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) continue;
                    const uint8_t* q = &_data[(size_t(ny) * _width + nx) * 4];
                    int d = dx * dx + dy * dy;
                    // The nearest opaque pixel wins by squared distance, so a diagonal neighbour
                    // at 2 beats one two columns away at 4. On a tie the first one scanned stays.
                    // With none in range the colour is unchanged.
                    if (q[3] < Opaque || d >= best) continue;
                    best = d;
                    p[0] = q[0]; p[1] = q[1]; p[2] = q[2];
                }
            }
        }
    }
    _data = std::move(out);
}

Error Image::Load(const std::string& path) {
    std::string file = ProjectSettings::GlobalizePath(path);
    std::vector<uint8_t> bytes;
    if (file.empty() || !ReadFile(file, bytes)) {
        GD::PushError("[image] cannot open \"" + path + "\"");
        return Error::FileNotFound;
    }
    Error err = LoadPngFromBuffer(bytes);
    if (err != Error::Ok) GD::PushError("[image] \"" + path + "\" is not a readable PNG");
    return err;
}

Error Image::LoadPngFromBuffer(const std::vector<uint8_t>& bytes) {
    auto png = PngCodec::Decode(bytes.data(), bytes.size(), MaxSize);
    if (!png) return Error::FileCorrupt;
    // Any channel count other than 3 or 4 is taken as single-channel grey.
    Format format = png->Channels == 4 ? Format::Rgba8 : (png->Channels == 3 ? Format::Rgb8 : Format::L8);
    SetDataInternal(png->Width, png->Height, format, std::move(png->Data));
    return Error::Ok;
}

std::vector<uint8_t> Image::SavePngToBuffer() const {
    if (IsEmpty()) return {};
    int channels = _format == Format::L8 ? 1 : (_format == Format::Rgb8 ? 3 : 4);
    return PngCodec::Encode(_width, _height, channels, _data.data());
}

Error Image::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        GD::PushError("[image] cannot save an empty image to \"" + path + "\"");
        return Error::InvalidData;
    }
    std::string file = ProjectSettings::GlobalizePath(path);
    // Encoding comes before the file is opened, because opening truncates it; a failed encode thus
    // leaves an existing file intact.
    std::vector<uint8_t> bytes = SavePngToBuffer();
    if (bytes.empty()) return Error::Failed;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (file.empty() || !out) {
        GD::PushError("[image] cannot write \"" + path + "\"");
        return Error::FileCantWrite;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Buffered bytes may reach the disk only on close, so the stream is tested after it to catch
    // late write errors.
    if (!out) {
        GD::PushError("[image] cannot write \"" + path + "\"");
        return Error::FileCantWrite;
    }
    return Error::Ok;
}

} // namespace engine
