#pragma once
// A canvas-item shader from source text in the engine's shading language. The text is translated
// to GLSL when set (so errors show in every display mode); the renderer compiles the result on
// first use. A shader that fails either step logs one error with its line and draws unshaded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Resource.h"
#include "engine/core/Variant.h"
#include "engine/servers/shader/ShaderTranslator.h"

namespace engine {

class Shader : public Resource {
public:
    enum class Mode { Spatial = 0, CanvasItem = 1, Particles = 2 };

    Shader();
    ~Shader() override;

    const std::string& Code() const { return _code; }
    void SetCode(const std::string& code);
    Mode GetMode() const { return Mode::CanvasItem; }

    // False when the code did not translate (or the renderer could not compile it).
    bool IsValid() const { return _translation.Ok && !_compileFailed; }
    const shader::Translation& TranslationInternal() const { return _translation; }
    const shader::Uniform* FindUniform(const std::string& name) const;
    // The default value a material shows for a parameter it has not set (nil for samplers and unknown names).
    Variant GetDefaultParameter(const std::string& name) const;

    // Renderer side: a process-unique id and a version bumped by SetCode, and the way to report a
    // compile error once (it is logged with the line of the shader's own code).
    uint64_t IdInternal() const { return _id; }
    uint64_t VersionInternal() const { return _version; }
    void ReportCompileErrorInternal(const std::string& stage, const std::string& log);
    // Called with the id of every shader freed; the renderer drops its program.
    using ReleaseHook = std::function<void(uint64_t id)>;
    static void SetReleaseHook(ReleaseHook hook);

private:
    std::string Name() const;

    std::string _code;
    shader::Translation _translation;
    uint64_t _id;
    uint64_t _version = 0;
    bool _compileFailed = false;
};

} // namespace engine
