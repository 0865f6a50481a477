/*
 * Keeps a material's own values and textures in two maps by name; a value that isn't set falls
 * back to the shader's default.
 */
#include "engine/scene/resources/ShaderMaterial.h"

namespace engine {

void ShaderMaterial::SetShader(Ref<engine::Shader> shader) { _shader = std::move(shader); }

void ShaderMaterial::SetShaderParameter(const std::string& name, const Variant& value) {
    if (value.IsNil()) {
        // Nil unsets the name in both maps, so a texture goes too. Setting a value leaves a
        // texture of the same name in place.
        _params.erase(name);
        _textures.erase(name);
        return;
    }
    _params[name] = value;
}

void ShaderMaterial::SetShaderParameter(const std::string& name, const Ref<Texture2D>& texture) {
    if (texture) _textures[name] = texture;
    else _textures.erase(name);
}

Variant ShaderMaterial::GetShaderParameter(const std::string& name) const {
    auto it = _params.find(name);
    if (it != _params.end()) return it->second;
    return _shader ? _shader->GetDefaultParameter(name) : Variant();
}

Ref<Texture2D> ShaderMaterial::GetShaderTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

} // namespace engine
