/*
 * Keeps one renderer, one reused frame and the shader clock as file-wide state: BeginFrameInternal
 * advances the time and lends out the frame to be filled, then DrawFrameInternal passes that same
 * frame to the backend.
 */
#include "engine/servers/RenderingServer.h"

namespace engine {

namespace {
std::unique_ptr<RenderingBackend> gBackend;
RenderFrame gFrame;
uint64_t gFrameCount = 0;
double gTime = 0;
Color gClearColor{0.3f, 0.3f, 0.3f, 1.0f};

RenderingBackend& BackendOrNull() {
    // Created on first use, so Backend never returns null, even after SetBackend was given null.
    if (!gBackend) gBackend = std::make_unique<NullRenderingBackend>();
    return *gBackend;
}
} // namespace

void RenderingServer::SetBackend(std::unique_ptr<RenderingBackend> backend) { gBackend = std::move(backend); }

RenderingBackend* RenderingServer::Backend() { return &BackendOrNull(); }

const RenderFrame& RenderingServer::LastFrame() { return gFrame; }

double RenderingServer::ShaderTime() { return gTime; }
void RenderingServer::SetShaderTimeForTests(double seconds) { gTime = seconds; }

Color RenderingServer::DefaultClearColor() { return gClearColor; }
void RenderingServer::SetDefaultClearColor(Color color) { gClearColor = color; }

RenderFrame& RenderingServer::BeginFrameInternal(double delta) {
    gTime += delta;
    // The viewports are not cleared, so the caller gets the previous frame's list to replace or
    // update.
    gFrame.Frame = ++gFrameCount;
    gFrame.Time = gTime;
    return gFrame;
}

void RenderingServer::DrawFrameInternal() { BackendOrNull().RenderFrame(gFrame); }

} // namespace engine
