#pragma once
// One music track at a time, chosen by the login screen or the current map, cross-faded over 1.5 s between two
// players that alternate, so a fade never restarts the track that is fading out. Tracks load in the background.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "App/ShellParts.h"
#include "Core/Models/MusicPicker.h"
#include "engine/scene/Node.h"

namespace engine {
class AudioStreamPlayer;
}

namespace Morvek::Audio {

class MusicPlayer : public engine::Node, public App::MusicHooks {
public:
    static constexpr const char* Bus = "Music";
    static constexpr const char* Root = "res://assets/music/";
    static constexpr const char* PlanPath = "res://data/music.json";
    static constexpr double FadeS = 1.5;

    // Reads the plan; a broken plan file is logged and leaves a plan without tracks (the client runs silent).
    MusicPlayer();
    ~MusicPlayer() override;

    static MusicPlayer* Instance() { return _instance; }

    void _Ready() override;
    void _ExitTree() override;
    void _Process(double delta) override;

    // The login track when music is on and the track exists; otherwise silence.
    void PlayLogin() override;
    // The map's track, every frame; an unchanged outcome costs nothing.
    void PlayMap(uint16_t mapMusic);
    // The server's forced track, from the next PlayMap on.
    void Force(uint16_t music);
    void Want(uint16_t track);
    void ApplyVolume();

    const Core::MusicPicker& Plan() const { return _plan; }
    uint16_t Wanted() const { return _wanted; }
    uint16_t Playing() const { return _playing; }
    // Read access (tests): the two players, and which one holds the wanted track.
    engine::AudioStreamPlayer* Player(int i) const { return i == 0 || i == 1 ? _p[size_t(i)] : nullptr; }
    int Current() const { return _cur; }
    const std::optional<std::string>& Loading() const { return _loading; }

private:
    static inline MusicPlayer* _instance = nullptr;
    void Collect();
    void Fade(double delta);

    std::array<engine::AudioStreamPlayer*, 2> _p{};
    int _cur = 0;
    uint16_t _playing = 0;
    uint16_t _wanted = 0;
    std::optional<std::string> _loading;
    Core::MusicPicker _plan;
    int _changedId = -1;
};

} // namespace Morvek::Audio
