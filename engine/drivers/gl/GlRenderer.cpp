#include "engine/drivers/gl/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/core/GD.h"
#include "engine/core/Object.h"
#include "engine/scene/Image.h"
#include "engine/scene/Material.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/text/GlyphAtlas.h"

namespace engine::gl {

using shader::BlendMode;
using shader::UniformType;

namespace {
GlRenderer* gCurrent = nullptr;

// Textures holding a handle of the current context, so a new context starts them afresh.
std::mutex gUploadedLock;
std::unordered_map<uint32_t, const Texture2D*> gUploaded;

constexpr int ScreenUnit = 1;
constexpr int FirstUserUnit = 2;

GLuint CompileStage(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string l(size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, l.data());
        log = l.c_str();
        if (log.empty()) log = "the driver rejected the shader";
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Links both stages; 0 with `stage` and `log` set on failure.
GLuint LinkProgram(const shader::Translation& t, std::string& stage, std::string& log) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, t.VertexSource, log);
    if (!vs) { stage = "vertex"; return 0; }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, t.FragmentSource, log);
    if (!fs) { stage = "fragment"; glDeleteShader(vs); return 0; }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string l(size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, l.data());
        log = l.c_str();
        stage = "link";
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool IsMipmapFilter(int filter) { return filter == 3 || filter == 4; }

GLuint MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    uint8_t px[4] = {r, g, b, a};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// The value of a parameter as the uniform's components; false when the type does not fit.
bool ToComponents(const Variant& v, UniformType type, float out[16], int& n) {
    n = 0;
    auto put = [&](std::initializer_list<float> l) { for (float f : l) out[n++] = f; };
    switch (type) {
    case UniformType::Float: case UniformType::Int: case UniformType::Bool:
        if (v.GetType() == Variant::Type::Bool || v.GetType() == Variant::Type::Int || v.GetType() == Variant::Type::Float) {
            put({float(v.AsFloat())});
            return true;
        }
        return false;
    case UniformType::Vec2: case UniformType::IVec2:
        if (auto p = v.TryGet<Vector2>()) { put({p->X, p->Y}); return true; }
        if (auto p = v.TryGet<Vector2i>()) { put({float(p->X), float(p->Y)}); return true; }
        return false;
    case UniformType::Vec3: case UniformType::IVec3:
        if (auto p = v.TryGet<Color>()) { put({p->R, p->G, p->B}); return true; }
        return false;
    case UniformType::Vec4: case UniformType::IVec4:
        if (auto p = v.TryGet<Color>()) { put({p->R, p->G, p->B, p->A}); return true; }
        if (auto p = v.TryGet<Rect2>()) { put({p->Position.X, p->Position.Y, p->Size.X, p->Size.Y}); return true; }
        return false;
    default: return false;
    }
}

void SetUniform(GLint loc, UniformType type, const float* c) {
    if (loc < 0) return;
    switch (type) {
    case UniformType::Float: glUniform1f(loc, c[0]); break;
    case UniformType::Int: glUniform1i(loc, int(std::lround(c[0]))); break;
    case UniformType::Bool: glUniform1i(loc, c[0] != 0 ? 1 : 0); break;
    case UniformType::Vec2: glUniform2f(loc, c[0], c[1]); break;
    case UniformType::Vec3: glUniform3f(loc, c[0], c[1], c[2]); break;
    case UniformType::Vec4: glUniform4f(loc, c[0], c[1], c[2], c[3]); break;
    case UniformType::IVec2: glUniform2i(loc, int(c[0]), int(c[1])); break;
    case UniformType::IVec3: glUniform3i(loc, int(c[0]), int(c[1]), int(c[2])); break;
    case UniformType::IVec4: glUniform4i(loc, int(c[0]), int(c[1]), int(c[2]), int(c[3])); break;
    case UniformType::Mat2: glUniformMatrix2fv(loc, 1, GL_FALSE, c); break;
    case UniformType::Mat3: glUniformMatrix3fv(loc, 1, GL_FALSE, c); break;
    case UniformType::Mat4: glUniformMatrix4fv(loc, 1, GL_FALSE, c); break;
    case UniformType::Sampler2D: break;
    }
}

void ApplyBlend(BlendMode m) {
    if (m == BlendMode::Disabled) { glDisable(GL_BLEND); return; }
    glEnable(GL_BLEND);
    glBlendEquationSeparate(m == BlendMode::Sub ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD, GL_FUNC_ADD);
    switch (m) {
    case BlendMode::Mix: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Add: case BlendMode::Sub: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE); break;
    case BlendMode::Mul: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO); break;
    case BlendMode::PremultAlpha: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    default: break;
    }
}
} // namespace

struct GlRenderer::Program {
    GLuint Id = 0;
    uint64_t Version = 0;
    bool Failed = false;
    shader::Translation T;
    GLint Model = -1, TargetSize = -1, CanvasModulate = -1, Time = -1, Texture = -1, TexPixel = -1, Screen = -1, ScreenPixel = -1;
    std::vector<GLint> Locations; // per uniform of T
    std::vector<int> Units;       // texture unit per sampler uniform, -1 otherwise
};

struct GlRenderer::Target {
    GLuint Fbo = 0, Color = 0;
    Vector2i Size;
    bool Drawn = false;
    bool Transparent = false;
};

struct GlRenderer::BatchKey {
    Program* Prog = nullptr;
    const ShaderMaterial* Params = nullptr;
    BlendMode Blend = BlendMode::Mix;
    GLuint Texture = 0;
    GLuint Sampler = 0;
    Vector2 TexturePixelSize{1, 1};
    int Filter = 2;
    bool Clip = false;
    Rect2i ClipRect;
    Color CanvasModulate;
    bool Local = false;       // vertices in item space, transformed by Model in the shader
    Transform2D Model;
    ObjectId Item = 0;
    bool SameAs(const BatchKey& o) const {
        return Prog == o.Prog && Params == o.Params && Blend == o.Blend && Texture == o.Texture && Sampler == o.Sampler &&
               Clip == o.Clip && (!Clip || ClipRect == o.ClipRect) && CanvasModulate == o.CanvasModulate && Local == o.Local &&
               (!Local || Item == o.Item);
    }
};

struct GlRenderer::DrawState {
    struct Batch {
        BatchKey Key;
        uint32_t First = 0, Count = 0;
    };
    std::vector<Batch> Batches;
    Target* Tgt = nullptr;
    double Time = 0;
    BatchKey Last;
    bool HasLast = false;
};

GlRenderer* GlRenderer::Current() { return gCurrent; }

GlRenderer::GlRenderer() = default;

bool GlRenderer::Initialize() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        GD::PushError("[gfx] no OpenGL context is current");
        return false;
    }
    std::string stage, log;
    _default = std::make_unique<Program>();
    _default->T = shader::Translate("shader_type canvas_item;\n");
    _default->Id = LinkProgram(_default->T, stage, log);
    if (!_default->Id) {
        GD::PushError("[gfx] the built-in canvas shader does not compile (" + stage + "): " + log);
        return false;
    }
    auto setup = [](Program& p) {
        p.Model = glGetUniformLocation(p.Id, shader::Fixed::Model);
        p.TargetSize = glGetUniformLocation(p.Id, shader::Fixed::TargetSize);
        p.CanvasModulate = glGetUniformLocation(p.Id, "u_canvas_modulate");
        p.Time = glGetUniformLocation(p.Id, shader::Fixed::Time);
        p.Texture = glGetUniformLocation(p.Id, shader::Fixed::Texture);
        p.TexPixel = glGetUniformLocation(p.Id, shader::Fixed::TexturePixelSize);
        p.Screen = glGetUniformLocation(p.Id, shader::Fixed::ScreenTexture);
        p.ScreenPixel = glGetUniformLocation(p.Id, shader::Fixed::ScreenPixelSize);
    };
    setup(*_default);
    glUseProgram(_default->Id);
    glUniform1i(_default->Texture, 0);
    glUniform1i(_default->Screen, ScreenUnit);

    _white = MakeSolidTexture(255, 255, 255, 255);
    _black = MakeSolidTexture(0, 0, 0, 255);
    _transparent = MakeSolidTexture(0, 0, 0, 0);
    glGenSamplers(8, _samplers);
    for (int f = 1; f <= 4; ++f)
        for (int r = 0; r < 2; ++r) {
            GLuint s = _samplers[(f - 1) * 2 + r];
            GLint mag = (f == 1 || f == 3) ? GL_NEAREST : GL_LINEAR;
            GLint min = f == 1 ? GL_NEAREST : f == 2 ? GL_LINEAR : f == 3 ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min);
            GLint wrap = r ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        }
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    Texture2D::SetGpuReleaseHook([this](uint32_t handle) {
        {
            std::lock_guard u(gUploadedLock);
            gUploaded.erase(handle);
        }
        std::lock_guard g(_queueLock);
        _deadTextures.push_back(handle);
    });
    Shader::SetReleaseHook([this](uint64_t id) {
        std::lock_guard g(_queueLock);
        _deadShaders.push_back(id);
    });
    gCurrent = this;
    return true;
}

GlRenderer::~GlRenderer() {
    Texture2D::SetGpuReleaseHook(nullptr);
    Shader::SetReleaseHook(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
    if (!_default) return;
    {
        // Textures outliving this context upload again into the next one.
        std::lock_guard g(gUploadedLock);
        for (auto& [handle, tex] : gUploaded) {
            tex->GpuInternal() = Texture2D::GpuState{};
            glDeleteTextures(1, &handle);
        }
        gUploaded.clear();
    }
    DeleteQueued();
    for (auto& [id, p] : _programs) if (p->Id) glDeleteProgram(p->Id);
    if (_default->Id) glDeleteProgram(_default->Id);
    for (auto& [id, t] : _targets) {
        glDeleteFramebuffers(1, &t->Fbo);
        glDeleteTextures(1, &t->Color);
    }
    if (!_glyphTextures.empty()) glDeleteTextures(GLsizei(_glyphTextures.size()), _glyphTextures.data());
    GLuint solids[3] = {_white, _black, _transparent};
    glDeleteTextures(3, solids);
    if (_screenTex) glDeleteTextures(1, &_screenTex);
    glDeleteSamplers(8, _samplers);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
}

void GlRenderer::DeleteQueued() {
    std::vector<uint32_t> textures;
    std::vector<uint64_t> shaders;
    {
        std::lock_guard g(_queueLock);
        textures.swap(_deadTextures);
        shaders.swap(_deadShaders);
    }
    if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
    for (uint64_t id : shaders) {
        auto it = _programs.find(id);
        if (it == _programs.end()) continue;
        if (it->second->Id) glDeleteProgram(it->second->Id);
        _programs.erase(it);
    }
}

void GlRenderer::Finish() { glFinish(); }

size_t GlRenderer::TexturesOnGpu() const {
    std::lock_guard g(gUploadedLock);
    return gUploaded.size();
}

std::string GlRenderer::CompileForTests(const shader::Translation& t) {
    std::string stage, log;
    GLuint p = LinkProgram(t, stage, log);
    if (p) { glDeleteProgram(p); return ""; }
    return stage + ": " + log;
}

GlRenderer::Program* GlRenderer::ProgramFor(const Shader& shader) {
    const auto& t = shader.TranslationInternal();
    if (!t.Ok) return nullptr;
    auto& slot = _programs[shader.IdInternal()];
    if (slot && slot->Version == shader.VersionInternal()) return slot->Failed ? nullptr : slot.get();
    if (slot && slot->Id) glDeleteProgram(slot->Id);
    slot = std::make_unique<Program>();
    slot->Version = shader.VersionInternal();
    slot->T = t;
    std::string stage, log;
    slot->Id = LinkProgram(t, stage, log);
    if (!slot->Id) {
        slot->Failed = true;
        const_cast<Shader&>(shader).ReportCompileErrorInternal(stage, log);
        return nullptr;
    }
    Program& p = *slot;
    p.Model = glGetUniformLocation(p.Id, shader::Fixed::Model);
    p.TargetSize = glGetUniformLocation(p.Id, shader::Fixed::TargetSize);
    p.CanvasModulate = glGetUniformLocation(p.Id, "u_canvas_modulate");
    p.Time = glGetUniformLocation(p.Id, shader::Fixed::Time);
    p.Texture = glGetUniformLocation(p.Id, shader::Fixed::Texture);
    p.TexPixel = glGetUniformLocation(p.Id, shader::Fixed::TexturePixelSize);
    p.Screen = glGetUniformLocation(p.Id, shader::Fixed::ScreenTexture);
    p.ScreenPixel = glGetUniformLocation(p.Id, shader::Fixed::ScreenPixelSize);
    glUseProgram(p.Id);
    if (p.Texture >= 0) glUniform1i(p.Texture, 0);
    if (p.Screen >= 0) glUniform1i(p.Screen, ScreenUnit);
    int unit = FirstUserUnit;
    for (auto& u : t.Uniforms) {
        GLint loc = glGetUniformLocation(p.Id, u.Name.c_str());
        p.Locations.push_back(loc);
        if (u.Type == UniformType::Sampler2D) {
            int use = u.ScreenTexture ? ScreenUnit : unit++;
            p.Units.push_back(use);
            if (loc >= 0) glUniform1i(loc, use);
        } else {
            p.Units.push_back(-1);
        }
    }
    return slot.get();
}

GlRenderer::Target& GlRenderer::TargetFor(ObjectId viewport, Vector2i size) {
    auto& slot = _targets[viewport];
    if (!slot) slot = std::make_unique<Target>();
    Target& t = *slot;
    size.X = std::max(size.X, 1);
    size.Y = std::max(size.Y, 1);
    if (t.Fbo && t.Size == size) return t;
    if (!t.Fbo) {
        glGenFramebuffers(1, &t.Fbo);
        glGenTextures(1, &t.Color);
    }
    t.Size = size;
    glBindTexture(GL_TEXTURE_2D, t.Color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.X, size.Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Color, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        GD::PushError("[gfx] the render target of " + std::to_string(size.X) + "x" + std::to_string(size.Y) + " is incomplete");
    return t;
}

uint32_t GlRenderer::Sampler(int filter, bool repeat) {
    filter = std::clamp(filter, 1, 4);
    return _samplers[(filter - 1) * 2 + (repeat ? 1 : 0)];
}

uint32_t GlRenderer::TextureHandle(const Texture2D* texture, int filter, bool* isValid) {
    if (isValid) *isValid = true;
    if (!texture) return _white;
    if (ObjectId viewport = texture->RenderTargetViewportInternal()) {
        // A viewport's texture is its render target (drawn earlier this frame, nested viewports first).
        auto it = _targets.find(viewport);
        if (it == _targets.end() || !it->second->Drawn) return _transparent;
        if (IsMipmapFilter(filter)) {
            glBindTexture(GL_TEXTURE_2D, it->second->Color);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        return it->second->Color;
    }
    const Image* img = texture->PeekImageInternal();
    auto& gpu = texture->GpuInternal();
    if (!img || img->IsEmpty()) {
        if (isValid) *isValid = false;
        return 0;
    }
    if (gpu.Handle == 0 || gpu.UploadedVersion != texture->ContentVersion()) {
        if (gpu.Handle == 0) {
            glGenTextures(1, &gpu.Handle);
            std::lock_guard g(gUploadedLock);
            gUploaded[gpu.Handle] = texture;
        }
        glBindTexture(GL_TEXTURE_2D, gpu.Handle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLenum format = GL_RGBA;
        GLint internal = GL_RGBA8;
        if (img->GetFormat() == Image::Format::L8) { format = GL_RED; internal = GL_R8; }
        else if (img->GetFormat() == Image::Format::Rgb8) { format = GL_RGB; internal = GL_RGB8; }
        glTexImage2D(GL_TEXTURE_2D, 0, internal, img->GetWidth(), img->GetHeight(), 0, format, GL_UNSIGNED_BYTE, img->GetData().data());
        if (img->GetFormat() == Image::Format::L8) {
            GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        gpu.UploadedVersion = texture->ContentVersion();
        gpu.HasMipmaps = false;
        ++_stats.TextureUploads;
    }
    if (IsMipmapFilter(filter) && !gpu.HasMipmaps) {
        glBindTexture(GL_TEXTURE_2D, gpu.Handle);
        glGenerateMipmap(GL_TEXTURE_2D);
        gpu.HasMipmaps = true;
    }
    return gpu.Handle;
}

uint32_t GlRenderer::GlyphPageHandle(int page) {
    auto& atlas = text::GlyphAtlas::Get();
    if (atlas.Generation() != _glyphGeneration) {
        if (!_glyphTextures.empty()) glDeleteTextures(GLsizei(_glyphTextures.size()), _glyphTextures.data());
        _glyphTextures.clear();
        _glyphVersions.clear();
        _glyphGeneration = atlas.Generation();
    }
    while (_glyphTextures.size() < atlas.PageCount()) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, text::GlyphAtlas::PageSize, text::GlyphAtlas::PageSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        _glyphTextures.push_back(t);
        _glyphVersions.push_back(0);
    }
    if (page < 0 || size_t(page) >= _glyphTextures.size()) return 0;
    auto& p = atlas.GetPage(size_t(page));
    if (_glyphVersions[size_t(page)] != p.Version) {
        glBindTexture(GL_TEXTURE_2D, _glyphTextures[size_t(page)]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int top = std::clamp(p.DirtyTop, 0, text::GlyphAtlas::PageSize);
        int bottom = std::clamp(p.DirtyBottom, top, text::GlyphAtlas::PageSize);
        if (_glyphVersions[size_t(page)] == 0) { top = 0; bottom = text::GlyphAtlas::PageSize; }
        if (bottom > top)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, text::GlyphAtlas::PageSize, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                            p.Coverage.data() + size_t(top) * text::GlyphAtlas::PageSize);
        p.DirtyTop = p.DirtyBottom = 0;
        _glyphVersions[size_t(page)] = p.Version;
        ++_stats.TextureUploads;
    }
    return _glyphTextures[size_t(page)];
}

void GlRenderer::Flush(DrawState& ds) {
    if (ds.Batches.empty()) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(), GL_STREAM_DRAW);
    _stats.Vertices += _vertices.size();
    Vector2i size = ds.Tgt->Size;
    for (auto& b : ds.Batches) {
        if (b.Count == 0) continue;
        const BatchKey& k = b.Key;
        Program& p = *k.Prog;
        glUseProgram(p.Id);
        float model[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (k.Local) {
            model[0] = k.Model.X.X; model[1] = k.Model.X.Y;
            model[3] = k.Model.Y.X; model[4] = k.Model.Y.Y;
            model[6] = k.Model.Origin.X; model[7] = k.Model.Origin.Y;
        }
        glUniformMatrix3fv(p.Model, 1, GL_FALSE, model);
        glUniform2f(p.TargetSize, float(size.X), float(size.Y));
        glUniform4f(p.CanvasModulate, k.CanvasModulate.R, k.CanvasModulate.G, k.CanvasModulate.B, k.CanvasModulate.A);
        if (p.Time >= 0) glUniform1f(p.Time, float(ds.Time));
        if (p.TexPixel >= 0) glUniform2f(p.TexPixel, k.TexturePixelSize.X, k.TexturePixelSize.Y);
        if (p.ScreenPixel >= 0) glUniform2f(p.ScreenPixel, 1.0f / float(size.X), 1.0f / float(size.Y));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, k.Texture);
        glBindSampler(0, k.Sampler);
        if (p.Screen >= 0 || p.T.UsesScreenTexture) {
            glActiveTexture(GL_TEXTURE0 + ScreenUnit);
            glBindTexture(GL_TEXTURE_2D, _screenTex ? _screenTex : _black);
            glBindSampler(ScreenUnit, Sampler(_screenMipmaps ? 4 : 2, false));
        }
        for (size_t i = 0; i < p.T.Uniforms.size(); ++i) {
            const auto& u = p.T.Uniforms[i];
            if (u.Type == UniformType::Sampler2D) {
                if (u.ScreenTexture) continue;
                int filter = u.Filter ? u.Filter : k.Filter;
                GLuint tex = u.DefaultTexture == 1 ? _black : u.DefaultTexture == 2 ? _transparent : _white;
                if (k.Params) {
                    Ref<Texture2D> t = k.Params->GetShaderTexture(u.Name);
                    bool valid = false;
                    if (t) {
                        GLuint h = TextureHandle(t.get(), filter, &valid);
                        if (valid) tex = h;
                    }
                }
                glActiveTexture(GLenum(GL_TEXTURE0 + p.Units[i]));
                glBindTexture(GL_TEXTURE_2D, tex);
                glBindSampler(GLuint(p.Units[i]), Sampler(filter, u.Repeat == 1));
                continue;
            }
            float c[16];
            int n = 0;
            const float* value = u.Default.data();
            if (k.Params) {
                auto it = k.Params->ParametersInternal().find(u.Name);
                if (it != k.Params->ParametersInternal().end() && ToComponents(it->second, u.Type, c, n)) value = c;
            }
            SetUniform(p.Locations[i], u.Type, value);
        }
        glActiveTexture(GL_TEXTURE0);
        ApplyBlend(k.Blend);
        if (k.Clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(k.ClipRect.Position.X, k.ClipRect.Position.Y, std::max(k.ClipRect.Size.X, 0), std::max(k.ClipRect.Size.Y, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(b.Count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(b.First) * sizeof(uint32_t)));
        ++_stats.DrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    ds.Batches.clear();
    _vertices.clear();
    _indices.clear();
}

void GlRenderer::RenderFrame(const engine::RenderFrame& frame) {
    _stats = FrameStats{};
    DeleteQueued();
    for (const auto& vp : frame.Viewports) RenderViewport(vp, frame.Time);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Render targets of viewports that are gone.
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (IsInstanceValid(it->first)) { ++it; continue; }
        glDeleteFramebuffers(1, &it->second->Fbo);
        glDeleteTextures(1, &it->second->Color);
        it = _targets.erase(it);
    }
}

void GlRenderer::RenderViewport(const engine::RenderViewport& vp, double time) {
    Vector2i size = vp.Size;
    if (size.X <= 0 || size.Y <= 0) size = DisplayServer::WindowGetSize();
    if (vp.IsRoot) _rootViewport = vp.Viewport;
    Target& target = TargetFor(vp.Viewport, size);
    target.Transparent = vp.TransparentBg && !vp.IsRoot;
    glBindFramebuffer(GL_FRAMEBUFFER, target.Fbo);
    glViewport(0, 0, target.Size.X, target.Size.Y);
    glDisable(GL_SCISSOR_TEST);
    Color clear = target.Transparent ? Color::Transparent() : vp.ClearColor;
    glClearColor(clear.R, clear.G, clear.B, vp.IsRoot ? 1.0f : clear.A);
    glClear(GL_COLOR_BUFFER_BIT);
    target.Drawn = true;

    DrawState ds;
    ds.Tgt = &target;
    ds.Time = time;
    std::vector<GlyphQuad> quads;

    for (const auto& canvas : vp.Canvases) {
        for (const auto& item : canvas.Items) {
            if (!item.Commands || item.Commands->empty()) continue;
            BatchKey key;
            key.CanvasModulate = canvas.Modulate;
            key.Filter = int(item.Filter);
            key.Item = item.Item;
            key.Prog = DefaultProgram();
            if (item.Material) {
                if (auto* sm = dynamic_cast<const ShaderMaterial*>(item.Material.get())) {
                    if (sm->Shader()) {
                        if (Program* p = ProgramFor(*sm->Shader())) {
                            key.Prog = p;
                            key.Params = sm;
                            key.Blend = p->T.Blend;
                            key.Local = p->T.UsesVertexInVertexStage;
                        }
                    }
                } else if (auto* cm = dynamic_cast<const CanvasItemMaterial*>(item.Material.get())) {
                    key.Blend = BlendMode(int(cm->BlendMode()));
                }
            }
            if (key.Local) key.Model = item.Transform;
            if (item.HasClip) {
                key.Clip = true;
                int x0 = int(std::floor(item.ClipRect.Position.X)), y0 = int(std::floor(item.ClipRect.Position.Y));
                int x1 = int(std::ceil(item.ClipRect.End().X)), y1 = int(std::ceil(item.ClipRect.End().Y));
                key.ClipRect = Rect2i(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            }
            if (key.Prog->T.UsesScreenTexture) {
                // The shader reads what is drawn so far: draw it, then copy the target.
                Flush(ds);
                if (!_screenTex) glGenTextures(1, &_screenTex);
                glBindTexture(GL_TEXTURE_2D, _screenTex);
                if (_screenSize != target.Size) {
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Size.X, target.Size.Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                    _screenSize = target.Size;
                }
                glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Fbo);
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, target.Size.X, target.Size.Y);
                _screenMipmaps = false;
                for (auto& u : key.Prog->T.Uniforms)
                    if (u.ScreenTexture && IsMipmapFilter(u.Filter)) _screenMipmaps = true;
                if (_screenMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
                ++_stats.ScreenCopies;
                ds.HasLast = false;
            }

            for (const CanvasCommand& cmd : *item.Commands) {
                Transform2D m = key.Local ? cmd.Transform : item.Transform * cmd.Transform;
                auto begin = [&](GLuint texture, Vector2 texSize, int filter, bool repeat) {
                    BatchKey k = key;
                    k.Texture = texture;
                    k.Sampler = Sampler(filter, repeat);
                    k.TexturePixelSize = {texSize.X > 0 ? 1.0f / texSize.X : 1.0f, texSize.Y > 0 ? 1.0f / texSize.Y : 1.0f};
                    if (!ds.HasLast || k.Texture != ds.Last.Texture || k.Prog != ds.Last.Prog || k.Params != ds.Last.Params ||
                        k.Blend != ds.Last.Blend)
                        ++_stats.StateChanges;
                    ds.Last = k;
                    ds.HasLast = true;
                    if (ds.Batches.empty() || !ds.Batches.back().Key.SameAs(k) ||
                        (k.Local && !(ds.Batches.back().Key.Model == k.Model))) {
                        DrawState::Batch b;
                        b.Key = k;
                        b.First = uint32_t(_indices.size());
                        ds.Batches.push_back(b);
                        ++_stats.Batches;
                    }
                };
                auto vtx = [&](Vector2 p, Vector2 uv, Color c) {
                    Vector2 q = m.Xform(p);
                    _vertices.push_back({q.X, q.Y, uv.X, uv.Y, c.R, c.G, c.B, c.A});
                    return uint32_t(_vertices.size() - 1);
                };
                auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
                    _indices.push_back(a);
                    _indices.push_back(b);
                    _indices.push_back(c);
                    ds.Batches.back().Count += 3;
                };
                auto quad = [&](Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud, Color col) {
                    uint32_t i0 = vtx(a, ua, col), i1 = vtx(b, ub, col), i2 = vtx(c, uc, col), i3 = vtx(d, ud, col);
                    tri(i0, i1, i2);
                    tri(i0, i2, i3);
                };
                // UV runs 0..1 across a rectangle, as a shader on a ColorRect expects.
                auto rect = [&](Rect2 r, Color col) {
                    Vector2 p0 = r.Position, p1 = r.End();
                    quad(p0, {p1.X, p0.Y}, p1, {p0.X, p1.Y}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, col);
                };
                // Line width in item units; zero or less is one target pixel whatever the scale.
                auto lineWidth = [&](float w) {
                    if (w > 0) return w;
                    float s = std::max(m.X.Length(), 0.0001f);
                    if (key.Local) s = std::max(s * item.Transform.X.Length(), 0.0001f);
                    return 1.0f / s;
                };
                auto segment = [&](Vector2 a, Vector2 b, float w, Color col) {
                    Vector2 d = (b - a).Normalized();
                    if (d == Vector2()) return;
                    Vector2 n = Vector2(-d.Y, d.X) * (w * 0.5f);
                    quad(a + n, b + n, b - n, a - n, {}, {}, {}, {}, col);
                };
                Color col = cmd.GetColor() * item.Modulate;

                switch (cmd.Type) {
                case CanvasCommandType::Rect: {
                    begin(_white, {1, 1}, key.Filter, false);
                    if (cmd.Filled) {
                        rect(cmd.Rect, col);
                    } else {
                        float w = lineWidth(cmd.Width);
                        Rect2 r = cmd.Rect;
                        float h = w * 0.5f;
                        rect(Rect2(r.Position.X - h, r.Position.Y - h, r.Size.X + w, w), col);            // top
                        rect(Rect2(r.Position.X - h, r.End().Y - h, r.Size.X + w, w), col);               // bottom
                        rect(Rect2(r.Position.X - h, r.Position.Y + h, w, std::max(0.0f, r.Size.Y - w)), col); // left
                        rect(Rect2(r.End().X - h, r.Position.Y + h, w, std::max(0.0f, r.Size.Y - w)), col);    // right
                    }
                    break;
                }
                case CanvasCommandType::Line:
                    if (cmd.Points.size() < 2) break;
                    begin(_white, {1, 1}, key.Filter, false);
                    segment(cmd.Points[0], cmd.Points[1], lineWidth(cmd.Width), col);
                    break;
                case CanvasCommandType::Polyline: {
                    if (cmd.Points.size() < 2) break;
                    begin(_white, {1, 1}, key.Filter, false);
                    float w = lineWidth(cmd.Width);
                    for (size_t i = 0; i + 1 < cmd.Points.size(); ++i) {
                        Color c = cmd.Colors.size() == cmd.Points.size() ? cmd.Colors[i] * item.Modulate : col;
                        segment(cmd.Points[i], cmd.Points[i + 1], w, c);
                    }
                    break;
                }
                case CanvasCommandType::Circle: {
                    if (cmd.Radius <= 0 || cmd.Points.empty()) break;
                    begin(_white, {1, 1}, key.Filter, false);
                    float scale = m.X.Length() * (key.Local ? item.Transform.X.Length() : 1.0f);
                    int n = std::clamp(int(cmd.Radius * scale), 16, 96);
                    Vector2 c0 = cmd.Points[0];
                    uint32_t center = vtx(c0, {}, col);
                    uint32_t first = vtx(c0 + Vector2(cmd.Radius, 0), {}, col), prev = first;
                    for (int i = 1; i < n; ++i) {
                        float a = Mathf::Tau * float(i) / float(n);
                        uint32_t cur = vtx(c0 + Vector2(std::cos(a), std::sin(a)) * cmd.Radius, {}, col);
                        tri(center, prev, cur);
                        prev = cur;
                    }
                    tri(center, prev, first);
                    break;
                }
                case CanvasCommandType::Polygon: {
                    size_t n = cmd.Points.size();
                    if (n < 3) break;
                    GLuint tex = _white;
                    Vector2 ts{1, 1};
                    if (cmd.Texture) {
                        bool valid = false;
                        tex = TextureHandle(cmd.Texture.get(), key.Filter, &valid);
                        if (!valid) break;
                        ts = cmd.Texture->GetSize();
                    }
                    begin(tex, ts, key.Filter, false);
                    uint32_t base = uint32_t(_vertices.size());
                    for (size_t i = 0; i < n; ++i) {
                        Color c = cmd.Colors.size() == n ? cmd.Colors[i] * item.Modulate : col;
                        Vector2 uv = i < cmd.Uvs.size() ? cmd.Uvs[i] : Vector2();
                        vtx(cmd.Points[i], uv, c);
                    }
                    if (!cmd.Indices.empty()) {
                        for (size_t i = 0; i + 2 < cmd.Indices.size(); i += 3) {
                            int a = cmd.Indices[i], b = cmd.Indices[i + 1], c = cmd.Indices[i + 2];
                            if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
                            tri(base + uint32_t(a), base + uint32_t(b), base + uint32_t(c));
                        }
                    } else {
                        for (size_t i = 1; i + 1 < n; ++i) tri(base, base + uint32_t(i), base + uint32_t(i + 1));
                    }
                    break;
                }
                case CanvasCommandType::TextureRect:
                case CanvasCommandType::TextureRectRegion: {
                    if (!cmd.Texture) break;
                    bool valid = false;
                    GLuint tex = TextureHandle(cmd.Texture.get(), key.Filter, &valid);
                    if (!valid) break;
                    Vector2 ts = cmd.Texture->GetSize();
                    Vector2 u0{0, 0}, u1{1, 1};
                    bool repeat = false;
                    if (cmd.Type == CanvasCommandType::TextureRect) {
                        if (cmd.Tile) {
                            u1 = {cmd.Rect.Size.X / ts.X, cmd.Rect.Size.Y / ts.Y};
                            repeat = true;
                        }
                    } else {
                        Rect2 s = cmd.SrcRect;
                        Vector2 inset = cmd.ClipUv ? Vector2(0.5f, 0.5f) : Vector2();
                        Vector2 a = s.Position, b = s.End();
                        // Half a texel inside the region, so filtering never reaches a neighbouring cell.
                        if (cmd.ClipUv) {
                            if (std::abs(b.X - a.X) > 1) { float sx = a.X < b.X ? 1.0f : -1.0f; a.X += inset.X * sx; b.X -= inset.X * sx; }
                            if (std::abs(b.Y - a.Y) > 1) { float sy = a.Y < b.Y ? 1.0f : -1.0f; a.Y += inset.Y * sy; b.Y -= inset.Y * sy; }
                        }
                        u0 = {a.X / ts.X, a.Y / ts.Y};
                        u1 = {b.X / ts.X, b.Y / ts.Y};
                    }
                    begin(tex, ts, key.Filter, repeat);
                    Vector2 p0 = cmd.Rect.Position, p1 = cmd.Rect.End();
                    Vector2 ua = u0, ub{u1.X, u0.Y}, uc = u1, ud{u0.X, u1.Y};
                    if (cmd.Transpose) std::swap(ub, ud);
                    quad(p0, {p1.X, p0.Y}, p1, {p0.X, p1.Y}, ua, ub, uc, ud, col);
                    break;
                }
                case CanvasCommandType::String:
                case CanvasCommandType::StringOutline:
                case CanvasCommandType::Char:
                case CanvasCommandType::CharOutline: {
                    if (!cmd.Font || cmd.Points.empty()) break;
                    bool outline = cmd.Type == CanvasCommandType::StringOutline || cmd.Type == CanvasCommandType::CharOutline;
                    int outlineSize = outline ? std::max(cmd.OutlineSize, 1) : 0;
                    bool isChar = cmd.Type == CanvasCommandType::Char || cmd.Type == CanvasCommandType::CharOutline;
                    quads.clear();
                    cmd.Font->LayoutString(cmd.Points[0], cmd.Text, isChar ? HorizontalAlignment::Left : HorizontalAlignment(cmd.Alignment),
                                           isChar ? -1.0f : cmd.TextWidth, cmd.FontSize, outlineSize, quads);
                    // Glyphs are drawn 1:1 from the atlas; mipmaps of an atlas page would mix glyphs.
                    int filter = key.Filter == 3 ? 1 : key.Filter == 4 ? 2 : key.Filter;
                    const float inv = 1.0f / float(text::GlyphAtlas::PageSize);
                    for (const GlyphQuad& q : quads) {
                        GLuint tex = GlyphPageHandle(q.Page);
                        if (!tex) continue;
                        begin(tex, {float(text::GlyphAtlas::PageSize), float(text::GlyphAtlas::PageSize)}, filter, false);
                        Vector2 p0 = q.Dest.Position, p1 = q.Dest.End();
                        Vector2 u0 = q.Source.Position * inv, u1 = q.Source.End() * inv;
                        quad(p0, {p1.X, p0.Y}, p1, {p0.X, p1.Y}, u0, {u1.X, u0.Y}, u1, {u0.X, u1.Y}, col);
                    }
                    break;
                }
                }
            }
            if (key.Prog->T.UsesScreenTexture) {
                Flush(ds);
                ds.HasLast = false;
            }
        }
    }
    Flush(ds);
}

Ref<Image> GlRenderer::ReadViewportImage(ObjectId viewport) {
    if (viewport == 0) viewport = _rootViewport;
    auto it = _targets.find(viewport);
    if (it == _targets.end() || !it->second->Drawn) return nullptr;
    Target& t = *it->second;
    std::vector<uint8_t> data(size_t(t.Size.X) * size_t(t.Size.Y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.Size.X, t.Size.Y, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (viewport == _rootViewport)
        for (size_t i = 3; i < data.size(); i += 4) data[i] = 255;
    auto img = MakeRef<Image>();
    img->SetDataInternal(t.Size.X, t.Size.Y, Image::Format::Rgba8, std::move(data));
    return img;
}

void GlRenderer::PresentToWindow(Vector2i drawable) {
    auto it = _targets.find(_rootViewport);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.X, drawable.Y);
    if (it == _targets.end()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    Target& t = *it->second;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.Fbo);
    // Targets keep the top row first; the window's framebuffer has it last.
    glBlitFramebuffer(0, 0, t.Size.X, t.Size.Y, 0, drawable.Y, drawable.X, 0, GL_COLOR_BUFFER_BIT,
                      t.Size == drawable ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// ---- The context link ----

namespace {
GlRenderer* gInstalled = nullptr;
}

bool OnContextCreated(bool offscreen) {
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Initialize()) return false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GD::Print(std::string("[gfx] OpenGL ") + (version ? version : "?") + " on " + (name ? name : "?") +
              (offscreen ? " (offscreen)" : ""));
    gInstalled = renderer.get();
    RenderingServer::SetBackend(std::move(renderer));
    return true;
}

void OnContextDestroying() {
    if (gInstalled && RenderingServer::Backend() == gInstalled) RenderingServer::SetBackend(nullptr);
    gInstalled = nullptr;
}

void PresentToWindow(Vector2i drawableSize) {
    if (gInstalled) gInstalled->PresentToWindow(drawableSize);
}

} // namespace engine::gl
