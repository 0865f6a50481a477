// The draw list kept between frames: whatever changes between two frames, the list the frame hands
// the renderer is the one a walk of the whole tree gives.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/CanvasModulate.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/SubViewport.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Panel.h"
#include "engine/scene/resources/CanvasItemMaterial.h"
#include "engine/servers/RenderingServer.h"
#include "engine/scene/RenderListBuilder.h"

using namespace engine;

namespace {
// Draws one 4 by 4 white square, or nothing at all once Empty is set. That gives the tests an item
// that can leave the draw list and come back while it stays in the tree and stays visible.
class Box : public Node2D {
public:
    // Read only while _Draw runs. Set before an item's first frame it takes effect by itself; on a
    // box that has already drawn it must be followed by QueueRedraw, or the recorded commands stay
    // as they were.
    bool Empty = false;

protected:
    void _Draw() override {
        if (!Empty) DrawRect(Rect2(0, 0, 4, 4), Color::White());
    }
};

// A control that fills its own area, so the recorded rectangle depends on Size and a resize
// changes the drawing as well as the clip. Declared in this unnamed namespace, the plain name
// Panel means this class in the tests below, even with namespace engine in scope.
class Panel : public Control {
protected:
    void DrawInternal() override { DrawRect(Rect2({}, Size()), Color(0, 0, 1)); }
};

// Makes a named node and hangs it under the parent, returning the raw pointer for later changes.
// Name and position are set before AddChild, so the node enters the tree already in place. The
// name matters because Describe identifies items by it.
template <class T>
T* Add(Node* parent, const std::string& name, Vector2 position = {}) {
    auto* n = new T();
    n->SetName(name);
    // Decided at compile time: for a type not derived from Node2D the position argument is dropped
    // without a word. The Panel in Scene is such a type and gets its place from its own
    // SetPosition call.
    if constexpr (std::is_base_of_v<Node2D, T>) n->SetPosition(position);
    parent->AddChild(n);
    return n;
}

// Turns the id stored in a frame back into a readable name. The cast gives null for an id that
// leads to no Node, and "?" is printed, so a stale entry in the kept list shows up as a text
// difference instead of a crash.
std::string Name(ObjectId id) {
    auto* node = dynamic_cast<Node*>(ObjectDB::Get(id));
    return node ? node->Name() : "?";
}

// Every field the renderer reads, one line per item.
std::string Describe(const RenderFrame& frame) {
    std::string out;
    // Rounds to hundredths and prints an integer: 0.5 becomes "50" and 0.32 becomes "32". Rounding
    // noise between two ways of reaching the same transform is hidden this way, but so is a real
    // difference too small to change the rounded value.
    auto num = [](float v) { return std::to_string(int(std::lround(v * 100))); };
    auto xf = [&](const Transform2D& t) { return num(t.X.X) + "," + num(t.X.Y) + "," + num(t.Y.X) + "," + num(t.Y.Y) + "," + num(t.Origin.X) + "," + num(t.Origin.Y); };
    auto col = [&](Color c) { return num(c.R) + "," + num(c.G) + "," + num(c.B) + "," + num(c.A); };
    for (const RenderViewport& vp : frame.Viewports) {
        out += "viewport " + Name(vp.Viewport) + " " + std::to_string(vp.Size.X) + "x" + std::to_string(vp.Size.Y) + "\n";
        for (const RenderCanvas& c : vp.Canvases) {
            out += " canvas " + std::to_string(c.Layer) + " " + xf(c.Transform) + " " + col(c.Modulate) + "\n";
            // Items are written in list order, so two frames holding the same items in a different
            // order give different text. This is what lets the z, y-sort and reorder cases fail
            // when only the order is wrong.
            for (const RenderItem& r : c.Items) {
                // The material is reduced to present or absent, so swapping one material for
                // another would not show in the text.
                out += "  " + Name(r.Item) + " " + xf(r.Transform) + " " + col(r.Modulate) + " z" + std::to_string(r.ZIndex) + " f" +
                       std::to_string(int(r.Filter)) + (r.Material ? " m" : "");
                // The clip rectangle is printed only when HasClip is set; whatever ClipRect holds
                // otherwise does not count as a difference.
                if (r.HasClip)
                    out += " clip " + num(r.ClipRect.Position.X) + "," + num(r.ClipRect.Position.Y) + "," + num(r.ClipRect.Size.X) + "," +
                           num(r.ClipRect.Size.Y);
                // Only the number of commands is compared, not their contents. A null command list
                // prints as 0, the same as an empty one.
                out += " n" + std::to_string(r.Commands ? r.Commands->size() : 0) + "\n";
            }
        }
    }
    return out;
}

// One tree with a sample of each situation the cases need, plus pointers to the nodes they change.
// The fields from Holder on start null and are filled by later cases, so a case using them must
// come after the one that creates them.
struct Scene {
    SceneTree Tree;
    Node2D* World = nullptr;
    Box *A = nullptr, *A1 = nullptr, *A2 = nullptr, *Top = nullptr, *B = nullptr, *Sorted1 = nullptr, *Sorted2 = nullptr;
    Node* Plain = nullptr;
    Box *P1 = nullptr, *P2 = nullptr, *L1 = nullptr, *SubBox = nullptr;
    Node2D* Sorter = nullptr;
    CanvasLayer* Layer = nullptr;
    Panel* Clip = nullptr;
    Box* Clipped = nullptr;
    Camera2D* Camera = nullptr;
    SubViewport* Sub = nullptr;
    // Holders that draw nothing themselves, as a figure's empty parts do.
    Node2D *Holder = nullptr, *Inner = nullptr;
    CanvasLayer* HeldLayer = nullptr;

    // Builds the tree without running a frame, so nothing is drawn or listed until the test's
    // first ProcessFrame.
    Scene() {
        World = Add<Node2D>(Tree.Root(), "World");
        A = Add<Box>(World, "A", {10, 10});
        A1 = Add<Box>(A, "A1", {5, 0});
        A2 = Add<Box>(A1, "A2", {0, 5});
        Top = Add<Box>(A1, "Top", {3, 3});
        Top->SetTopLevel(true);
        B = Add<Box>(World, "B", {40, 0});
        // Starts above A, which keeps the default z. The "z reorders" case later gives A a 5,
        // which passes this 2 and must change the order.
        B->SetZIndex(2);
        Sorter = Add<Node2D>(World, "Sorter");
        // The children start at y 10 and 20. Sorted1 later goes to y 30, past its sibling, and
        // then back to 5, so the sorted order flips twice; Sorted2 moving to x 15 must leave it
        // alone.
        Sorter->SetYSortEnabled(true);
        Sorted1 = Add<Box>(Sorter, "Sorted1", {0, 10});
        Sorted2 = Add<Box>(Sorter, "Sorted2", {0, 20});
        // A bare Node has no transform, visibility or z of its own, yet the items below it still
        // belong to the canvas and their order among its children still counts.
        Plain = new Node();
        Plain->SetName("Plain");
        World->AddChild(Plain);
        P1 = Add<Box>(Plain, "P1", {1, 1});
        P2 = Add<Box>(Plain, "P2", {2, 2});
        Layer = new CanvasLayer();
        Layer->SetName("Layer");
        Tree.Root()->AddChild(Layer);
        L1 = Add<Box>(Layer, "L1", {7, 7});
        Clip = Add<Panel>(Layer, "Clip");
        // Clipped covers 25 to 29 on both axes of this control, inside the 30 by 30 area. When a
        // later case makes the size 50 by 20, the box lies below the clip's lower edge, and the
        // stored clip rectangle has to follow.
        Clip->SetClipContents(true);
        Clip->SetPosition({20, 20});
        Clip->SetSize({30, 30});
        Clipped = Add<Box>(Clip, "Clipped", {25, 25});
        Camera = Add<Camera2D>(World, "Camera");
        // A second viewport inside the first, with its own canvas items, so the frame has more
        // than one entry in Viewports to keep up to date.
        Sub = new SubViewport();
        Sub->SetName("Sub");
        Sub->SetSize({64, 64});
        Tree.Root()->AddChild(Sub);
        SubBox = Add<Box>(Sub, "SubBox", {4, 4});
    }
};

// One step of the scripted test: Change edits the shared scene, and Name is printed when the lists
// differ afterwards.
struct ChangeCase {
    const char* Name;
    std::function<void(Scene&)> Change;
};

// Applies the cases one after another to a single scene, with one frame after each, and compares
// the list the frame produced with a fresh walk of the same tree.
TEST(KeptDrawList, EveryChangeGivesTheListOfAFullWalk) {
    // The order is part of the test. Changes pile up: "shown again" undoes "hidden subtree", A2
    // moves while its parent A1 is hidden, and P1 has already been reparented to B when "moved
    // again alone" moves it. Inserting or dropping a case can change what the later ones exercise.
    const std::vector<ChangeCase> cases = {
        {"nothing", [](Scene&) {}},
        {"parent moves, children follow", [](Scene& s) { s.A->SetPosition({12, 14}); }},
        {"middle item rotates and scales", [](Scene& s) { s.A1->SetRotation(0.5f); s.A1->SetScale({2, 2}); }},
        {"child and parent move in one frame", [](Scene& s) { s.A2->SetPosition({1, 9}); s.A->SetPosition({3, 3}); }},
        {"top-level item moves", [](Scene& s) { s.Top->SetPosition({50, 1}); }},
        {"modulate reaches the subtree", [](Scene& s) { s.A->SetModulate(Color(1, 0, 0, 0.5f)); }},
        {"self modulate stays on the item", [](Scene& s) { s.A1->SetSelfModulate(Color(0, 1, 0)); }},
        {"z reorders", [](Scene& s) { s.A->SetZIndex(5); }},
        {"hidden subtree", [](Scene& s) { s.A1->Hide(); }},
        {"hidden item moves", [](Scene& s) { s.A2->SetPosition({8, 8}); }},
        {"shown again", [](Scene& s) { s.A1->Show(); }},
        {"y-sorted child passes its sibling", [](Scene& s) { s.Sorted1->SetPosition({0, 30}); }},
        {"y-sorted child moves along x only", [](Scene& s) { s.Sorted2->SetPosition({15, 20}); }},
        {"and back past its sibling", [](Scene& s) { s.Sorted1->SetPosition({15, 5}); }},
        {"order under a plain node", [](Scene& s) { s.Plain->MoveChild(s.P2, 0); }},
        {"item under a plain node moves", [](Scene& s) { s.P1->SetPosition({9, 9}); }},
        {"layer moves", [](Scene& s) { s.Layer->SetOffset({5, 6}); }},
        {"layer number", [](Scene& s) { s.Layer->SetLayer(-1); }},
        {"camera moves", [](Scene& s) { s.Camera->SetPosition({30, 40}); }},
        {"clipping control moves and grows", [](Scene& s) { s.Clip->SetPosition({10, 12}); s.Clip->SetSize({50, 20}); }},
        {"clip turned off", [](Scene& s) { s.Clip->SetClipContents(false); }},
        {"material and filter", [](Scene& s) {
             // Both changes leave position and drawing untouched, so they test that the item's
             // other listed fields are refreshed.
             s.A->SetMaterial(MakeRef<CanvasItemMaterial>());
             s.A->SetTextureFilter(CanvasItem::TextureFilterEnum::Nearest);
         }},
        {"item draws nothing", [](Scene& s) { s.B->Empty = true; s.B->QueueRedraw(); }},
        {"and draws again", [](Scene& s) { s.B->Empty = false; s.B->QueueRedraw(); }},
        {"nested viewport item moves", [](Scene& s) { s.SubBox->SetPosition({6, 2}); }},
        {"item removed", [](Scene& s) { s.A2->Free(); s.A2 = nullptr; }},
        {"item reparented", [](Scene& s) { s.P1->Reparent(s.B); }},
        {"item added and moved at once", [](Scene& s) { Add<Box>(s.A1, "New", {1, 2})->SetPosition({4, 4}); }},
        {"moved again alone", [](Scene& s) { s.A1->SetPosition({6, 6}); s.P1->SetPosition({0, 0}); }},
        // An empty holder is skipped while nothing under it changes what it may draw.
        {"empty holders come", [](Scene& s) {
             // Neither of these nodes draws, so neither adds an item; they exist to carry
             // transforms for what is added beneath them later.
             s.Holder = Add<Node2D>(s.World, "Holder", {2, 2});
             s.Inner = Add<Node2D>(s.Holder, "Inner", {1, 1});
         }},
        {"empty holders move while the tree changes", [](Scene& s) {
             // Moves both holders and adds a box elsewhere in the same frame. If a skipped holder
             // lost its move here, the drawing added inside it by the next case would appear at an
             // old place.
             s.Holder->SetPosition({3, 5});
             s.Inner->SetPosition({2, 0});
             Add<Box>(s.B, "Other");
         }},
        {"a drawing comes deep inside", [](Scene& s) { Add<Box>(s.Inner, "Held", {1, 1}); }},
        {"the holder moves with its drawing", [](Scene& s) { s.Holder->SetPosition({6, 1}); Add<Box>(s.B, "Other2"); }},
        {"the held drawing empties", [](Scene& s) {
             // Held was the first node added under Inner, so it is child 0 here.
             auto* held = static_cast<Box*>(s.Inner->GetChildren()[0]);
             held->Empty = true;
             held->QueueRedraw();
         }},
        {"and the holder moves again", [](Scene& s) { s.Holder->SetPosition({1, 1}); Add<Box>(s.B, "Other3"); }},
        {"the held drawing draws again", [](Scene& s) {
             auto* held = static_cast<Box*>(s.Inner->GetChildren()[0]);
             held->Empty = false;
             held->QueueRedraw();
         }},
        {"the held drawing hidden", [](Scene& s) { static_cast<Box*>(s.Inner->GetChildren()[0])->Hide(); }},
        {"the tree changes beside the hidden drawing", [](Scene& s) { Add<Box>(s.B, "Other6"); }},
        {"the held drawing shown", [](Scene& s) { static_cast<Box*>(s.Inner->GetChildren()[0])->Show(); }},
        {"a top-level drawing under the holder", [](Scene& s) {
             Add<Box>(s.Inner, "HeldTop", {9, 9})->SetTopLevel(true);
             s.Inner->GetChildren()[0]->QueueFree();
         }},
        {"the canvas colour under an empty holder", [](Scene& s) {
             s.Inner->GetChildren()[1]->QueueFree();
             // A tint adds no drawing but does change the canvas colour, so a holder cannot be
             // skipped merely because no item below it draws.
             auto* tint = new CanvasModulate();
             tint->SetColor(Color(0.5f, 0.5f, 1));
             s.Inner->AddChild(tint);
         }},
        {"the tree changes beside it", [](Scene& s) { Add<Box>(s.B, "Other4"); }},
        {"a layer under the holder", [](Scene& s) {
             // Kept in the scene because the following cases hide and show it. A layer puts its
             // items on a canvas of its own, though here it hangs under a Node2D that draws
             // nothing.
             s.HeldLayer = new CanvasLayer();
             Add<Node2D>(s.World, "LayerHolder")->AddChild(s.HeldLayer);
             Add<Box>(s.HeldLayer, "OnHeldLayer", {3, 3});
         }},
        {"the layer hidden", [](Scene& s) { s.HeldLayer->Hide(); }},
        {"the tree changes beside the hidden layer", [](Scene& s) { Add<Box>(s.B, "Other5"); }},
        {"the layer shown", [](Scene& s) { s.HeldLayer->Show(); }},
    };
    Scene scene;
    // The first frame records every drawing and fills the list, so the cases start from a list
    // that already exists.
    scene.Tree.ProcessFrame(1.0 / 60);
    for (const ChangeCase& c : cases) {
        c.Change(scene);
        scene.Tree.ProcessFrame(1.0 / 60);
        RenderFrame walked;
        // Runs after ProcessFrame because the walk reads the commands that frame recorded. It
        // fills a new RenderFrame, so nothing carries over from the previous case.
        RenderListBuilder::Build(scene.Tree.Root(), walked);
        // A mismatch is reported with the case name and the loop goes on, so one run shows which
        // later cases differ too.
        EXPECT_EQ(Describe(RenderingServer::LastFrame()), Describe(walked)) << c.Name;
    }
}

// Random changes to a small tree, each a frame: moves that keep or change the y order (on a coarse grid,
// so equal y are common), children added under ordinary, y-sorting (one inside another) and empty holding
// items and removed again, reorders, z, visibility, behind-parent and empty drawings. The kept list must be
// the list of a full walk each time.
TEST(KeptDrawList, RandomChangesKeepTheListOfAFullWalk) {
    SceneTree tree;
    auto* world = Add<Node2D>(tree.Root(), "World");
    auto* sorter = Add<Node2D>(world, "Sorter");
    sorter->SetYSortEnabled(true);
    auto* plain = new Node();
    plain->SetName("Plain");
    world->AddChild(plain);
    auto* layer = new CanvasLayer();
    layer->SetName("Layer");
    tree.Root()->AddChild(layer);
    // A Box that never enters boxes, so it is never removed or emptied; the same holds for the
    // other entries of parents, whose pointers must stay valid for all the steps.
    auto* onLayer = Add<Box>(layer, "OnLayer");
    auto* holder = Add<Node2D>(world, "Holder");
    auto* sortedHolder = Add<Node2D>(sorter, "SortedHolder");
    sortedHolder->SetYSortEnabled(true); // y-sorting inside y-sorting
    std::vector<Node2D*> parents = {world, sorter, onLayer, holder, sortedHolder};
    std::vector<Box*> boxes;
    // A fixed seed repeats the same run with the same standard library. Another library may map
    // the numbers differently, since the standard does not fix how uniform_int_distribution works.
    std::mt19937 rng(34);
    // Gives 0 to n - 1. It needs n of at least 1: with 0 the upper bound wraps to the largest
    // size_t, hence the empty check before picking a box.
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    // One of 16 points with coordinates 0, 8, 16 or 24. Braces guarantee that x is drawn before y,
    // which a call's arguments would not.
    auto coarse = [&] { return Vector2{float(pick(4) * 8), float(pick(4) * 8)}; };
    int named = 0;
    // Creates a box with a unique name and records it in boxes, so that later steps can pick it.
    auto grow = [&](Node* parent) {
        Box* b = Add<Box>(parent, "B" + std::to_string(named++), coarse());
        boxes.push_back(b);
        return b;
    };
    for (int i = 0; i < 6; ++i) grow(sorter);
    for (int i = 0; i < 3; ++i) grow(world);
    grow(plain);
    grow(onLayer);
    tree.ProcessFrame(1.0 / 60);

    // Every box but the fixed parents can go; its subtree goes with it.
    auto forget = [&](Node* gone) {
        // Must run while the node is still alive, because IsAncestorOf is asked of it. Descendants
        // are dropped as well, or later steps would pick freed boxes.
        std::erase_if(boxes, [&](Box* b) { return b == gone || gone->IsAncestorOf(b); });
    };
    for (int step = 0; step < 400; ++step) {
        const int what = int(pick(16));
        std::string did;
        // May be null after many removals. The add branch below also catches that case, so every
        // branch after it can use b without a check.
        Box* b = boxes.empty() ? nullptr : boxes[pick(boxes.size())];
        if (what <= 2 && b) {
            did = "move " + b->Name();
            b->SetPosition(coarse());
        } else if (what == 3 || what == 4 || !b) {
            // About one time in three the new box goes under a random box instead of a fixed
            // parent, which lets the tree grow deeper.
            Node* parent = pick(3) == 0 && b ? static_cast<Node*>(b) : static_cast<Node*>(parents[pick(parents.size())]);
            Box* added = grow(parent);
            // These flags are set before the frame that first draws the box, so no redraw has to
            // be requested.
            if (pick(4) == 0) added->SetShowBehindParent(true);
            if (pick(3) == 0) added->Empty = true;
            if (pick(3) == 0) grow(added); // a subtree at once
            did = "add " + added->Name() + " under " + parent->Name();
        } else if (what == 5) {
            // The name is copied now because b is gone by the time the message is used.
            did = "remove " + b->Name();
            forget(b);
            b->Free();
        } else if (what == 6) {
            did = "z " + b->Name();
            b->SetZIndex(int(pick(3)) - 1);
        } else if (what == 7) {
            did = "visibility " + b->Name();
            b->SetVisible(!b->Visible());
        } else if (what == 8) {
            did = "to the front " + b->Name();
            b->MoveToFront();
        } else if (what == 9) {
            did = "empty " + b->Name();
            b->Empty = !b->Empty;
            b->QueueRedraw();
        } else if (what == 10) {
            // Several y-sorted children move in one frame.
            did = "crowd walks";
            for (Node* c : sorter->GetChildren())
                if (auto* n2 = dynamic_cast<Node2D*>(c); n2 && pick(2)) {
                    // Gives -4, 0 or 4, half the grid spacing, so a walker can tie with, pass or
                    // stay behind a sibling. The name hides the loop's step only inside this
                    // block.
                    const float step = float(pick(3)) * 4 - 4;
                    n2->SetPosition(n2->Position() + (pick(2) ? Vector2{step, 0} : Vector2{0, step}));
                }
        } else if (what == 12) {
            did = "colour " + b->Name();
            b->SetModulate({1, 1, 1, float(1 + pick(4)) / 4});
        } else if (what == 13) {
            did = "z relative or top level " + b->Name();
            if (pick(2)) b->SetZAsRelative(!b->ZAsRelative());
            else b->SetTopLevel(!b->TopLevel());
        } else if (what == 14) {
            did = "filter " + b->Name();
            b->SetTextureFilter(pick(2) ? CanvasItem::TextureFilterEnum::Nearest : CanvasItem::TextureFilterEnum::ParentNode);
        } else if (what == 15) {
            did = "world and holders move";
            world->SetPosition(coarse());
            holder->SetPosition(coarse());
            sortedHolder->SetPosition(coarse());
        } else {
            did = "reparent " + b->Name();
            Node* to = parents[pick(parents.size())];
            // Picking the present parent leaves the tree unchanged, and the frame is still
            // compared.
            if (to != b->GetParent() && !b->IsAncestorOf(to)) b->Reparent(to);
        }
        tree.ProcessFrame(1.0 / 60);
        RenderFrame walked;
        RenderListBuilder::Build(tree.Root(), walked);
        // Stops at the first mismatch, since each later step builds on this one; the message gives
        // the step number and the change that caused it.
        ASSERT_EQ(Describe(RenderingServer::LastFrame()), Describe(walked)) << "step " << step << ": " << did;
    }
}

} // namespace
