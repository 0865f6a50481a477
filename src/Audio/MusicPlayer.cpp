/*
 * Moves one wish, the track number in `_wanted`, through a background load into one of two
 * alternating players. PlayLogin and PlayMap both end in Want, which starts the load; each frame
 * Collect hands a finished load to the player that is not current, then Fade raises the current
 * player and lowers the other. `_playing` names the track started last, and a player rises only
 * while it agrees with `_wanted`, so the old track begins to fade as soon as the wish changes,
 * before the new one has loaded.
 */
#include "Audio/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "App/ClientSettings.h"
#include "Audio/AudioCommon.h"
#include "Audio/AudioSystem.h"
#include "Core/Data/DataFile.h"
#include "Core/Data/MusicPlan.h"
#include "Core/Models/EffectMath.h"
#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/scene/audio/AudioStreamPlayer.h"

namespace Morvek::Audio {

using App::ClientSettings;
using engine::AudioServer;
using engine::ResourceLoader;

namespace {
constexpr const char* Tag = "[music] ";

Core::Data::MusicPlan ReadPlan(const std::string& path) {
    auto read = Core::Data::DataFile::Load(path);
    if (!read.Problem.empty()) {
        engine::GD::PushError(std::string(Tag) + path + ": " + read.Problem + "; the client plays no music");
        return {};
    }
    // No problem and no bytes means an empty plan without an error logged here.
    if (!read.Bytes) return {};
    auto parsed = Core::Data::MusicPlan::Parse(*read.Bytes, path);
    if (parsed) return std::move(parsed).Value();
    engine::GD::PushError(std::string(Tag) + parsed.ErrorText() + "; the client plays no music");
    return {};
}

float LevelOf(float db) { return std::exp(db * 0.115129255f); }
} // namespace

MusicPlayer::MusicPlayer() : _plan(ReadPlan(PlanPath)) {
    SetName("Music");
    const char* names[2] = {"MusicA", "MusicB"};
    for (size_t i = 0; i < 2; ++i) {
        _p[i] = new engine::AudioStreamPlayer();
        _p[i]->SetName(names[i]);
        _p[i]->SetBus(Bus);
    }
}

MusicPlayer::~MusicPlayer() {
    if (_instance == this) _instance = nullptr;
    for (engine::AudioStreamPlayer* p : _p)
        if (p && !p->GetParent()) delete p; // never added: the node left before it was ready
}

void MusicPlayer::_Ready() {
    _instance = this;
    // The bus has to exist before ApplyVolume runs, because that returns without effect when it
    // finds no bus.
    AudioSystem::FindOrAddBus(Bus);
    for (engine::AudioStreamPlayer* p : _p) {
        p->SetVolumeDb(-80);
        AddChild(p);
    }
    _changedId = ClientSettings::Changed.Connect([this] { Guarded(Tag, "settings change", [&] { ApplyVolume(); }); }, this);
    ApplyVolume();
}

void MusicPlayer::_ExitTree() {
    if (_changedId >= 0) ClientSettings::Changed.Disconnect(_changedId);
    _changedId = -1;
    // Clears the pointer only if it is still this player, so an instance that became ready later
    // stays reachable.
    if (_instance == this) _instance = nullptr;
}

void MusicPlayer::ApplyVolume() {
    AudioServer* server = AudioServer::Get();
    const int bus = server->GetBusIndex(Bus);
    if (bus < 0) return;
    server->SetBusVolumeDb(bus, Core::EffectMath::VolumeDb(ClientSettings::MusicVolume()));
    // Muting the bus silences both players at once, without waiting for a fade.
    server->SetBusMute(bus, !ClientSettings::MusicOn());
}

void MusicPlayer::PlayLogin() {
    const uint16_t login = _plan.LoginTrack();
    Want(ClientSettings::MusicOn() && _plan.Known(login) ? login : 0);
}

void MusicPlayer::PlayMap(uint16_t mapMusic) { Want(_plan.Pick(mapMusic, ClientSettings::MusicOn())); }

void MusicPlayer::Force(uint16_t music) { _plan.Force(music); }

void MusicPlayer::Want(uint16_t track) {
    if (track == _wanted) return;
    // Stored before the file check, so a missing track asked for on every frame warns once, not
    // once per frame.
    _wanted = track;
    // Whatever was loading is not wanted any more: its result is never collected.
    _loading.reset();
    if (track == 0) return;
    const std::string path = Root + std::to_string(track) + ".ogg";
    if (!ResourceLoader::Exists(path)) {
        GD::PushWarning(std::string(Tag) + "missing " + path + " (morvek-pack import-music)");
        return;
    }
    _loading = path;
    ResourceLoader::LoadThreadedRequest(path, "AudioStream", false, ResourceLoader::CacheMode::Reuse);
}

void MusicPlayer::_Process(double delta) {
    Guarded(Tag, "frame", [&] {
        // Collect comes first, so a track that has just started takes its first fade step in the
        // same frame.
        Collect();
        Fade(delta);
    });
}

void MusicPlayer::Collect() {
    if (!_loading) return;
    const auto status = ResourceLoader::LoadThreadedGetStatus(*_loading);
    if (status == ResourceLoader::ThreadLoadStatus::InProgress) return;
    const std::string path = *_loading;
    // Cleared before the result is looked at, so a failed load is not polled again on the next
    // frame.
    _loading.reset();
    Ref<engine::AudioStream> stream;
    if (status == ResourceLoader::ThreadLoadStatus::Loaded)
        stream = std::dynamic_pointer_cast<engine::AudioStream>(ResourceLoader::LoadThreadedGet(path));
    if (!stream) return; // the loader has logged why; the previous track keeps fading out
    LoopWhole(*stream);
    GD::Print(std::string(Tag) + "playing " + path);
    _cur = 1 - _cur;
    engine::AudioStreamPlayer* p = _p[size_t(_cur)];
    p->SetStream(stream);
    p->SetVolumeDb(-60);
    p->Play(0);
    // Want drops `_loading` on every change of wish, so the track collected here is the one in
    // `_wanted`.
    _playing = _wanted;
}

void MusicPlayer::Fade(double delta) {
    // The fade is linear in amplitude, not in decibels: at 60 frames a second a step is about
    // 0.011, and the full range takes 90 frames.
    const float step = float(delta / FadeS);
    for (int i = 0; i < 2; ++i) {
        engine::AudioStreamPlayer* p = _p[size_t(i)];
        if (!p->Playing()) continue;
        const bool up = i == _cur && _wanted != 0 && _wanted == _playing;
        // The player's own volume is the only record of how far its fade has come, so a reversed
        // fade continues from the current level.
        const float level = std::clamp(LevelOf(p->VolumeDb()) + (up ? step : -step), 0.0f, 1.0f);
        p->SetVolumeDb(Core::EffectMath::VolumeDb(level));
        if (!up && level <= 0.001f) {
            p->Stop();
            // Only a fade to silence clears `_playing`; when another track is wanted, Collect sets
            // it once that track starts.
            if (i == _cur && _wanted == 0) _playing = 0;
        }
    }
}

} // namespace Morvek::Audio
