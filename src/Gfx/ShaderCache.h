#pragma once
// One compiled shader per distinct source text, shared and never dropped; materials are per caller.
#include <string>
#include <unordered_map>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Gfx {

class ShaderCache {
public:
    static Ref<Shader> Get(const std::string& code);
    // A new material over the shared shader, so each caller sets its own parameters.
    static Ref<ShaderMaterial> Material(const std::string& code);
    static int CountForTests() { return int(_shaders.size()); }

private:
    static inline std::unordered_map<std::string, Ref<Shader>> _shaders;
};

} // namespace Morvek::Gfx
