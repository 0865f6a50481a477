/*
 * Looks shaders up by their full source text, filling a new entry on the first request; Material
 * wraps the shared result in a fresh material.
 */
#include "Gfx/ShaderCache.h"

namespace Morvek::Gfx {

Ref<Shader> ShaderCache::Get(const std::string& code) {
    auto [it, added] = _shaders.try_emplace(code);
    if (added) {
        it->second = MakeRef<Shader>();
        it->second->SetCode(code);
    }
    return it->second;
}

Ref<ShaderMaterial> ShaderCache::Material(const std::string& code) {
    auto material = MakeRef<ShaderMaterial>();
    material->SetShader(Get(code));
    return material;
}

} // namespace Morvek::Gfx
