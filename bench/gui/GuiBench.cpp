// A window of 1 000 controls in nested containers: layout, draw-list build, and one mouse motion
// delivered through it (picking, hover and GUI input). Also a flat box of 1 000 labels laid out again.
#include <benchmark/benchmark.h>

#include "engine/core/Deferred.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

using namespace engine;

namespace {
// 10 panels of 10 rows of a label and 8 buttons plus holders: about 1 000 controls.
Control* BuildWindow(SceneTree& tree, int& count) {
    // The count comes to 1021: 1 for the root, then for each of the 10 panels 2 (the panel and its
    // inner box) plus 10 rows of 10 (row, label, 8 buttons), so 1 + 10 * 102.
    auto* root = new VBoxContainer();
    tree.Root()->AddChild(root);
    count = 1;
    for (int p = 0; p < 10; ++p) {
        auto* panel = new PanelContainer();
        root->AddChild(panel);
        auto* rows = new VBoxContainer();
        panel->AddChild(rows);
        count += 2;
        for (int r = 0; r < 10; ++r) {
            auto* row = new HBoxContainer();
            rows->AddChild(row);
            auto* label = new Label("Fila " + std::to_string(r));
            row->AddChild(label);
            count += 2;
            for (int b = 0; b < 8; ++b) {
                auto* button = new Button("B" + std::to_string(b));
                // Expanding buttons share the row's spare width, so a new window width resizes
                // them too, not only the containers.
                button->SetSizeFlagsHorizontal(Control::ExpandFill);
                row->AddChild(button);
                count++;
            }
        }
    }
    root->SetSize({1280, 0});
    return root;
}

void Flush(SceneTree& tree) {
    // Three frames with a zero delta let work queued while building finish before timing starts,
    // without advancing time for the nodes.
    for (int i = 0; i < 3; ++i) tree.ProcessFrame(0);
}

// A width change relays every container out.
void RelayoutByWidth(benchmark::State& state, SceneTree& tree, Control* root, int count) {
    Flush(tree);
    // Must match the width the caller gave the root, so that the first iteration's switch to 1000
    // is a real change; after that it alternates 1280, 1000, 1280.
    float width = 1280;
    for (auto _ : state) {
        width = width == 1280 ? 1000 : 1280;
        root->SetSize({width, 0});
        // Runs the queued layout inside the timed loop; a whole ProcessFrame would add the rest of
        // a frame to the figure.
        Deferred::Flush();
    }
    state.counters["controls"] = count;
}

void BM_LayoutThousandControls(benchmark::State& state) {
    SceneTree tree;
    int count = 0;
    Control* root = BuildWindow(tree, count);
    RelayoutByWidth(state, tree, root, count);
}
BENCHMARK(BM_LayoutThousandControls)->Unit(benchmark::kMicrosecond);

void BM_LayoutFlatThousandLabels(benchmark::State& state) {
    SceneTree tree;
    auto* box = new VBoxContainer();
    tree.Root()->AddChild(box);
    for (int i = 0; i < 1000; ++i) box->AddChild(new Label("Fila " + std::to_string(i)));
    box->SetSize({1280, 0});
    // The box itself plus its 1000 labels.
    RelayoutByWidth(state, tree, box, 1001);
}
BENCHMARK(BM_LayoutFlatThousandLabels)->Unit(benchmark::kMicrosecond);

void BM_DrawListThousandControls(benchmark::State& state) {
    SceneTree tree;
    int count = 0;
    Control* root = BuildWindow(tree, count);
    Flush(tree);
    std::vector<Control*> all;
    // Depth-first walk with its own stack, done once before timing so that the loop below pays
    // only for the redraws. The root is included, and a node that is not a Control is walked
    // through but not collected.
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n)) all.push_back(c);
        for (Node* ch : n->GetChildren()) stack.push_back(ch);
    }
    for (auto _ : state) {
        // Every control records its commands again (as after a theme change).
        for (Control* c : all) c->QueueRedraw();
        // Called directly rather than through ProcessFrame, to keep the rest of a frame out of the
        // time.
        CanvasItem::RunPendingRedrawsInternal();
    }
    state.counters["controls"] = count;
}
BENCHMARK(BM_DrawListThousandControls)->Unit(benchmark::kMicrosecond);

void BM_MouseMotionThroughThousandControls(benchmark::State& state) {
    SceneTree tree;
    int count = 0;
    BuildWindow(tree, count);
    Flush(tree);
    float x = 600;
    for (auto _ : state) {
        auto motion = MakeRef<InputEventMouseMotion>();
        // Alternates 640 and 600 so that each event is a real move; the exact comparison holds
        // because a float stores both values exactly.
        x = x == 600 ? 640 : 600;
        motion->SetPosition({x, 500});
        motion->SetGlobalPosition({x, 500});
        tree.Root()->PushInput(motion);
    }
    state.counters["controls"] = count;
}
BENCHMARK(BM_MouseMotionThroughThousandControls)->Unit(benchmark::kMicrosecond);
} // namespace
BENCHMARK_MAIN();
