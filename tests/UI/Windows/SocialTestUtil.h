#pragma once
// A window layer in a driven scene tree for the window tests, and a recorder of the requests a window sends.
#include <vector>

#include "Core/Protocol/Messages.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"

namespace socialtest {

using namespace Morvek;
namespace P = Core::Protocol;

class Stage {
public:
    Stage() {
        kittest::UseResources();
        tree.Root()->SetSize({1280, 900});
        layer = new UI::WindowLayer();
        layer->SetTheme(UI::MorvekTheme::Get());
        tree.Root()->AddChild(layer);
        layer->SetSize({1280, 900});
    }
    template <class W> W* Add(W* window) {
        layer->AddChild(window);
        kittest::Settle(tree);
        return window;
    }
    void Frames(int n = 2) { kittest::Settle(tree, n); }

    SceneTree tree;
    UI::WindowLayer* layer;
};

// Records every request; SendFn() is what a window's Send is set to.
struct Outbox {
    std::vector<P::ClientMessage> Sent;
    auto SendFn() {
        return [this](const P::ClientMessage& m) { Sent.push_back(m); };
    }
    template <class T> std::vector<T> All() const {
        std::vector<T> out;
        for (const auto& m : Sent)
            if (auto* t = m.As<T>()) out.push_back(*t);
        return out;
    }
    void Clear() { Sent.clear(); }
};

// The visible labels' texts below a node, depth first.
inline std::vector<std::string> Texts(const Node* node) {
    std::vector<std::string> out;
    for (const Node* child : node->GetChildren()) {
        if (child->IsQueuedForDeletion()) continue;
        if (auto* l = dynamic_cast<const engine::Label*>(child)) out.push_back(l->Text());
        auto below = Texts(child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// The first live descendant of type T whose text is `text` (buttons, labels).
template <class T> T* FindText(const Node* node, const std::string& text) {
    for (Node* child : node->GetChildren()) {
        if (child->IsQueuedForDeletion()) continue;
        if (auto* t = dynamic_cast<T*>(child); t && t->Text() == text) return t;
        if (auto* t = FindText<T>(child, text)) return t;
    }
    return nullptr;
}

// Live children of a container.
inline std::vector<Node*> Live(const Node* node) {
    std::vector<Node*> out;
    for (Node* child : node->GetChildren())
        if (!child->IsQueuedForDeletion()) out.push_back(child);
    return out;
}

} // namespace socialtest
