#pragma once
// The OpenGL 3.3 core renderer of the canvas. Each viewport renders into its own framebuffer
// object with the top row first (so read-back needs no flip); the root's is copied to the window
// at Present. Consecutive commands that share texture, sampler, material, blend mode, clip and
// canvas colour go out in one draw call.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/servers/CanvasBatcher.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/shader/ShaderTranslator.h"

namespace engine {

class Material;
class ShaderMaterial;
class Shader;
class Texture2D;

namespace gl {

struct FrameStats {
    int DrawCalls = 0;
    int Batches = 0;
    // Changes of texture or material between consecutive commands in draw order (what batching
    // cannot merge); the draw calls should stay within twice this.
    int StateChanges = 0;
    int TextureUploads = 0;
    int ScreenCopies = 0;
    size_t Vertices = 0;
    size_t VerticesUploaded = 0; // the rest stayed in the buffers from the frame before
    double BatchSeconds = 0;     // in CanvasBatcher, the renderer's CPU half
    double DriverSeconds = 0;    // the rest of RenderFrame: the submission loop and its OpenGL calls
};

class GlRenderer : public RenderingBackend {
public:
    GlRenderer();
    ~GlRenderer() override;
    // False when the context is unusable (no 3.3, shaders do not compile).
    bool Initialize();

    void RenderFrame(const engine::RenderFrame& frame) override;
    Ref<Image> ReadViewportImage(ObjectId viewport) override;

    void PresentToWindow(Vector2i drawableSize);
    const FrameStats& LastFrameStats() const { return _stats; }
    // Waits until the GPU has drawn everything submitted (benchmarks).
    void Finish();
    // Textures that hold a GPU copy now (a texture's copy goes with its last reference).
    size_t TexturesOnGpu() const;
    static GlRenderer* Current();

    // Compiles a translated shader for real; empty on success, else the driver's log (tests).
    std::string CompileForTests(const shader::Translation& t);

    struct Program;
    struct Target;

private:

    Program* DefaultProgram() { return _default.get(); }
    Program* ProgramFor(const Shader& shader);
    Target& TargetFor(ObjectId viewport, Vector2i size);
    uint32_t TextureHandle(const Texture2D* texture, int filter, bool* isValid = nullptr);
    uint32_t GlyphPageHandle(int page);
    uint32_t Sampler(int filter, bool repeat);
    void RenderViewport(const engine::RenderViewport& vp, double time);
    uint32_t BatchTexture(const BatchKey& key);
    void CopyScreen(const Target& target, const Program& program);
    void UploadBatches(Target& target);
    void DrawBatches(Target& target, double time);
    void DeleteTarget(Target& target);
    void DeleteQueued();

    std::unique_ptr<Program> _default;
    std::unordered_map<uint64_t, std::unique_ptr<Program>> _programs;
    std::unordered_map<ObjectId, std::unique_ptr<Target>> _targets;
    std::vector<uint32_t> _glyphTextures;
    std::vector<uint64_t> _glyphVersions;
    uint64_t _glyphGeneration = 0;
    uint32_t _white = 0, _black = 0, _transparent = 0;
    uint32_t _samplers[8] = {};
    uint32_t _screenTex = 0;
    Vector2i _screenSize;
    bool _screenMipmaps = false;
    ObjectId _rootViewport = 0;
    FrameStats _stats;

    std::mutex _queueLock;
    std::vector<uint32_t> _deadTextures;
    std::vector<uint64_t> _deadShaders;
};

} // namespace gl
} // namespace engine
