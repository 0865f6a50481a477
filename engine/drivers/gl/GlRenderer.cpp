/*
 * Draws each viewport of a frame into its own texture with OpenGL, and can then stretch the root
 * viewport's texture over the window. For each viewport RenderFrame clears the target, lets its
 * CanvasBatcher build batches, uploads their vertices and indices and draws the batches in order.
 * Programs, targets and textures are made on first use and cached, with version numbers telling
 * when a program or texture is stale. Release hooks only queue dead handles, and the next frame
 * deletes them. Everything that calls OpenGL needs the context current on the calling thread.
 */
#include "engine/drivers/gl/GlRenderer.h"

// Must come before the header, which declares the OpenGL functions only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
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
// Set only when Initialize succeeds. The destructor clears it only if it still names that
// renderer.
GlRenderer* gCurrent = nullptr;

// Textures holding a handle of the current context, so a new context starts them afresh.
std::mutex gUploadedLock;
// TextureHandle adds an entry when it makes a handle and the release hook removes it. The pointers
// do not own their textures, so an entry must not outlive one.
std::unordered_map<uint32_t, const Texture2D*> gUploaded;

// Texture unit 0 holds the batch's own texture, unit 1 the copy of the screen, and a shader's
// other samplers count up from 2.
constexpr int ScreenUnit = 1;
constexpr int FirstUserUnit = 2;

// Returns a shader the caller must delete, or 0 with a log that is never empty.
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
        // Assigning through c_str() stops at the terminator, so the padding of the buffer does not
        // end up in the message.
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
    // An attached shader is only marked for deletion here and goes away together with the program.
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

// Filters 3 and 4 are the ones whose samplers in Initialize read mipmaps.
bool IsMipmapFilter(int filter) { return filter == 3 || filter == 4; }

// A single pixel gives the same colour at any coordinate, whatever the filter or wrap mode.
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
        // A three-component uniform takes the colour without its alpha.
        if (auto p = v.TryGet<Color>()) { put({p->R, p->G, p->B}); return true; }
        return false;
    case UniformType::Vec4: case UniformType::IVec4:
        if (auto p = v.TryGet<Color>()) { put({p->R, p->G, p->B, p->A}); return true; }
        // A rectangle at (10, 20) of size 30x40 arrives as (10, 20, 30, 40).
        if (auto p = v.TryGet<Rect2>()) { put({p->Position.X, p->Position.Y, p->Size.X, p->Size.Y}); return true; }
        return false;
    default: return false;
    }
}

// Acts on the program in use, so glUseProgram must come first. A negative location means the
// linked program has no such active uniform.
void SetUniform(GLint loc, UniformType type, const float* c) {
    if (loc < 0) return;
    switch (type) {
    case UniformType::Float: glUniform1f(loc, c[0]); break;
    // Numbers arrive as floats and are rounded, so 2.6 sets 3.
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
    // ProgramFor has already given each sampler its texture unit, which the program remembers.
    case UniformType::Sampler2D: break;
    }
}

void ApplyBlend(BlendMode m) {
    if (m == BlendMode::Disabled) { glDisable(GL_BLEND); return; }
    glEnable(GL_BLEND);
    // Subtracting is reversed to give target minus source; alpha is still added in every mode.
    glBlendEquationSeparate(m == BlendMode::Sub ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD, GL_FUNC_ADD);
    switch (m) {
    // Colour is weighted by source alpha, but alpha itself is not weighted twice: 0.5 over an
    // opaque target gives 0.5 + 1 * 0.5 = 1, so the target stays opaque.
    case BlendMode::Mix: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Add: case BlendMode::Sub: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE); break;
    case BlendMode::Mul: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO); break;
    // The source colour already contains its alpha, so it is added at full weight.
    case BlendMode::PremultAlpha: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    default: break;
    }
}
} // namespace

// The linked form of one version of a shader. A failed link is kept too, with `Failed` set, so the
// same version is not compiled again for every batch. Locations of -1 are uniforms the linked
// program does not use.
struct GlRenderer::Program {
    GLuint Id = 0;
    uint64_t Version = 0;
    bool Failed = false;
    shader::Translation T;
    GLint Model = -1, TargetSize = -1, CanvasModulate = -1, Time = -1, Texture = -1, TexPixel = -1, Screen = -1, ScreenPixel = -1;
    // This list and `Units` run parallel to T.Uniforms and are read with the same index.
    std::vector<GLint> Locations; // per uniform of T
    std::vector<int> Units;       // texture unit per sampler uniform, -1 otherwise
};

// Everything kept for one viewport between frames. The framebuffer and colour texture come from
// TargetFor, the vertex array and buffers from the first UploadBatches that has something to draw.
struct GlRenderer::Target {
    GLuint Fbo = 0, Color = 0;
    Vector2i Size;
    // False until the first clear. Until then the texture has no defined contents, so other code
    // substitutes transparency or returns no image.
    bool Drawn = false;
    bool Transparent = false;
    // The viewport's batches, kept from frame to frame, and the buffers holding them.
    CanvasBatcher Batcher;
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    size_t VboCapacity = 0, IboCapacity = 0; // bytes
};

GlRenderer* GlRenderer::Current() { return gCurrent; }

GlRenderer::GlRenderer() = default;

// Needs the context current. On success it leaves the built-in program, solid textures, samplers
// and release hooks ready and makes this the current renderer.
bool GlRenderer::Initialize() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        GD::PushError("[gfx] no OpenGL context is current");
        return false;
    }
    std::string stage, log;
    // From here on the destructor takes it that there are OpenGL objects to delete; it returns
    // early while this is null.
    _default = std::make_unique<Program>();
    // A canvas shader with no code of its own translates to the program used for batches without a
    // shader.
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
    // glUniform1i writes to the program in use. The unit numbers stay with the program, so they
    // are set just once.
    glUseProgram(_default->Id);
    glUniform1i(_default->Texture, 0);
    glUniform1i(_default->Screen, ScreenUnit);

    _white = MakeSolidTexture(255, 255, 255, 255);
    _black = MakeSolidTexture(0, 0, 0, 255);
    _transparent = MakeSolidTexture(0, 0, 0, 0);
    glGenSamplers(8, _samplers);
    for (int f = 1; f <= 4; ++f)
        for (int r = 0; r < 2; ++r) {
            // Each filter has two samplers, clamping first and repeating second: filter 3 with
            // repeat is at (3 - 1) * 2 + 1 = 5. A bound sampler overrides the texture's own
            // settings, so one texture can be drawn with different filters in the same frame.
            GLuint s = _samplers[(f - 1) * 2 + r];
            // Magnification has no mipmap modes, so filters 3 and 4 fall back to plain nearest and
            // linear.
            GLint mag = (f == 1 || f == 3) ? GL_NEAREST : GL_LINEAR;
            GLint min = f == 1 ? GL_NEAREST : f == 2 ? GL_LINEAR : f == 3 ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag);
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min);
            GLint wrap = r ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        }
    // Overlap is decided by drawing order alone, and mirrored items, whose triangles wind the
    // other way, must still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // A texture can be released where no context is current, so the hook only records the handle
    // for DeleteQueued. The two locks are taken one after the other, never nested.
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

// Runs with the context still current, because it deletes OpenGL objects. The hooks go first, as
// they hold a pointer to this renderer.
GlRenderer::~GlRenderer() {
    Texture2D::SetGpuReleaseHook(nullptr);
    Shader::SetReleaseHook(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
    if (!_default) return;
    {
        // Textures outliving this context upload again into the next one.
        std::lock_guard g(gUploadedLock);
        for (auto& [handle, tex] : gUploaded) {
            // A cleared state has handle 0, which makes the next TextureHandle call upload the
            // image again.
            tex->GpuInternal() = Texture2D::GpuState{};
            glDeleteTextures(1, &handle);
        }
        gUploaded.clear();
    }
    // Handles queued before the hooks were removed are no longer in gUploaded and need their own
    // deletion.
    DeleteQueued();
    for (auto& [id, p] : _programs) if (p->Id) glDeleteProgram(p->Id);
    if (_default->Id) glDeleteProgram(_default->Id);
    for (auto& [id, t] : _targets) DeleteTarget(*t);
    if (!_glyphTextures.empty()) glDeleteTextures(GLsizei(_glyphTextures.size()), _glyphTextures.data());
    GLuint solids[3] = {_white, _black, _transparent};
    glDeleteTextures(3, solids);
    if (_screenTex) glDeleteTextures(1, &_screenTex);
    glDeleteSamplers(8, _samplers);
}

// Frees the OpenGL objects but not the map entry, which the caller removes.
void GlRenderer::DeleteTarget(Target& t) {
    glDeleteFramebuffers(1, &t.Fbo);
    glDeleteTextures(1, &t.Color);
    if (t.Vao) {
        glDeleteBuffers(1, &t.Vbo);
        glDeleteBuffers(1, &t.Ibo);
        glDeleteVertexArrays(1, &t.Vao);
    }
}

// Swaps the queues out under the lock and deletes afterwards, so a hook on another thread does not
// wait for the driver.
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
        // A shader that was never drawn has no program, and one that failed has an Id of 0.
        if (it == _programs.end()) continue;
        if (it->second->Id) glDeleteProgram(it->second->Id);
        _programs.erase(it);
    }
}

void GlRenderer::Finish() { glFinish(); }

// Counts textures uploaded from images only; render targets, glyph pages and the solid textures
// are not in the map.
size_t GlRenderer::TexturesOnGpu() const {
    std::lock_guard g(gUploadedLock);
    return gUploaded.size();
}

// Returns an empty string on success, otherwise the failing stage and its log. The program is
// deleted at once and never enters the cache.
std::string GlRenderer::CompileForTests(const shader::Translation& t) {
    std::string stage, log;
    GLuint p = LinkProgram(t, stage, log);
    if (p) { glDeleteProgram(p); return ""; }
    return stage + ": " + log;
}

// Returns the linked program for the shader's present version, or null when translating or linking
// failed. A new version replaces the old program, even if the new one then fails. Linking leaves
// the new program in use, so callers must select their own before setting uniforms.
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
        // Reached once per version, since later calls find `Failed` set and return above.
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
    // Units follow declaration order. A colour, a sampler, a screen sampler and another sampler
    // get -1, 2, 1 and 3.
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

// Finds or makes the viewport's target and fits it to the size. A resize keeps the same texture
// and framebuffer names but loses the pixels, so the caller clears afterwards.
GlRenderer::Target& GlRenderer::TargetFor(ObjectId viewport, Vector2i size) {
    auto& slot = _targets[viewport];
    if (!slot) {
        slot = std::make_unique<Target>();
        // The batcher asks this while building, so shaders are compiled then, before any batch of
        // the viewport is drawn.
        slot->Batcher.ShaderUsable = [this](const Shader& shader) { return ProgramFor(shader) != nullptr; };
    }
    Target& t = *slot;
    // A texture with an empty side would make the framebuffer incomplete.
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
    // With level 0 as the last level the texture is complete without mipmaps. TextureHandle raises
    // the limit when a filter needs them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Color, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        GD::PushError("[gfx] the render target of " + std::to_string(size.X) + "x" + std::to_string(size.Y) + " is incomplete");
    return t;
}

// Filters outside 1 to 4 are clamped, so 0 gives nearest. Uses the index order set up in
// Initialize.
uint32_t GlRenderer::Sampler(int filter, bool repeat) {
    filter = std::clamp(filter, 1, 4);
    return _samplers[(filter - 1) * 2 + (repeat ? 1 : 0)];
}

// Finds the OpenGL texture to sample, uploading the image if it is new or changed. No texture
// gives plain white. An empty or missing image gives 0 with `isValid` false, so the caller can
// choose its own substitute.
uint32_t GlRenderer::TextureHandle(const Texture2D* texture, int filter, bool* isValid) {
    if (isValid) *isValid = true;
    if (!texture) return _white;
    if (ObjectId viewport = texture->RenderTargetViewportInternal()) {
        // A viewport's texture is its render target (drawn earlier this frame, nested viewports first).
        auto it = _targets.find(viewport);
        if (it == _targets.end() || !it->second->Drawn) return _transparent;
        // A target's pixels change as it is redrawn, so its mipmaps are rebuilt at each such use
        // instead of being remembered.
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
    // The handle is kept when the content changes; only its storage is filled again.
    if (gpu.Handle == 0 || gpu.UploadedVersion != texture->ContentVersion()) {
        if (gpu.Handle == 0) {
            glGenTextures(1, &gpu.Handle);
            std::lock_guard g(gUploadedLock);
            gUploaded[gpu.Handle] = texture;
        }
        glBindTexture(GL_TEXTURE_2D, gpu.Handle);
        // Rows are packed without padding. Five RGB pixels take 15 bytes, where the default
        // alignment of 4 would step 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLenum format = GL_RGBA;
        GLint internal = GL_RGBA8;
        if (img->GetFormat() == Image::Format::L8) { format = GL_RED; internal = GL_R8; }
        else if (img->GetFormat() == Image::Format::Rgb8) { format = GL_RGB; internal = GL_RGB8; }
        glTexImage2D(GL_TEXTURE_2D, 0, internal, img->GetWidth(), img->GetHeight(), 0, format, GL_UNSIGNED_BYTE, img->GetData().data());
        if (img->GetFormat() == Image::Format::L8) {
            // A one-channel texture would read as red; this repeats the grey in all three colours
            // with full alpha.
            GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        gpu.UploadedVersion = texture->ContentVersion();
        // The smaller levels still show the old image, so the next mipmap filter must rebuild
        // them.
        gpu.HasMipmaps = false;
        ++_stats.TextureUploads;
    }
    // Mipmaps are made on the first use that needs them, then kept until the next upload.
    if (IsMipmapFilter(filter) && !gpu.HasMipmaps) {
        glBindTexture(GL_TEXTURE_2D, gpu.Handle);
        glGenerateMipmap(GL_TEXTURE_2D);
        gpu.HasMipmaps = true;
    }
    return gpu.Handle;
}

// Mirrors the glyph atlas page by page and returns the page's texture, or 0 for a page that does
// not exist. Only rows marked dirty are sent again.
uint32_t GlRenderer::GlyphPageHandle(int page) {
    auto& atlas = text::GlyphAtlas::Get();
    // A new generation invalidates all pages, so their textures are dropped and made anew below.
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
        // Reads as white with the glyph's coverage as alpha.
        GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        _glyphTextures.push_back(t);
        // Version 0 marks a page that has had no upload yet.
        _glyphVersions.push_back(0);
    }
    if (page < 0 || size_t(page) >= _glyphTextures.size()) return 0;
    auto& p = atlas.GetPage(size_t(page));
    if (_glyphVersions[size_t(page)] != p.Version) {
        glBindTexture(GL_TEXTURE_2D, _glyphTextures[size_t(page)]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int top = std::clamp(p.DirtyTop, 0, text::GlyphAtlas::PageSize);
        int bottom = std::clamp(p.DirtyBottom, top, text::GlyphAtlas::PageSize);
        // New storage has undefined contents, so the first upload sends the whole page whatever
        // the dirty range says.
        if (_glyphVersions[size_t(page)] == 0) { top = 0; bottom = text::GlyphAtlas::PageSize; }
        if (bottom > top)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, text::GlyphAtlas::PageSize, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                            p.Coverage.data() + size_t(top) * text::GlyphAtlas::PageSize);
        // Empties the range so that it collects only rows changed after this upload. Dirty rows 10
        // to 20 have sent 10 rows, starting 10 * PageSize bytes in, at one byte a pixel.
        p.DirtyTop = p.DirtyBottom = 0;
        _glyphVersions[size_t(page)] = p.Version;
        ++_stats.TextureUploads;
    }
    return _glyphTextures[size_t(page)];
}

// A texture without pixels is replaced by the transparent one, while a batch that asks for no
// texture gets white.
GLuint GlRenderer::BatchTexture(const BatchKey& k) {
    switch (k.TextureSource) {
    case BatchKey::Source::White: return _white;
    case BatchKey::Source::GlyphPage: return GlyphPageHandle(k.GlyphPage);
    case BatchKey::Source::Texture: {
        bool valid = false;
        GLuint h = TextureHandle(k.Texture, k.Filter, &valid);
        return valid ? h : _transparent;
    }
    }
    return _white;
}

// Copies what the target shows so far into a texture the shader can read, because sampling a
// texture while drawing into it is undefined. One copy texture serves all viewports and is
// allocated again when the size differs.
void GlRenderer::CopyScreen(const Target& target, const Program& program) {
    if (!_screenTex) glGenTextures(1, &_screenTex);
    glBindTexture(GL_TEXTURE_2D, _screenTex);
    if (_screenSize != target.Size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Size.X, target.Size.Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        _screenSize = target.Size;
    }
    // Only the read binding changes, so drawing continues into the same target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Fbo);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, target.Size.X, target.Size.Y);
    // Tells DrawBatches which sampler to use; mipmaps are built only if this program's screen
    // sampler filters with them.
    _screenMipmaps = false;
    for (auto& u : program.T.Uniforms)
        if (u.ScreenTexture && IsMipmapFilter(u.Filter)) _screenMipmaps = true;
    if (_screenMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    ++_stats.ScreenCopies;
}

// Leaves the target's vertex array bound for the draws that follow. When the batcher reports no
// change and everything fits, nothing is sent.
void GlRenderer::UploadBatches(Target& t) {
    const CanvasBatcher& b = t.Batcher;
    if (!t.Vao) {
        glGenVertexArrays(1, &t.Vao);
        glBindVertexArray(t.Vao);
        glGenBuffers(1, &t.Vbo);
        glGenBuffers(1, &t.Ibo);
        glBindBuffer(GL_ARRAY_BUFFER, t.Vbo);
        // The vertex array remembers the index buffer but not the array buffer binding, which is
        // why the later path binds only the vertex buffer again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.Ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The offsets 0, 8 and 16 must match BatchVertex: two floats, two floats, then four.
        // Changing that struct means changing these lines and the shader inputs.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(16));
        t.VboCapacity = t.IboCapacity = 0;
    } else {
        glBindVertexArray(t.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, t.Vbo);
    }
    const size_t vbytes = b.Vertices.size() * sizeof(BatchVertex), ibytes = b.Indices.size() * sizeof(uint32_t);
    // The buffers hold the last frame's batches: only what changed goes up.
    if (b.LastChange == CanvasBatcher::ChangeEnum::All || vbytes > t.VboCapacity || ibytes > t.IboCapacity) {
        // Also taken when the data has outgrown the buffers, since a partial update cannot enlarge
        // them. The capacity becomes exactly the size sent.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), b.Vertices.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), b.Indices.data(), GL_DYNAMIC_DRAW);
        t.VboCapacity = vbytes;
        t.IboCapacity = ibytes;
        _stats.VerticesUploaded += b.Vertices.size();
    } else if (b.LastChange == CanvasBatcher::ChangeEnum::Vertices) {
        // Ranges exclude their end: 100 to 104 rewrites four vertices. The indices are left as
        // they are.
        for (auto [first, end] : b.ChangedVertices) {
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(BatchVertex)), GLsizeiptr((end - first) * sizeof(BatchVertex)),
                            b.Vertices.data() + first);
            _stats.VerticesUploaded += end - first;
        }
    }
}

// Draws the batches in order into the bound framebuffer, setting the full state for each. With no
// batches the viewport keeps just its clear colour.
void GlRenderer::DrawBatches(Target& target, double time) {
    const auto& batches = target.Batcher.Batches;
    if (batches.empty()) return;
    UploadBatches(target);
    _stats.Vertices += target.Batcher.Vertices.size();
    Vector2i size = target.Size;
    for (const CanvasBatch& b : batches) {
        const BatchKey& k = b.Key;
        // The batcher only keeps shaders that compiled (ShaderUsable), so this finds the program.
        Program* prog = k.Shader ? ProgramFor(*k.Shader) : nullptr;
        Program& p = prog ? *prog : *DefaultProgram();
        // Comes after the earlier batches are drawn and before this one, so the copy holds what
        // lies beneath it. A batch without indices still makes its copy.
        if (b.CopyScreenBefore) CopyScreen(target, p);
        if (b.Count == 0) continue;
        GLuint texture = BatchTexture(k);
        // Looking up or linking a program may have left another one in use.
        glUseProgram(p.Id);
        // Stored by columns: X axis, Y axis, origin. A shift by (10, 20) puts 10 in model[6] and
        // 20 in model[7]; a batch that is not local keeps the identity.
        float model[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (k.Local) {
            model[0] = k.Model.X.X; model[1] = k.Model.X.Y;
            model[3] = k.Model.Y.X; model[4] = k.Model.Y.Y;
            model[6] = k.Model.Origin.X; model[7] = k.Model.Origin.Y;
        }
        glUniformMatrix3fv(p.Model, 1, GL_FALSE, model);
        glUniform2f(p.TargetSize, float(size.X), float(size.Y));
        glUniform4f(p.CanvasModulate, k.CanvasModulate.R, k.CanvasModulate.G, k.CanvasModulate.B, k.CanvasModulate.A);
        if (p.Time >= 0) glUniform1f(p.Time, float(time));
        if (p.TexPixel >= 0) glUniform2f(p.TexPixel, k.TexturePixelSize.X, k.TexturePixelSize.Y);
        if (p.ScreenPixel >= 0) glUniform2f(p.ScreenPixel, 1.0f / float(size.X), 1.0f / float(size.Y));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, Sampler(k.Filter, k.Repeat));
        if (p.Screen >= 0 || p.T.UsesScreenTexture) {
            glActiveTexture(GL_TEXTURE0 + ScreenUnit);
            // Black stands in until the first screen copy has been made.
            glBindTexture(GL_TEXTURE_2D, _screenTex ? _screenTex : _black);
            glBindSampler(ScreenUnit, Sampler(_screenMipmaps ? 4 : 2, false));
        }
        // The material's parameters belong to its own shader, so the built-in program ignores
        // them.
        const ShaderMaterial* params = prog ? k.Params : nullptr;
        for (size_t i = 0; i < p.T.Uniforms.size(); ++i) {
            const auto& u = p.T.Uniforms[i];
            if (u.Type == UniformType::Sampler2D) {
                if (u.ScreenTexture) continue;
                // Filter 0 in the shader means taking the filter of the batch.
                int filter = u.Filter ? u.Filter : k.Filter;
                GLuint tex = u.DefaultTexture == 1 ? _black : u.DefaultTexture == 2 ? _transparent : _white;
                if (params) {
                    Ref<Texture2D> t = params->GetShaderTexture(u.Name);
                    bool valid = false;
                    if (t) {
                        GLuint h = TextureHandle(t.get(), filter, &valid);
                        // A missing or empty texture leaves the default chosen above.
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
            // A program keeps its uniform values between draws, so defaults are set again too;
            // otherwise a value from the previous material would remain.
            const float* value = u.Default.data();
            if (params) {
                auto it = params->ParametersInternal().find(u.Name);
                if (it != params->ParametersInternal().end() && ToComponents(it->second, u.Type, c, n)) value = c;
            }
            SetUniform(p.Locations[i], u.Type, value);
        }
        glActiveTexture(GL_TEXTURE0);
        ApplyBlend(k.Blend);
        if (k.Clip) {
            glEnable(GL_SCISSOR_TEST);
            // Targets hold their top row first, so Y needs no flip. Negative sizes are an OpenGL
            // error, and 0 clips everything away.
            glScissor(k.ClipRect.Position.X, k.ClipRect.Position.Y, std::max(k.ClipRect.Size.X, 0), std::max(k.ClipRect.Size.Y, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the bound index buffer: First = 6 starts at byte
        // 24.
        glDrawElements(GL_TRIANGLES, GLsizei(b.Count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(b.First) * sizeof(uint32_t)));
        ++_stats.DrawCalls;
    }
    // Scissoring also cuts clears and blits, so it must not stay on for PresentToWindow.
    glDisable(GL_SCISSOR_TEST);
}

// Resets the statistics, frees queued objects and draws the viewports in the order given. A
// viewport shown inside another must come first, or the outer one samples an older or undrawn
// target.
void GlRenderer::RenderFrame(const engine::RenderFrame& frame) {
    auto start = std::chrono::steady_clock::now();
    _stats = FrameStats{};
    DeleteQueued();
    for (const auto& vp : frame.Viewports) RenderViewport(vp, frame.Time);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Render targets of viewports that are gone.
    for (auto it = _targets.begin(); it != _targets.end();) {
        // Targets are keyed by object id, so one whose viewport no longer exists can be found and
        // dropped here.
        if (IsInstanceValid(it->first)) { ++it; continue; }
        DeleteTarget(*it->second);
        it = _targets.erase(it);
    }
    // Total time less batching: 5 ms with 2 ms of batching leaves 3 ms.
    _stats.DriverSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - _stats.BatchSeconds;
}

// Clears the target and then builds and draws its batches. A viewport without a valid size takes
// the window's.
void GlRenderer::RenderViewport(const engine::RenderViewport& vp, double time) {
    Vector2i size = vp.Size;
    if (size.X <= 0 || size.Y <= 0) size = DisplayServer::WindowGetSize();
    if (vp.IsRoot) _rootViewport = vp.Viewport;
    Target& target = TargetFor(vp.Viewport, size);
    // The root viewport is never transparent, and its clear alpha below is forced to 1.
    target.Transparent = vp.TransparentBg && !vp.IsRoot;
    glBindFramebuffer(GL_FRAMEBUFFER, target.Fbo);
    glViewport(0, 0, target.Size.X, target.Size.Y);
    glDisable(GL_SCISSOR_TEST);
    Color clear = target.Transparent ? Color::Transparent() : vp.ClearColor;
    glClearColor(clear.R, clear.G, clear.B, vp.IsRoot ? 1.0f : clear.A);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear alone gives the target defined pixels, so this holds even if there is nothing to
    // draw.
    target.Drawn = true;

    auto start = std::chrono::steady_clock::now();
    // Shaders compiled through ShaderUsable during this call count as batching time.
    target.Batcher.Build(vp);
    _stats.BatchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    _stats.Batches += int(target.Batcher.Batches.size());
    _stats.StateChanges += target.Batcher.StateChanges;
    DrawBatches(target, time);
}

// Reads the pixels back as RGBA, waiting until the GPU has finished them. Id 0 means the root
// viewport, and a viewport not drawn yet gives null. Targets already have the top row first, so
// the rows need no flip.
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
    // Some blend modes can change the alpha of the root target, which is meant to be opaque.
    if (viewport == _rootViewport)
        for (size_t i = 3; i < data.size(); i += 4) data[i] = 255;
    auto img = MakeRef<Image>();
    img->SetDataInternal(t.Size.X, t.Size.Y, Image::Format::Rgba8, std::move(data));
    return img;
}

// Stretches the root target over the whole drawable area without keeping its proportions, and
// filters only when the sizes differ. Without a root target the window turns black.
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
// Does not own the renderer; the RenderingServer does once it is installed.
GlRenderer* gInstalled = nullptr;
}

// On failure the new renderer is destroyed and the backend in place is not replaced.
bool OnContextCreated(bool offscreen) {
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Initialize()) return false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GD::Print(std::string("[gfx] OpenGL ") + (version ? version : "?") + " on " + (name ? name : "?") +
              (offscreen ? " (offscreen)" : ""));
    // Taken before the move, which leaves `renderer` null.
    gInstalled = renderer.get();
    RenderingServer::SetBackend(std::move(renderer));
    return true;
}

void OnContextDestroying() {
    // Resets the backend only if it is still this renderer, so one installed since then stays in
    // place.
    if (gInstalled && RenderingServer::Backend() == gInstalled) RenderingServer::SetBackend(nullptr);
    gInstalled = nullptr;
}

// Does nothing while no OpenGL renderer is installed.
void PresentToWindow(Vector2i drawableSize) {
    if (gInstalled) gInstalled->PresentToWindow(drawableSize);
}

} // namespace engine::gl
