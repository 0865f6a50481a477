#pragma once
// Helpers for the window tests: a themed window layer filling the root, and the live controls of a subtree.
#include <vector>

#include "Morvek.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

namespace wintest {

using namespace Morvek;

// The pack as res://, the root at `size` and a window layer with the client theme over all of it.
inline UI::WindowLayer* ThemedLayer(SceneTree& tree, Vector2i size = {1200, 800}) {
    kittest::UseResources();
    tree.Root()->SetSize(size);
    auto* layer = new UI::WindowLayer();
    layer->SetTheme(UI::MorvekTheme::Get());
    tree.Root()->AddChild(layer);
    layer->SetSize({float(size.X), float(size.Y)});
    return layer;
}

// Every node of type T in the subtree, in tree order, leaving out what is queued for deletion.
template <typename T> void Collect(Node* node, std::vector<T*>& out) {
    if (node->IsQueuedForDeletion()) return;
    if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
    for (Node* child : node->GetChildren()) Collect(child, out);
}
template <typename T> std::vector<T*> All(Node* node) {
    std::vector<T*> out;
    Collect(node, out);
    return out;
}

} // namespace wintest
