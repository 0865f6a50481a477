/*
 * Translates shader text when it is set and keeps the result, the error state and a version that
 * goes up with each SetCode. Default values are read from the translated uniforms. The renderer
 * reports a failed compile back here, and a hook is given the id of a shader when it is destroyed.
 */
#include "engine/scene/resources/Shader.h"

#include <cstdlib>
#include <mutex>
#include <regex>

#include "engine/core/GD.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextId{1};
std::mutex gHookLock;
Shader::ReleaseHook& Hook() {
    static Shader::ReleaseHook hook;
    return hook;
}
const char* DefaultCode = "shader_type canvas_item;\n";
} // namespace

Shader::Shader() : _id(gNextId++) { SetCode(DefaultCode); }

Shader::~Shader() {
    // The hook runs with gHookLock held, so it must not call SetReleaseHook or destroy another
    // shader: the mutex is not recursive.
    std::lock_guard g(gHookLock);
    if (Hook()) Hook()(_id);
}

void Shader::SetReleaseHook(ReleaseHook hook) {
    std::lock_guard g(gHookLock);
    Hook() = std::move(hook);
}

std::string Shader::Name() const { return ResourcePath().empty() ? std::string("inline shader") : ResourcePath(); }

void Shader::SetCode(const std::string& code) {
    _code = code;
    _translation = shader::Translate(code);
    // New code clears an earlier compile failure, so a failure of the new code is reported again.
    _compileFailed = false;
    ++_version;
    if (!_translation.Ok) GD::PushError("[shader] " + Name() + ":" + _translation.Error + " (the item draws unshaded)");
}

const shader::Uniform* Shader::FindUniform(const std::string& name) const {
    for (auto& u : _translation.Uniforms)
        if (u.Name == name) return &u;
    return nullptr;
}

Variant Shader::GetDefaultParameter(const std::string& name) const {
    const shader::Uniform* u = FindUniform(name);
    if (!u) return Variant();
    const auto& d = u->Default;
    using T = shader::UniformType;
    switch (u->Type) {
    case T::Float: return Variant(double(d[0]));
    case T::Int: return Variant(int64_t(d[0]));
    case T::Bool: return Variant(d[0] != 0);
    case T::Vec2: return Variant(Vector2(d[0], d[1]));
    case T::IVec2: return Variant(Vector2i(int(d[0]), int(d[1])));
    // A vec3 comes back as a colour with alpha 1: (0.2, 0.4, 0.6) gives (0.2, 0.4, 0.6, 1).
    case T::Vec3: return Variant(Color(d[0], d[1], d[2], 1));
    case T::Vec4: return Variant(Color(d[0], d[1], d[2], d[3]));
    default: return Variant();
    }
}

void Shader::ReportCompileErrorInternal(const std::string& stage, const std::string& log) {
    if (_compileFailed) return;
    _compileFailed = true;
    // Drivers write "0:12(5): error: ..." or "ERROR: 0:12: ..."; the sources carry #line marks of the code.
    std::smatch m;
    std::string line = "?";
    std::string first = log.substr(0, log.find('\n'));
    static const std::regex pattern(R"((\d+):(\d+)(?:\(\d+\))?:?\s*(.*))");
    std::string message = first;
    // For "0:12(5): error: bad type" the second number, 12, is the line and "error: bad type" the
    // message. A first line that doesn't match is logged whole, with "?" as its line.
    if (std::regex_search(first, m, pattern)) {
        line = m[2].str();
        message = m[3].str();
    }
    GD::PushError("[shader] " + Name() + ":" + line + ": " + stage + " stage: " + message + " (the item draws unshaded)");
}

} // namespace engine
