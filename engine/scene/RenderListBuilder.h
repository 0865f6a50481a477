#pragma once
// Walks the scene tree once a frame and flattens it into the RenderFrame the renderer draws:
// per viewport, per canvas (world, then canvas layers by layer number), the visible items in final
// draw order with their transforms, colours, clip rectangles, materials and filters.
#include "engine/servers/RenderList.h"

namespace engine {

class SceneTree;
class Viewport;

class RenderListBuilder {
public:
    // Joins the tree's render stage: run queued redraws, build the frame, hand it to the renderer;
    // and its post-draw stage: RenderingServer::FramePostDraw. Once per tree.
    static void AttachTree(SceneTree* tree);

    // Builds `frame` from the tree under `root` (its viewports are cleared first).
    static void Build(Viewport* root, RenderFrame& frame);

    // Nested viewports register while inside a tree, so the frame finds them without a search.
    static void AddViewportInternal(Viewport* viewport);
    static void RemoveViewportInternal(Viewport* viewport);
};

} // namespace engine
