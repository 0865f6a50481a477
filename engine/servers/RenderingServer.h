#pragma once
// The seam between the canvas and whatever draws it. Each frame the scene builds a RenderFrame and
// hands it to the backend (the OpenGL renderer in window and offscreen modes, the null backend
// otherwise); then FramePostDraw fires.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/servers/RenderList.h"

namespace engine {

class Image;

class RenderingBackend {
public:
    virtual ~RenderingBackend() = default;
    // Draws the frame; called on the main thread once per frame.
    virtual void RenderFrame(const engine::RenderFrame& frame) = 0;
    // The viewport's last drawn frame as pixels (top row first); null when nothing was drawn.
    virtual Ref<Image> ReadViewportImage(ObjectId viewport) { return nullptr; }
};

// Keeps the frame and draws nothing: the null display mode and the tests.
class NullRenderingBackend : public RenderingBackend {
public:
    void RenderFrame(const engine::RenderFrame&) override { ++_frames; }
    uint64_t FramesRendered() const { return _frames; }

private:
    uint64_t _frames = 0;
};

class RenderingServer {
public:
    // Null goes back to the null backend.
    static void SetBackend(std::unique_ptr<RenderingBackend> backend);
    static RenderingBackend* Backend();

    // The last frame built, for tests and tools. Its command pointers stay valid until the tree changes.
    static const RenderFrame& LastFrame();

    // What viewports without a transparent background are cleared to.
    static Color DefaultClearColor();
    static void SetDefaultClearColor(Color color);

    // The engine's shader time in seconds; advances with every rendered frame.
    static double ShaderTime();
    // Sets the shader time, so a test's pictures do not depend on the frames drawn before them.
    static void SetShaderTimeForTests(double seconds);

    // Called by the scene once per frame: fills the frame, then DrawFrameInternal sends it.
    static RenderFrame& BeginFrameInternal(double delta);
    static void DrawFrameInternal();

    // "frame_post_draw": after each frame has been drawn.
    static inline Event<> FramePostDraw;
};

} // namespace engine
