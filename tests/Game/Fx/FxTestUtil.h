#pragma once
// What the effect tests share: a tree with a parent node standing in for the character, frames of a chosen
// length, the engine clock held still or moved by hand, and a material's parameters read back as numbers.
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/Object.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/servers/RenderList.h"

namespace fxtest {

using namespace Morvek;

class Stage {
public:
    Stage() {
        // The pack's graphics and fonts, whatever folder an earlier test left res:// on.
        engine::ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        engine::Time::SetTicksUsecForTests(StartMs * 1000);
        Parent = new Node2D();
        Parent->SetName("Visual");
        tree.Root()->AddChild(Parent);
    }
    ~Stage() { engine::Time::ClearTicksOverrideForTests(); }

    template <typename T> T* Add(T* node) {
        Parent->AddChild(node);
        return node;
    }
    // One frame of `seconds`; the engine clock moves with it.
    void Frame(double seconds) {
        engine::Time::AdvanceForTests(uint64_t(seconds * 1e6 + 0.5));
        tree.ProcessFrame(seconds);
    }
    // Frames of `step` until `seconds` have passed.
    void Run(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t + 1e-9 < seconds; t += step) Frame(std::min(step, seconds - t));
    }
    static uint64_t Now() { return engine::Time::GetTicksMsec(); }

    static constexpr uint64_t StartMs = 50'000;
    SceneTree tree;
    Node2D* Parent;
};

inline float Param(const Ref<ShaderMaterial>& mat, const std::string& name) { return float(mat->GetShaderParameter(name).AsFloat()); }

// What an item draws now.
inline const std::vector<CanvasCommand>& DrawnBy(CanvasItem* item) {
    item->QueueRedraw();
    CanvasItem::RunPendingRedrawsInternal();
    return item->GetCommandsInternal();
}

inline std::vector<CanvasCommand> OfType(const std::vector<CanvasCommand>& cmds, CanvasCommandType type) {
    std::vector<CanvasCommand> out;
    for (auto& c : cmds)
        if (c.Type == type) out.push_back(c);
    return out;
}

} // namespace fxtest
