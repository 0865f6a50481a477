/*
 * Checks how a viewport maps node positions to the screen and the mouse back to the nodes, through
 * a camera, a canvas layer, a content scale or a world of its own. The drawing tests share one
 * path: build a SceneTree, add nodes, run ProcessFrame, then search the render lists of
 * RenderingServer::LastFrame for the items those nodes left. Object ids tie nodes and viewports to
 * these records, so a lookup makes sense after a frame has run. Input and RenderingServer hold
 * state outside the tree, and a test that changes it puts it back before it ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/ViewportTexture.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/RenderingServer.h"

using namespace engine;

namespace {
// Draws a one-unit square, so that a frame holds an item for this node whose transform can be read
// back.
class Box : public Node2D {
public:
    explicit Box(const std::string& name, Vector2 position = {}) {
        SetName(name);
        SetPosition(position);
    }

protected:
    void _Draw() override { DrawRect(Rect2(0, 0, 1, 1), Color::White()); }
};

// Searches all canvases, since the children of a layer need not be in the same one as the world.
// The result points into vp, so use it before the next frame; null means that this viewport did
// not draw the node.
const RenderItem* Find(const RenderViewport& vp, const Node* node) {
    for (const auto& canvas : vp.Canvases)
        for (const auto& item : canvas.Items)
            if (item.Item == node->GetInstanceId()) return &item;
    return nullptr;
}

// Null means the viewport was not part of the last frame, so callers assert on the result before
// they read through it.
const RenderViewport* ViewportOf(const Viewport* viewport) {
    for (const auto& vp : RenderingServer::LastFrame().Viewports)
        if (vp.Viewport == viewport->GetInstanceId()) return &vp;
    return nullptr;
}

// Compares each axis with a tolerance of 0.001, because zooming and halving sizes in floats can
// leave small rounding errors.
void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.X, b.X, 1e-3);
    EXPECT_NEAR(a.Y, b.Y, 1e-3);
}

TEST(Camera2DView, ShowsPositionPlusOffsetAtTheCentreScaledByZoom) {
    SceneTree tree;
    // Taken from the tree rather than written as a number, so the test holds for whatever size the
    // root window has.
    Vector2 centre = tree.Root()->GetVisibleRect().Size * 0.5f;
    auto* parent = new Node2D();
    parent->SetPosition({100, 0});
    tree.Root()->AddChild(parent);
    auto* camera = new Camera2D();
    camera->SetPosition({0, 100});
    camera->SetZoom({2, 2});
    camera->SetOffset({10, 0});
    parent->AddChild(camera); // the first enabled camera becomes current by itself
    // The box stands exactly where the camera looks: parent (100, 0) plus camera (0, 100) plus
    // offset (10, 0) is (110, 100). Its origin must therefore land at the centre of the view.
    auto* box = new Box("B", {110, 100});
    tree.Root()->AddChild(box);
    auto* layer = new CanvasLayer();
    tree.Root()->AddChild(layer);
    auto* hud = new Box("H", {5, 5});
    layer->AddChild(hud);
    tree.ProcessFrame(0.016);
    EXPECT_TRUE(camera->IsCurrent());
    const RenderViewport* root = ViewportOf(tree.Root());
    ASSERT_TRUE(root && Find(*root, box) && Find(*root, hud));
    ExpectNear(Find(*root, box)->Transform.Origin, centre);
    // One world unit to the right is two units on screen under a zoom of 2, so the point lies at
    // centre + (2, 0).
    ExpectNear(Find(*root, box)->Transform.Xform({1, 0}), centre + Vector2(2, 0));
    ExpectNear(Find(*root, hud)->Transform.Origin, {5, 5}); // layers ignore the camera
}

TEST(Camera2DView, GlobalMousePositionGoesThroughTheCameraButNotIntoLayers) {
    SceneTree tree;
    tree.Root()->SetContentScaleFactor(2); // mouse positions arrive in logical units
    Vector2 centre = tree.Root()->GetVisibleRect().Size * 0.5f;
    auto* camera = new Camera2D();
    camera->SetPosition({500, 300});
    camera->SetZoom({2, 2});
    tree.Root()->AddChild(camera);
    auto* world = new Box("W", {490, 300});
    tree.Root()->AddChild(world);
    auto* layer = new CanvasLayer();
    layer->SetOffset({100, 0});
    tree.Root()->AddChild(layer);
    auto* hud = new Box("H", {10, 10});
    layer->AddChild(hud);

    auto motion = MakeRef<InputEventMouseMotion>();
    motion->SetGlobalPosition(centre + Vector2(20, 10));
    Input::UpdateStateFrom(*motion);
    // The mouse is (20, 10) from the centre on screen, and a zoom of 2 makes that (10, 5) in the
    // world. Added to the camera's (500, 300) this gives (510, 305); less the box's own (490, 300)
    // it leaves (20, 5).
    ExpectNear(world->GetGlobalMousePosition(), {510, 305});
    ExpectNear(world->GetLocalMousePosition(), {20, 5});
    // Inside the layer the camera has no say and just the layer's offset comes off: 20 - 100 =
    // -80. The local position then also loses the box's (10, 10), which gives (-90, 0).
    ExpectNear(hud->GetGlobalMousePosition(), centre + Vector2(-80, 10));
    ExpectNear(hud->GetLocalMousePosition(), centre + Vector2(-90, 0));
    // Input keeps the mouse position beyond the life of this tree, so it goes back to the origin
    // for the tests that follow.
    motion->SetGlobalPosition({});
    Input::UpdateStateFrom(*motion);
}

TEST(Camera2DView, CurrentCameraHandsOverWhenFreedAndSurvivesReparenting) {
    SceneTree tree;
    auto* a = new Camera2D();
    auto* b = new Camera2D();
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(b);
    EXPECT_TRUE(a->IsCurrent());
    EXPECT_FALSE(b->IsCurrent());
    // Takes the role from a, which got it by entering the tree first.
    b->MakeCurrent();
    EXPECT_TRUE(b->IsCurrent());
    auto* holder = new Node2D();
    tree.Root()->AddChild(holder);
    b->Reparent(holder);
    // Moving b may pass the role to the other camera on the way, so either one is accepted. What
    // matters is that one of the two is still current.
    EXPECT_TRUE(b->IsCurrent() || a->IsCurrent());
    // The freed camera must not stay behind as the current one; a, still enabled and in the tree,
    // takes over.
    b->Free();
    EXPECT_TRUE(a->IsCurrent());
    a->SetEnabled(false);
    // With b gone and a disabled no camera is left to choose, which shows as null.
    EXPECT_EQ(tree.Root()->GetCamera2D(), nullptr);
}

TEST(WindowScale, ContentScaleEnlargesDrawingAndShrinksTheLogicalSize) {
    SceneTree tree;
    Vector2i physical = tree.Root()->Size();
    tree.Root()->SetContentScaleFactor(2);
    EXPECT_EQ(tree.Root()->GetVisibleRect().Size, Vector2(physical.X / 2.0f, physical.Y / 2.0f));
    auto* box = new Box("B", {10, 20});
    tree.Root()->AddChild(box);
    tree.ProcessFrame(0.016);
    const RenderViewport* root = ViewportOf(tree.Root());
    ASSERT_TRUE(root && Find(*root, box));
    // The render list keeps the size in physical pixels; the scale changes the logical size and
    // the transforms.
    EXPECT_EQ(root->Size, physical);
    // The logical position (10, 20) times the scale of 2 gives (20, 40) in physical pixels.
    ExpectNear(Find(*root, box)->Transform.Origin, {20, 40});
    EXPECT_EQ(box->GetViewportRect().Size, tree.Root()->GetVisibleRect().Size);
}

TEST(SubViewportWorld, DrawsItsOwnWorldFirstWithItsOwnCamera) {
    SceneTree tree;
    auto* sub = new SubViewport();
    sub->SetSize({200, 100});
    sub->SetTransparentBg(true);
    // Nothing in this scene shows the sub viewport's texture, so the mode asks for drawing in each
    // frame regardless.
    sub->SetRenderTargetUpdateMode(SubViewport::UpdateMode::Always);
    tree.Root()->AddChild(sub);
    auto* camera = new Camera2D();
    camera->SetPosition({1000, 1000});
    sub->AddChild(camera);
    auto* inside = new Box("In", {1000, 1000});
    sub->AddChild(inside);
    auto* outside = new Box("Out");
    tree.Root()->AddChild(outside);
    tree.ProcessFrame(0.016);
    const auto& vps = RenderingServer::LastFrame().Viewports;
    ASSERT_EQ(vps.size(), 2u);
    // The order of the list is part of the check: the sub viewport comes before the root.
    EXPECT_EQ(vps[0].Viewport, sub->GetInstanceId());
    EXPECT_EQ(vps[0].Size, Vector2i(200, 100));
    EXPECT_EQ(vps[0].ClearColor, Color::Transparent());
    ASSERT_TRUE(Find(vps[0], inside));
    // Camera and box share the point (1000, 1000), so the box lands in the middle of the 200 by
    // 100 view, at (100, 50).
    ExpectNear(Find(vps[0], inside)->Transform.Origin, {100, 50});
    // Neither world may leak into the other, so each box is looked up in the viewport it does not
    // belong to.
    EXPECT_EQ(Find(vps[0], outside), nullptr);
    EXPECT_EQ(Find(vps[1], inside), nullptr);
    EXPECT_TRUE(vps[1].IsRoot);
    EXPECT_FALSE(tree.Root()->GetCamera2D());

    // The mouse maps through the viewport's camera.
    sub->SetMousePositionInternal({0, 0});
    // The top left corner is half a view away from the camera: (1000 - 100, 1000 - 50) = (900,
    // 950).
    ExpectNear(inside->GetGlobalMousePosition(), {900, 950});

    auto texture = sub->GetTexture();
    EXPECT_EQ(texture->GetSize(), Vector2(200, 100));
    EXPECT_EQ(texture->RenderTargetViewportInternal(), sub->GetInstanceId());
    EXPECT_TRUE(texture->GetImage()->IsEmpty()); // the null renderer keeps no pixels
}

TEST(SubViewportWorld, UpdateModesDecideWhichFramesDrawIt) {
    SceneTree tree;
    auto* sub = new SubViewport();
    sub->SetRenderTargetUpdateMode(SubViewport::UpdateMode::Once);
    tree.Root()->AddChild(sub);
    tree.ProcessFrame(0.016);
    // The root counts as one viewport, so 2 means that the sub viewport was drawn and 1 that it
    // was left out. Once gives 2 in the first frame and 1 in the next.
    EXPECT_EQ(RenderingServer::LastFrame().Viewports.size(), 2u);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(RenderingServer::LastFrame().Viewports.size(), 1u);
    sub->SetRenderTargetUpdateMode(SubViewport::UpdateMode::WhenVisible);
    auto* holder = new Node2D();
    tree.Root()->AddChild(holder);
    // The sub viewport goes under a Node2D so that its visibility can be switched through that
    // parent.
    sub->Reparent(holder);
    holder->Hide();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(RenderingServer::LastFrame().Viewports.size(), 1u);
    holder->Show();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(RenderingServer::LastFrame().Viewports.size(), 2u);
}

// Stands in for a real renderer: it draws nothing and answers each read back with a fresh 3 by 2
// image, a size that shows where the image came from.
class PixelBackend : public RenderingBackend {
public:
    void RenderFrame(const engine::RenderFrame&) override {}
    Ref<Image> ReadViewportImage(ObjectId) override { return Image::Create(3, 2, false, Image::Format::Rgba8); }
};

TEST(ViewportReadBack, GetImageAsksTheRenderer) {
    SceneTree tree;
    RenderingServer::SetBackend(std::make_unique<PixelBackend>());
    auto image = tree.Root()->GetTexture()->GetImage();
    // The backend is shared by the whole process, so it is removed before the check. The image is
    // held by its own reference and can still be read afterwards.
    RenderingServer::SetBackend(nullptr);
    EXPECT_EQ(image->GetSize(), Vector2i(3, 2));
}

} // namespace
