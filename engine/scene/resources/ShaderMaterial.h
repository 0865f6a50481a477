#pragma once
// A material that draws its item through a Shader, with its own parameter values.
#include <string>
#include <unordered_map>

#include "engine/core/Variant.h"
#include "engine/scene/Material.h"
#include "engine/scene/resources/Shader.h"

namespace engine {

class Texture2D;

class ShaderMaterial : public Material {
public:
    const Ref<engine::Shader>& Shader() const { return _shader; }
    void SetShader(Ref<engine::Shader> shader);

    // Numbers, bools, Vector2, Color (vec3 or vec4) and Rect2 (vec4: x, y, width, height).
    void SetShaderParameter(const std::string& name, const Variant& value);
    void SetShaderParameter(const std::string& name, const Ref<Texture2D>& texture);
    // The value set, else the shader's default (nil for samplers and unknown names).
    Variant GetShaderParameter(const std::string& name) const;
    Ref<Texture2D> GetShaderTexture(const std::string& name) const;

    const std::unordered_map<std::string, Variant>& ParametersInternal() const { return _params; }
    const std::unordered_map<std::string, Ref<Texture2D>>& TexturesInternal() const { return _textures; }

private:
    Ref<engine::Shader> _shader;
    std::unordered_map<std::string, Variant> _params;
    std::unordered_map<std::string, Ref<Texture2D>> _textures;
};

} // namespace engine
