// The resource loader's formats for fonts (.ttf, .otf -> FontFile) and shaders (.gdshader -> Shader).
// Both decode on any thread: neither touches the renderer (a shader compiles on first use).
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/resources/FontFile.h"
#include "engine/scene/resources/Shader.h"

namespace engine {

namespace {
Ref<Resource> DecodeFont(const std::string& path) {
    std::vector<uint8_t> bytes = FileAccess::GetFileAsBytes(path);
    if (bytes.empty()) {
        GD::PushError("[font] cannot read font file " + path);
        return nullptr;
    }
    return FontFile::LoadFromBytes(std::move(bytes), path);
}

Ref<Resource> DecodeShader(const std::string& path) {
    if (!FileAccess::FileExists(path)) {
        GD::PushError("[shader] cannot read shader file " + path);
        return nullptr;
    }
    auto shader = MakeRef<Shader>();
    shader->SetResourcePath(path); // so errors name the file
    shader->SetCode(FileAccess::GetFileAsString(path));
    return shader;
}

const bool gRegistered = [] {
    ResourceLoader::RegisterFormat("ttf", DecodeFont);
    ResourceLoader::RegisterFormat("otf", DecodeFont);
    ResourceLoader::RegisterFormat("gdshader", DecodeShader);
    return true;
}();
} // namespace

} // namespace engine
