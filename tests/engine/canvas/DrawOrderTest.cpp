/*
 * Builds small scene trees, processes a frame and compares what the rendering server lists for
 * drawing with the expected order, colours, transforms and filters. The ordering rules are rows of
 * a table: a builder fills the root, the frame is processed, and the result is flattened into one
 * string for comparison. Other tests look up single items by name and check their fields. Items
 * carry object ids that are resolved to names through the object database, so frames are inspected
 * while the tree that made them still exists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/CanvasModulate.h"
#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/RenderingServer.h"

using namespace engine;

namespace {
// A node that draws one rectangle, so it shows up in the render list under its name.
class Box : public Node2D {
public:
    explicit Box(const std::string& name, Vector2 position = {}) {
        SetName(name);
        SetPosition(position);
    }

protected:
    // The tests read an item's order, modulate, transform and filter but not the rectangle itself,
    // so its size and colour are arbitrary.
    void _Draw() override { DrawRect(Rect2(0, 0, 4, 4), Color::White()); }
};

// Returns the new child so that a call can be chained into a setter or the child can serve as
// parent of the next one. The raw pointer is handed to the parent through AddChild and nothing
// here deletes it.
Box* Add(Node* parent, const std::string& name, Vector2 position = {}) {
    auto* b = new Box(name, position);
    parent->AddChild(b);
    return b;
}

// The cast gives null both for a null lookup and for an object that is not a Node. Either case
// shows up as "?" in a failed comparison instead of crashing the test.
std::string NameOf(ObjectId id) {
    auto* node = dynamic_cast<Node*>(ObjectDB::Get(id));
    return node ? node->Name() : "?";
}

// "world: A B | 5: C" — each canvas with its layer number and its items in draw order.
std::string Describe(const RenderFrame& frame) {
    std::string out;
    for (const RenderViewport& vp : frame.Viewports) {
        // Items of a SubViewport never reach the string; the test that uses one checks the number
        // of viewports separately.
        if (!vp.IsRoot) continue;
        for (const RenderCanvas& canvas : vp.Canvases) {
            // Testing the string itself, not a loop index, keeps a skipped viewport from leaving a
            // stray separator.
            if (!out.empty()) out += " | ";
            // A LayerNode of 0 marks the canvas that belongs to no CanvasLayer. It is labelled
            // with a word so that it cannot be mistaken for a layer whose number is 0.
            out += canvas.LayerNode == 0 ? std::string("world:") : std::to_string(canvas.Layer) + ":";
            for (const RenderItem& item : canvas.Items) out += " " + NameOf(item.Item);
        }
    }
    return out;
}

// Searches all viewports, not just the root, and returns the first match, so names should be
// unique within a frame. The pointer refers into the frame's own lists and must not be kept across
// another ProcessFrame. An item that was not drawn gives null.
const RenderItem* Find(const RenderFrame& frame, const std::string& name) {
    for (const RenderViewport& vp : frame.Viewports)
        for (const RenderCanvas& canvas : vp.Canvases)
            for (const RenderItem& item : canvas.Items)
                if (NameOf(item.Item) == name) return &item;
    return nullptr;
}

// One row of the table. Build only fills the tree and leaves processing the frame to the test;
// Name is used only as the failure message.
struct OrderCase {
    const char* Name;
    std::function<void(Node* root)> Build;
    const char* Expected;
};

const OrderCase OrderCases[] = {
    {"tree order: parent, then children in order",
     [](Node* r) {
         auto* a = Add(r, "A");
         Add(a, "B");
         Add(a, "C");
         Add(r, "D");
     },
     "world: A B C D"},
    {"higher z draws later whatever the tree order",
     [](Node* r) {
         Add(r, "A")->SetZIndex(1);
         Add(r, "B");
     },
     "world: B A"},
    {"several higher z draw later by z, tree order within each",
     [](Node* r) {
         // The items fall into three groups that each keep the order of adding: A D at 0, C F at
         // 1, B E at 2.
         Add(r, "A");
         Add(r, "B")->SetZIndex(2);
         Add(r, "C")->SetZIndex(1);
         Add(r, "D");
         Add(r, "E")->SetZIndex(2);
         Add(r, "F")->SetZIndex(1);
     },
     "world: A D C F B E"},
    {"z below the first item's draws first",
     [](Node* r) {
         // A is visited first but is not the lowest, so a z found later must still be able to go
         // in front of it.
         Add(r, "A");
         Add(r, "B")->SetZIndex(2);
         Add(r, "C")->SetZIndex(-1);
         Add(r, "D");
         Add(r, "E")->SetZIndex(-1);
     },
     "world: C E A D B"},
    {"relative z adds the parent's",
     [](Node* r) {
         auto* p = Add(r, "P");
         p->SetZIndex(2);
         // A child can thus draw before its own parent: C at 2 - 1 = 1 comes after Q but ahead of
         // P at 2.
         Add(p, "C")->SetZIndex(-1); // effective 1
         Add(r, "Q");                // 0
     },
     "world: Q C P"},
    {"absolute z ignores the parent's",
     [](Node* r) {
         auto* p = Add(r, "P");
         p->SetZIndex(2);
         auto* c = Add(p, "C");
         c->SetZIndex(-1);
         // With the flag off C stays at -1 instead of 2 - 1 = 1, which moves it from between Q and
         // P to before both.
         c->SetZAsRelative(false);
         Add(r, "Q");
     },
     "world: C Q P"},
    {"equal z keeps tree order",
     [](Node* r) {
         Add(r, "A")->SetZIndex(3);
         Add(r, "B");
         Add(r, "C")->SetZIndex(3);
     },
     "world: B A C"},
    {"y-sort orders children by y, the parent at 0, ties in child order",
     [](Node* r) {
         auto* e = Add(r, "E");
         // The sort keys are d at -3, E itself at 0, b and c at 5 and a at 10. Since b and c tie,
         // the sort has to keep equal keys in their original order.
         e->SetYSortEnabled(true);
         Add(e, "a", {0, 10});
         Add(e, "b", {0, 5});
         Add(e, "c", {0, 5});
         Add(e, "d", {0, -3});
     },
     "world: d E b c a"},
    {"a y-sorted child draws with its whole subtree",
     [](Node* r) {
         auto* e = Add(r, "E");
         e->SetYSortEnabled(true);
         auto* a = Add(e, "a", {0, 10});
         // Sorted on its own, a1 would be at 10 - 100 = -90 and draw first. Only E has y-sort
         // enabled, so a1 travels with a at key 10.
         Add(a, "a1", {0, -100});
         Add(e, "b", {0, 5});
     },
     "world: E b a a1"},
    {"z still wins over y-sort",
     [](Node* r) {
         auto* e = Add(r, "E");
         e->SetYSortEnabled(true);
         // By y alone low (1) would draw before high (50). Its z of 1 puts it after everything at
         // z 0, including E.
         Add(e, "low", {0, 1})->SetZIndex(1);
         Add(e, "high", {0, 50});
     },
     "world: E high low"},
    {"behind-parent children draw before the parent, in child order",
     [](Node* r) {
         auto* p = Add(r, "P");
         Add(p, "A");
         // A is added first but has no flag, so it stays after P while B and C move ahead in the
         // order they were added.
         Add(p, "B")->SetShowBehindParent(true);
         Add(p, "C")->SetShowBehindParent(true);
     },
     "world: B C P A"},
    {"behind-parent only moves a child before its direct parent",
     [](Node* r) {
         auto* g = Add(r, "G");
         auto* p = Add(g, "P");
         // B lands between G and P: the flag moves it past P only, not past the grandparent.
         Add(p, "B")->SetShowBehindParent(true);
     },
     "world: G B P"},
    {"a hidden item removes its subtree, also through plain nodes",
     [](Node* r) {
         auto* p = Add(r, "P");
         auto* a = Add(p, "A");
         Add(a, "A1");
         // A1 is added before the call and X after it, so hiding has to cover children already
         // present as well as later ones.
         a->Hide();
         auto* plain = new Node();
         a->AddChild(plain);
         Add(plain, "X");
         Add(p, "B");
     },
     "world: P B"},
    {"canvas layers draw by layer number, equal layers in tree order, the world at 0",
     [](Node* r) {
         auto* l5 = new CanvasLayer();
         // The numbers arrive as 5, -1, 5 with a world item in between, so the expected order
         // cannot come from tree order alone. The two layers numbered 5 stay separate canvases.
         l5->SetLayer(5);
         r->AddChild(l5);
         Add(l5, "L");
         auto* below = new CanvasLayer();
         below->SetLayer(-1);
         r->AddChild(below);
         Add(below, "M");
         Add(r, "W");
         auto* l5b = new CanvasLayer();
         l5b->SetLayer(5);
         r->AddChild(l5b);
         Add(l5b, "N");
     },
     "-1: M | world: W | 5: L | 5: N"},
    {"a hidden canvas layer draws nothing",
     [](Node* r) {
         auto* layer = new CanvasLayer();
         layer->SetLayer(2);
         r->AddChild(layer);
         Add(layer, "X");
         // The whole canvas has to be missing, since an empty one would still add "2:" to the
         // string.
         layer->Hide();
         Add(r, "W");
     },
     "world: W"},
    {"a layer below an item starts its own canvas",
     [](Node* r) {
         auto* p = Add(r, "P");
         // No number is set, and the expected "1:" shows that a layer defaults to 1. D, added
         // after the layer, still belongs to the world canvas.
         auto* layer = new CanvasLayer();
         p->AddChild(layer);
         Add(layer, "C");
         Add(p, "D");
     },
     "world: P D | 1: C"},
    {"top-level items draw after the rest of their canvas",
     [](Node* r) {
         auto* p = Add(r, "P");
         // Plain tree order would be P T A Q. T goes behind even Q, which lies outside its
         // parent's subtree.
         Add(p, "T")->SetTopLevel(true);
         Add(p, "A");
         Add(r, "Q");
     },
     "world: P A Q T"},
};

// Empty because the fixture only carries the table row as its parameter.
class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, MatchesTheCanvasRules) {
    SceneTree tree;
    GetParam().Build(tree.Root());
    tree.ProcessFrame(0.016);
    // The row's name is streamed into the message because the generated test names contain just an
    // index.
    EXPECT_EQ(Describe(RenderingServer::LastFrame()), GetParam().Expected) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder, ::testing::ValuesIn(OrderCases));

TEST(CanvasModulateAndColour, ModulateReachesTheSubtreeSelfModulateOnlyTheItem) {
    SceneTree tree;
    auto* p = Add(tree.Root(), "P");
    p->SetModulate({0.5f, 1, 1, 1});
    p->SetSelfModulate({1, 0.5f, 1, 1});
    auto* c = Add(p, "C");
    c->SetModulate({1, 1, 0.5f, 1});
    auto* layer = new CanvasLayer();
    p->AddChild(layer);
    Add(layer, "L");
    tree.ProcessFrame(0.016);
    const RenderFrame& f = RenderingServer::LastFrame();
    // Stops the test here if an item is missing, because the lines below dereference the results.
    ASSERT_TRUE(Find(f, "P") && Find(f, "C") && Find(f, "L"));
    // Modulate and self modulate multiply per channel: (0.5, 1, 1) times (1, 0.5, 1) gives (0.5,
    // 0.5, 1).
    EXPECT_EQ(Find(f, "P")->Modulate, Color(0.5f, 0.5f, 1, 1));
    // C gets P's modulate times its own, (0.5, 1, 1) times (1, 1, 0.5). Green staying at 1 shows
    // that P's self modulate is not passed down.
    EXPECT_EQ(Find(f, "C")->Modulate, Color(0.5f, 1, 0.5f, 1));
    // A canvas layer below a modulated node starts fresh.
    EXPECT_EQ(Find(f, "L")->Modulate, Color::White());
}

TEST(CanvasModulateAndColour, CanvasModulateTintsOnlyItsOwnCanvasWhileVisible) {
    SceneTree tree;
    auto* cm = new CanvasModulate();
    cm->SetColor({0.2f, 0.4f, 0.6f, 1});
    tree.Root()->AddChild(cm);
    Add(tree.Root(), "W");
    auto* layer = new CanvasLayer();
    layer->SetLayer(5);
    tree.Root()->AddChild(layer);
    Add(layer, "H");
    tree.ProcessFrame(0.016);
    const auto& canvases = RenderingServer::LastFrame().Viewports.at(0).Canvases;
    // Canvases are ordered by layer, so index 0 is the world and index 1 is layer 5. The size is
    // asserted before either is indexed.
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_EQ(canvases[0].Modulate, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(canvases[1].Modulate, Color::White());
    // Item colours are not touched; the renderer applies the canvas colour.
    EXPECT_EQ(Find(RenderingServer::LastFrame(), "W")->Modulate, Color::White());

    cm->Hide();
    tree.ProcessFrame(0.016);
    // The frame is fetched again here instead of being read through the reference taken before the
    // second ProcessFrame.
    EXPECT_EQ(RenderingServer::LastFrame().Viewports.at(0).Canvases[0].Modulate, Color::White());
}

TEST(CanvasTransforms, ItemsCarryCanvasAndLayerTransforms) {
    SceneTree tree;
    tree.Root()->SetCanvasTransform(Transform2D::FromParts({-100, -50}, 0, {2, 2}));
    auto* p = Add(tree.Root(), "P", {10, 20});
    auto* c = Add(p, "C", {1, 2});
    c->SetScale({3, 3});
    auto* layer = new CanvasLayer();
    layer->SetOffset({7, 8});
    tree.Root()->AddChild(layer);
    Add(layer, "L", {1, 1});
    tree.ProcessFrame(0.016);
    const RenderFrame& f = RenderingServer::LastFrame();
    // The global transform leaves out the canvas transform: (10, 20) + (1, 2) = (11, 22).
    EXPECT_EQ(c->GetGlobalTransform().Origin, Vector2(11, 22));
    // The rendered transform includes it. Local (1, 0) scales to (3, 0), moves to (14, 22),
    // doubles to (28, 44) and shifts by (-100, -50) to (-72, -6).
    EXPECT_EQ(Find(f, "C")->Transform.Xform({1, 0}), Vector2((11 + 3) * 2 - 100, 22 * 2 - 50));
    // The world camera does not move a layer.
    EXPECT_EQ(Find(f, "L")->Transform.Origin, Vector2(8, 9));
}

TEST(CanvasTextureFilter, InheritsTheNearestExplicitFilterAndStartsFreshBelowPlainNodes) {
    SceneTree tree;
    auto* p = Add(tree.Root(), "P");
    p->SetTextureFilter(CanvasItem::TextureFilterEnum::Nearest);
    Add(p, "C");
    // A plain node breaks the inheritance of the filter, although it lets visibility through.
    auto* plain = new Node();
    p->AddChild(plain);
    Add(plain, "D");
    Add(tree.Root(), "Q");
    auto* m = Add(p, "M");
    m->SetTextureFilter(CanvasItem::TextureFilterEnum::LinearWithMipmaps);
    tree.ProcessFrame(0.016);
    const RenderFrame& f = RenderingServer::LastFrame();
    EXPECT_EQ(Find(f, "C")->Filter, TextureFilterMode::Nearest);
    EXPECT_EQ(Find(f, "D")->Filter, TextureFilterMode::Linear); // the root default
    EXPECT_EQ(Find(f, "Q")->Filter, TextureFilterMode::Linear);
    EXPECT_EQ(Find(f, "M")->Filter, TextureFilterMode::LinearWithMipmaps);
    // Child 0 is C, added first. The node's own query must agree with the filter that reached the
    // render list.
    EXPECT_EQ(dynamic_cast<CanvasItem*>(p->GetChild(0))->GetEffectiveTextureFilter(), CanvasItem::TextureFilterEnum::Nearest);
}

TEST(CanvasVisibility, IsVisibleInTreeFollowsAncestorsAndLayers) {
    SceneTree tree;
    auto* layer = new CanvasLayer();
    tree.Root()->AddChild(layer);
    auto* p = Add(layer, "P");
    auto* plain = new Node();
    p->AddChild(plain);
    auto* c = Add(plain, "C");
    int changes = 0;
    // Counts changes of C's visibility in the tree, not calls on C itself. The notification has to
    // pass through the plain node in between.
    c->VisibilityChanged += [&] { ++changes; };
    EXPECT_TRUE(c->IsVisibleInTree());
    p->Hide();
    EXPECT_FALSE(c->IsVisibleInTree());
    EXPECT_EQ(changes, 1);
    p->Show();
    layer->Hide();
    EXPECT_FALSE(c->IsVisibleInTree());
    // P hidden, P shown and the layer hidden each flip C's visibility once, which makes three.
    EXPECT_EQ(changes, 3);
    // Hiding an item below a hidden layer changes nothing on screen and raises no event.
    c->Hide();
    EXPECT_EQ(changes, 3);
}

TEST(CanvasFrame, FramePostDrawFiresAfterEachFrame) {
    SceneTree tree;
    int posts = 0;
    int id = RenderingServer::FramePostDraw.Connect([&] { ++posts; });
    tree.ProcessFrame(0.016);
    tree.ProcessFrame(0.016);
    // The handler captures a local by reference while the signal outlives the test, so it must be
    // disconnected before returning.
    RenderingServer::FramePostDraw.Disconnect(id);
    EXPECT_EQ(posts, 2);
}

} // namespace

TEST(CanvasFrame, EachFrameListsOnlyWhatIsThereNow) {
    // Frames reuse the previous frame's lists; nothing of an earlier frame may stay behind.
    SceneTree tree;
    auto* w = Add(tree.Root(), "W");
    auto* top = new CanvasLayer();
    top->SetLayer(9);
    tree.Root()->AddChild(top);
    Add(top, "T");
    auto* low = new CanvasLayer();
    low->SetLayer(3);
    tree.Root()->AddChild(low);
    Add(low, "L");
    auto* high = Add(tree.Root(), "Z");
    high->SetZIndex(2);
    Add(tree.Root(), "V");
    auto* sub = new SubViewport();
    // Gives the frame a second viewport, so that the next frame has one to drop.
    sub->SetRenderTargetUpdateMode(SubViewport::UpdateMode::Always);
    tree.Root()->AddChild(sub);
    Add(sub, "S");
    tree.ProcessFrame(0.016);
    EXPECT_EQ(Describe(RenderingServer::LastFrame()), "world: W V Z | 3: L | 9: T");
    EXPECT_EQ(RenderingServer::LastFrame().Viewports.size(), 2u);

    // Between the two frames a canvas, a z group, an item and a viewport all go away, so each
    // level of the reused lists has to shrink.
    low->Hide();
    high->SetZIndex(0);
    w->Free();
    sub->Free();
    tree.ProcessFrame(0.016);
    EXPECT_EQ(Describe(RenderingServer::LastFrame()), "world: Z V | 9: T");
    ASSERT_EQ(RenderingServer::LastFrame().Viewports.size(), 1u);
    // Slot 1 held layer 3 in the previous frame and now holds layer 9, so a LayerNode left over
    // from before would show here.
    EXPECT_EQ(RenderingServer::LastFrame().Viewports[0].Canvases[1].LayerNode, top->GetInstanceId());
}
