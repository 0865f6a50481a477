/*
 * Checks when canvas items run their drawing code, which commands that leaves behind, and how
 * Node2D and Sprite2D work out positions and rectangles. The drawing tests put nodes under the
 * root of their own SceneTree and call ProcessFrame, which is where drawing happens. They then
 * read the commands from the item itself or from the last frame given to RenderingServer. A
 * changed drawing therefore needs QueueRedraw and then a frame before its result can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Sprite2D.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/RenderingServer.h"

using namespace engine;

namespace {
// Counts its draw passes and draws `Count` rectangles each time.
class Painter : public Node2D {
public:
    int Draws = 0;
    // Changing this does nothing to commands already recorded until a redraw is queued and a frame
    // runs.
    int Count = 1;
    bool RequeueFromDraw = false;

protected:
    void _Draw() override {
        ++Draws;
        for (int i = 0; i < Count; ++i) DrawRect(Rect2(float(i), 0, 1, 1), Color::White());
        // Asks for another pass from within the current one, which must not lead to a redraw on
        // every frame.
        if (RequeueFromDraw) QueueRedraw();
    }
};

// Searches all viewports and canvases of the last frame for the node's id and takes the first
// match. The result 0 means either that the item is not listed or that it is listed without
// commands.
size_t CommandsInFrame(const Node* node) {
    for (const auto& vp : RenderingServer::LastFrame().Viewports)
        for (const auto& canvas : vp.Canvases)
            for (const auto& item : canvas.Items)
                if (item.Item == node->GetInstanceId()) return item.Commands->size();
    return 0;
}

// Three frames with one draw between them show that commands are retained; the later change of
// Count shows up only through QueueRedraw.
TEST(CanvasRedraw, DrawsOnEnteringThenKeepsItsCommandsUntilAskedAgain) {
    SceneTree tree;
    auto* p = new Painter();
    tree.Root()->AddChild(p);
    EXPECT_EQ(p->Draws, 0); // nothing runs before the frame's render stage
    tree.ProcessFrame(0.016);
    EXPECT_EQ(p->Draws, 1);
    tree.ProcessFrame(0.016);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(p->Draws, 1);
    EXPECT_EQ(CommandsInFrame(p), 1u); // still shown from the retained list

    p->Count = 3;
    p->QueueRedraw();
    p->QueueRedraw(); // once per frame however often it is asked
    tree.ProcessFrame(0.016);
    EXPECT_EQ(p->Draws, 2);
    EXPECT_EQ(CommandsInFrame(p), 3u);
}

// The draw owed from entering the tree is not lost while the item is hidden: it runs in the first
// frame after Show.
TEST(CanvasRedraw, HiddenItemsDrawWhenShown) {
    SceneTree tree;
    auto* p = new Painter();
    p->Hide();
    tree.Root()->AddChild(p);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(p->Draws, 0);
    p->Show();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(p->Draws, 1);
    EXPECT_EQ(CommandsInFrame(p), 1u);
}

// Needs the second frame: a request wrongly kept from the first pass would run there and make
// Draws 2.
TEST(CanvasRedraw, ARedrawQueuedInsideDrawIsIgnored) {
    SceneTree tree;
    auto* p = new Painter();
    p->RequeueFromDraw = true;
    tree.Root()->AddChild(p);
    tree.ProcessFrame(0.016);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(p->Draws, 1);
}

// The sprite records its texture first and the handler's circle second, so the handler paints on
// top. The plain Node2D draws nothing itself, which leaves the line as its only command.
TEST(CanvasRedraw, TheDrawEventPaintsIntoTheItemAfterItsOwnDrawing) {
    SceneTree tree;
    auto* canvas = new Node2D();
    tree.Root()->AddChild(canvas);
    auto* sprite = new Sprite2D();
    auto img = Image::Create(4, 4, false, Image::Format::Rgba8);
    sprite->SetTexture(ImageTexture::CreateFromImage(img));
    tree.Root()->AddChild(sprite);
    sprite->Draw += [&] { sprite->DrawCircle({0, 0}, 2, Color::Black()); };
    canvas->Draw += [&] { canvas->DrawLine({0, 0}, {5, 5}, Color::White(), 1, true); };
    tree.ProcessFrame(0.016);
    const auto& cmds = sprite->GetCommandsInternal();
    // An ASSERT rather than an EXPECT, because the lines below index into the list and must not
    // run on a shorter one.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].Type, CanvasCommandType::TextureRectRegion);
    EXPECT_EQ(cmds[1].Type, CanvasCommandType::Circle);
    ASSERT_EQ(canvas->GetCommandsInternal().size(), 1u);
    EXPECT_TRUE(canvas->GetCommandsInternal()[0].Antialiased);
}

TEST(CanvasRedraw, DrawCallsOutsideDrawingAreRefused) {
    GD::SetQuiet(true);
    SceneTree tree;
    auto* p = new Painter();
    tree.Root()->AddChild(p);
    tree.ProcessFrame(0.016);
    // The item is in the tree and has drawn, but no draw pass is running now, so the count must
    // stay at the one rectangle from _Draw.
    p->DrawRect(Rect2(0, 0, 9, 9), Color::White());
    GD::SetQuiet(false);
    EXPECT_EQ(p->GetCommandsInternal().size(), 1u);
}

TEST(CanvasRecording, CommandsKeepTheirParametersAndTheDrawTransform) {
    class Recorder : public Node2D {
    protected:
        void _Draw() override {
            // Three points over half a turn lie at 0, 90 and 180 degrees: (10, 0), (0, 10) and
            // (-10, 0). The checks below read the last two.
            DrawArc({0, 0}, 10, 0, Mathf::Pi, 3, Color::White(), 2, true);
            // Applies to the commands recorded after it, so the polygon carries it while the arc
            // before it keeps the identity. The 0.32 ends up in the transform's Y.Y.
            DrawSetTransform({5, 0}, 0, {1, 0.32f});
            DrawColoredPolygon({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, Color(1, 0, 0));
            DrawSetTransform({0, 0});
            DrawPolygon({{0, 0}, {1, 0}, {1, 1}}, {Color(1, 0, 0), Color(0, 1, 0)}); // refused: two colours for three points
            DrawTextureRectRegion(nullptr, Rect2(0, 0, 1, 1), Rect2(0, 0, 1, 1)); // no texture: nothing
        }
    };
    // Quiet has to cover ProcessFrame, since the refused polygon call is made during the frame and
    // not when the node is created.
    GD::SetQuiet(true);
    SceneTree tree;
    auto* r = new Recorder();
    tree.Root()->AddChild(r);
    tree.ProcessFrame(0.016);
    GD::SetQuiet(false);
    const auto& cmds = r->GetCommandsInternal();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].Type, CanvasCommandType::Polyline);
    ASSERT_EQ(cmds[0].Points.size(), 3u);
    EXPECT_NEAR(cmds[0].Points[1].X, 0, 1e-4);
    EXPECT_NEAR(cmds[0].Points[1].Y, 10, 1e-4); // clockwise on screen: +y at a quarter turn
    EXPECT_NEAR(cmds[0].Points[2].X, -10, 1e-4);
    EXPECT_EQ(cmds[0].Width, 2);
    EXPECT_EQ(cmds[1].Type, CanvasCommandType::Polygon);
    EXPECT_EQ(cmds[1].Indices.size(), 9u); // a concave pentagon: three triangles
    EXPECT_EQ(cmds[1].Transform.Origin, Vector2(5, 0));
    EXPECT_NEAR(cmds[1].Transform.Y.Y, 0.32f, 1e-6);
    EXPECT_EQ(cmds[0].Transform, Transform2D());
}

// Slot 0 goes from a transformed polygon to a plain rectangle, and slot 1 from an antialiased
// polyline of width 3 to a circle. Points, indices, colours, width or transform left from the
// first pass would show up in the checks.
TEST(CanvasRecording, ADrawPassWritingOverTheLastOneKeepsNothingOfIt) {
    // The second pass records over the first one's commands: nothing of those may show through.
    class Recorder : public Node2D {
    public:
        int Pass = 0;

    protected:
        void _Draw() override {
            if (Pass == 0) {
                DrawSetTransform({7, 0}, 0, {2, 2});
                DrawColoredPolygon({{0, 0}, {4, 0}, {4, 4}}, Color(1, 0, 0));
                DrawPolyline({{0, 0}, {1, 1}, {2, 0}}, Color(0, 1, 0), 3, true);
                DrawRect(Rect2(0, 0, 1, 1), Color(0, 0, 1), false, 2);
            } else if (Pass == 1) {
                DrawRect(Rect2(1, 2, 3, 4), Color(1, 1, 0));
                DrawCircle({5, 5}, 2, Color::White());
            }
        }
    };
    SceneTree tree;
    auto* r = new Recorder();
    tree.Root()->AddChild(r);
    tree.ProcessFrame(0.016);
    // Confirms that the first pass really filled three slots; otherwise there would be nothing old
    // to show through.
    ASSERT_EQ(r->GetCommandsInternal().size(), 3u);
    r->Pass = 1;
    r->QueueRedraw();
    tree.ProcessFrame(0.016);
    const auto& cmds = r->GetCommandsInternal();
    ASSERT_EQ(cmds.size(), 2u);
    ASSERT_EQ(CommandsInFrame(r), 2u);
    EXPECT_EQ(cmds[0].Type, CanvasCommandType::Rect);
    EXPECT_EQ(cmds[0].Transform, Transform2D()); // each pass starts at identity
    EXPECT_EQ(cmds[0].Rect, Rect2(1, 2, 3, 4));
    EXPECT_TRUE(cmds[0].Points.empty());
    EXPECT_TRUE(cmds[0].Indices.empty());
    ASSERT_EQ(cmds[0].Colors.size(), 1u);
    EXPECT_EQ(cmds[0].Colors[0], Color(1, 1, 0));
    EXPECT_TRUE(cmds[0].Filled);
    // The rectangle gives no width, so the default -1 must be back.
    EXPECT_EQ(cmds[0].Width, -1);
    EXPECT_EQ(cmds[1].Type, CanvasCommandType::Circle);
    ASSERT_EQ(cmds[1].Points.size(), 1u);
    EXPECT_FALSE(cmds[1].Antialiased);
    EXPECT_EQ(cmds[1].Width, -1);
    EXPECT_EQ(cmds[1].Rect, Rect2());

    // A pass that draws nothing leaves nothing, and the item leaves the list.
    r->Pass = 2;
    r->QueueRedraw();
    tree.ProcessFrame(0.016);
    EXPECT_TRUE(r->GetCommandsInternal().empty());
    EXPECT_EQ(CommandsInFrame(r), 0u);
}

TEST(CanvasRedraw, AnItemFreedWhileItsRedrawWaitsIsSkipped) {
    SceneTree tree;
    auto* keep = new Painter();
    auto* gone = new Painter();
    tree.Root()->AddChild(keep);
    tree.Root()->AddChild(gone);
    tree.ProcessFrame(0.016);
    keep->QueueRedraw();
    gone->QueueRedraw();
    // Freed with its request still queued, so the frame has to cope with an entry whose object is
    // gone.
    gone->Free();
    auto* fresh = new Painter(); // may take the freed one's registry slot
    tree.Root()->AddChild(fresh);
    tree.ProcessFrame(0.016);
    EXPECT_EQ(keep->Draws, 2);
    // One draw, from entering the tree. A waiting request matched by slot alone could be taken for
    // this new item.
    EXPECT_EQ(fresh->Draws, 1);
}

TEST(Node2DTransforms, ReparentKeepsTheGlobalTransform) {
    SceneTree tree;
    auto* a = new Node2D();
    a->SetPosition({100, 0});
    a->SetScale({2, 2});
    auto* b = new Node2D();
    b->SetPosition({0, 50});
    b->SetRotation(Mathf::Pi / 2);
    tree.Root()->AddChild(a);
    tree.Root()->AddChild(b);
    auto* n = new Node2D();
    n->SetPosition({10, 10});
    a->AddChild(n);
    Vector2 before = n->GlobalPosition();
    // Scale 2 turns the local (10, 10) into (20, 20), and the parent's (100, 0) is added.
    EXPECT_EQ(before, Vector2(120, 20));
    n->Reparent(b);
    EXPECT_NEAR(n->GlobalPosition().X, before.X, 1e-3);
    EXPECT_NEAR(n->GlobalPosition().Y, before.Y, 1e-3);
    EXPECT_NEAR(n->GlobalScale().X, 2, 1e-4);
    Vector2 local = n->Position();
    // From b at (0, 50) the point lies at (120, -30). Undoing the quarter turn takes x from the
    // old y, -30, and y from the negated old x, -120.
    EXPECT_NEAR(local.X, -30, 1e-3); // (120, 20) seen from b, turned a quarter
    EXPECT_NEAR(local.Y, -120, 1e-3);
    n->Reparent(a, false);
    EXPECT_EQ(n->Position(), local); // without keeping, the local values stay
}

TEST(Sprite2DRects, FramesAndRegionsGiveTexelSourceRects) {
    SceneTree tree;
    auto* s = new Sprite2D();
    s->SetTexture(ImageTexture::CreateFromImage(Image::Create(120, 20, false, Image::Format::Rgba8)));
    tree.Root()->AddChild(s);
    s->SetHframes(12);
    s->SetFrame(3);
    // 120 texels over 12 frames make each 10 wide, so frame 3 starts at 30. Centring then puts the
    // 10 by 20 rectangle at (-5, -10).
    EXPECT_EQ(s->GetSourceRectInternal(), Rect2(30, 0, 10, 20));
    EXPECT_EQ(s->GetRect(), Rect2(-5, -10, 10, 20));
    // Back to one column, so the region below is used whole instead of being split into frames.
    s->SetHframes(1);
    s->SetCentered(false);
    s->SetRegionEnabled(true);
    s->SetRegionRect(Rect2(24, 4, 16, 8));
    s->SetOffset({1, 1});
    tree.ProcessFrame(0.016);
    ASSERT_EQ(s->GetCommandsInternal().size(), 1u);
    const CanvasCommand& c = s->GetCommandsInternal()[0];
    EXPECT_EQ(c.SrcRect, Rect2(24, 4, 16, 8));
    // Without centring, the rectangle starts at the offset and takes its size from the region, not
    // from the texture.
    EXPECT_EQ(c.Rect, Rect2(1, 1, 16, 8));
}

} // namespace
