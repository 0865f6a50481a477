/*
 * Turns font bytes into a face that the font keeps. A path is read whole into memory and then
 * parsed; bytes handed in go straight to the parser. Loading into an existing font swaps the new
 * face in only after parsing succeeds, then invalidates the cache.
 */
#include "engine/scene/resources/FontFile.h"

#include <fstream>

#include "engine/core/GD.h"

namespace engine {

namespace {
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    // Opening at the end makes tellg give the file's size, so the seek back to the start must come
    // before the read. An empty file counts as read, with no bytes, and is left for the parser to
    // judge.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(out.data()), size));
}
} // namespace

Ref<FontFile> FontFile::LoadFromFile(const std::string& path) {
    auto font = MakeRef<FontFile>();
    if (!font->LoadDynamicFont(path)) return nullptr;
    return font;
}

Ref<FontFile> FontFile::LoadFromBytes(std::vector<uint8_t> bytes, const std::string& name) {
    auto face = text::FontFace::Create(std::move(bytes));
    if (!face) {
        GD::PushError("[font] cannot read font " + (name.empty() ? std::string("data") : name) + ": " + face.ErrorText());
        return nullptr;
    }
    auto font = MakeRef<FontFile>();
    font->_face = std::move(face).Value();
    font->SetResourcePath(name);
    return font;
}

bool FontFile::SetData(std::vector<uint8_t> bytes) {
    auto face = text::FontFace::Create(std::move(bytes));
    if (!face) {
        GD::PushError("[font] cannot read font " + ResourcePath() + ": " + face.ErrorText());
        return false;
    }
    _face = std::move(face).Value();
    InvalidateCache();
    return true;
}

bool FontFile::LoadDynamicFont(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        GD::PushError("[font] cannot open font file " + path);
        return false;
    }
    auto face = text::FontFace::Create(std::move(bytes));
    if (!face) {
        GD::PushError("[font] cannot read font " + path + ": " + face.ErrorText());
        return false;
    }
    // Face, path and cache change only here, past both failures, so a failed load leaves the font
    // as it was.
    _face = std::move(face).Value();
    SetResourcePath(path);
    InvalidateCache();
    return true;
}

void FontFile::CollectOwnFaces(std::vector<FaceEntry>& out) const {
    if (_face) out.push_back({_face, 0, {}});
}

} // namespace engine
