#include "PackOut.h"
#include <fstream>
#include <iterator>
#include <png.h>
#include <stdexcept>

namespace Morvek::Pack {

namespace fs = std::filesystem;

void PackOut::WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) {
    fs::path path = _root / rel;
    fs::create_directories(path.parent_path());
    _written.push_back(rel);
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return;
        }
    }
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

void PackOut::WriteText(const std::string& rel, const std::string& text) {
    WriteBytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

void PackOut::WritePng(const std::string& rel, const Raster& image) { WriteBytes(rel, EncodePng(image)); }

bool PackOut::CopyFrom(const std::string& rel, const fs::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    WriteBytes(rel, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    return true;
}

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}
}

std::vector<uint8_t> EncodePng(const Raster& image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: out of memory");
    }
    std::vector<png_bytep> rows(image.Height());
    for (int y = 0; y < image.Height(); ++y)
        rows[y] = const_cast<png_bytep>(image.Bytes().data() + size_t(y) * image.Width() * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}
