#pragma once
// Helpers for the kit's tests: the generated pack as res://, a driven frame loop, and a stand-in for
// the audio system that counts interface clicks.
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioSystem.h"
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/SceneTree.h"

namespace kittest {

using namespace Morvek;

// Points res:// at `dir` (the build's pack by default) and forgets the theme's caches when it changes.
inline void UseResources(const std::string& dir = MORVEK_PACK_DIR) {
    static std::string current;
    if (current == dir) return;
    current = dir;
    ProjectSettings::SetResourcePathInternal(dir);
    UI::MorvekTheme::ResetForTests();
}

// Runs frames with no time passing, so layout settles and queued redraws run.
inline void Settle(SceneTree& tree, int frames = 3) {
    for (int i = 0; i < frames; ++i) tree.ProcessFrame(0.0);
}

// Counts the interface sounds asked for while it lives.
class FakeAudioSystem : public Audio::AudioSystem {
public:
    FakeAudioSystem() { _instance = this; }
    ~FakeAudioSystem() override {
        if (_instance == this) _instance = nullptr;
    }
    void Ui(std::optional<std::string> key = std::nullopt) override { Sounds.push_back(key.value_or("ui_click")); }
    void CurtainSound() override { Sounds.push_back("spectate_interlude"); }

    std::vector<std::string> Sounds;
};

} // namespace kittest
