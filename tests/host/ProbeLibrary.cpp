// A probe game library: its Main prints what the host handed over and quits with the code given after
// "--exit-code" on its second frame (or the frame after "--quit-frame"); every input event that reaches it
// is printed with its frame; after "--mark-frame N" it prints "[probe] mark" and shows a label "Listo" on frame N. Built without Main, it proves the host refuses such a library.
#include <string>

#include "engine/core/ClassDB.h"
#include "engine/core/GD.h"
#include "engine/core/LibraryBoundary.h"
#include "engine/core/OS.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/gui/Label.h"

using namespace engine;

namespace {

class ProbeMain : public Node {
public:
    void _Ready() override {
        auto args = OS::GetCmdlineUserArgs();
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--quit-frame") _quitFrame = std::stoi(args[i + 1]);
            else if (args[i] == "--mark-frame") _markFrame = std::stoi(args[i + 1]);
    }
    void _Input(const Ref<InputEvent>& event) override {
        std::string text = event->AsText();
        if (auto* key = dynamic_cast<InputEventKey*>(event.get()); key && key->Unicode()) text = "char " + std::to_string(uint32_t(key->Unicode()));
        if (event->IsPressed()) text += " down";
        GD::Print("[probe] input " + std::to_string(_frames + 1) + " " + text);
    }
    void _Process(double) override {
        if (++_frames == _markFrame) {
            GD::Print("[probe] mark");
            auto* label = new Label();
            label->SetText("Listo");
            AddChild(label);
        }
        if (_frames != _quitFrame) return;
        std::string joined;
        int code = 0;
        auto args = OS::GetCmdlineUserArgs();
        for (size_t i = 0; i < args.size(); ++i) {
            joined += args[i] + " ";
            if (args[i] == "--exit-code" && i + 1 < args.size()) code = std::stoi(args[i + 1]);
        }
        GD::Print("[probe] args: " + joined + "frames: " + std::to_string(Engine::GetProcessFrames()));
        GD::Print(std::string("[probe] editor: ") + (OS::HasFeature("editor") ? "1" : "0"));
        GetTree()->Quit(code);
    }

private:
    int _frames = 0;
    int _quitFrame = 2;
    int _markFrame = 0;
};

void Initialize(void*, MorvekInitLevel level) {
#ifndef PROBE_WITHOUT_MAIN
    if (level == MORVEK_INIT_LEVEL_SCENE) ClassDB::Singleton().Register<ProbeMain>("Main", "Node");
#endif
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool morvek_library_init(const MorvekEngineInterface* engine,
                                                                          MorvekLibraryCallbacks* callbacks) {
    if (!engine || engine->interfaceVersion != MORVEK_LIBRARY_INTERFACE_VERSION) return false;
    callbacks->minimumLevel = MORVEK_INIT_LEVEL_CORE;
    callbacks->initialize = Initialize;
    callbacks->deinitialize = nullptr;
    return true;
}
