/*
 * Plays sound effects on a fixed set of voices, each with its own player, bus and panner. _Ready
 * builds the voices and requests the catalogue's sounds in the background; each frame then
 * collects finished loads and remixes positional voices if the listener moved. Sounds start
 * through Start, which checks settings, loading and distance before the pool picks a voice.
 * Emitters are looping sounds bound to tiles, and each holds a voice number with a token that
 * shows whether the voice is still its own.
 */
#include "Audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "App/ClientSettings.h"
#include "Audio/AudioCommon.h"
#include "engine/core/GD.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/gui/BaseButton.h"
#include "engine/servers/audio/AudioEffectPanner.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/scene/audio/AudioStreamPlayer.h"

namespace Morvek::Audio {

using App::ClientSettings;
using engine::AudioServer;
using engine::AudioStreamPlayer;
using engine::ResourceLoader;

namespace {
constexpr const char* Tag = "[sfx] ";

std::string VoiceBus(int voice) { return "SfxV" + std::to_string(voice); }
} // namespace

AudioSystem::AudioSystem(Core::Data::SoundTable sounds) : _cat(std::move(sounds)) { SetName("Audio"); }

AudioSystem::~AudioSystem() {
    // Cleared only if it still points here, so a newer audio node that has registered itself is
    // not lost.
    if (_instance == this) _instance = nullptr;
}

int AudioSystem::FindOrAddBus(const std::string& name) {
    AudioServer* server = AudioServer::Get();
    int bus = server->GetBusIndex(name);
    // Buses belong to the audio server and outlive this node, so a later AudioSystem finds and
    // reuses them by name.
    if (bus >= 0) return bus;
    server->AddBus();
    bus = server->BusCount() - 1;
    server->SetBusName(bus, name);
    return bus;
}

int AudioSystem::EnsureBus(const std::string& name, const std::string& send) {
    const int bus = FindOrAddBus(name);
    // Set on a reused bus too, because Start may have left a voice bus routed to the interface
    // bus.
    AudioServer::Get()->SetBusSend(bus, send);
    return bus;
}

void AudioSystem::_Ready() {
    _instance = this;
    // The two group buses come first because the voice buses made in the loop send to one of them.
    EnsureBus(SfxBus, "Master");
    EnsureBus(UiBus, "Master");
    AudioServer* server = AudioServer::Get();
    for (int i = 0; i < Voices; ++i) {
        const std::string name = VoiceBus(i);
        const int bus = EnsureBus(name, SfxBus);
        // A reused bus already has its effect; without this check each new AudioSystem would add
        // another panner to it.
        if (server->GetBusEffectCount(bus) == 0) server->AddBusEffect(bus, MakeRef<engine::AudioEffectPanner>());
        _panners[size_t(i)] = std::dynamic_pointer_cast<engine::AudioEffectPanner>(server->GetBusEffect(bus, 0));
        auto* player = new AudioStreamPlayer();
        player->SetName(name);
        player->SetBus(name);
        // The index is captured by value, so each player's signal releases its own voice.
        player->Finished.Connect([this, i] { Guarded(Tag, "voice release", [&] { Release(i); }); }, this);
        _players[size_t(i)] = player;
        AddChild(player);
    }
    for (const Core::Data::SoundRecord& record : _cat.Records()) Request(record);
    // Runs once the buses exist, so the saved volume and mute are in force before the first sound.
    ApplyOptions();
    _changedId = ClientSettings::Changed.Connect([this] { Guarded(Tag, "settings change", [&] { ApplyOptions(); }); }, this);
    if (SceneTree* tree = GetTree())
        tree->NodeAdded.Connect([this](Node* node) { Guarded(Tag, "button hook", [&] { OnNodeAdded(node); }); }, this);
}

void AudioSystem::_ExitTree() {
    // Changed is static and outlives the node, so the connection is cut here; the id of -1 then
    // marks it as gone.
    if (_changedId >= 0) ClientSettings::Changed.Disconnect(_changedId);
    _changedId = -1;
    if (_instance == this) _instance = nullptr;
}

void AudioSystem::_Process(double) {
    Guarded(Tag, "frame", [&] {
        PollLoads();
        Remix(false);
    });
}

void AudioSystem::Request(const Core::Data::SoundRecord& record) {
    const std::string path = Root + record.File;
    if (ResourceLoader::Exists(path)) {
        ResourceLoader::LoadThreadedRequest(path, "AudioStream", false, ResourceLoader::CacheMode::Reuse);
        // Only files that exist are queued. A missing one is warned about here, and Start later
        // finds no stream for it.
        _pending.insert(record.Key);
    } else {
        GD::PushWarning(std::string(Tag) + "missing " + path + " (run: morvek-pack import-sounds)");
    }
}

void AudioSystem::PollLoads() {
    if (_pending.empty()) return;
    // Finished keys are collected and erased after the loop, since erasing from the set while
    // walking it would invalidate the iterator.
    _done.clear();
    for (const std::string& key : _pending) {
        const Core::Data::SoundRecord* record = _cat.Find(key);
        if (!record) {
            _done.push_back(key);
            continue;
        }
        const std::string path = Root + record->File;
        const auto status = ResourceLoader::LoadThreadedGetStatus(path);
        // Stays pending and is asked about again on the next frame.
        if (status == ResourceLoader::ThreadLoadStatus::InProgress) continue;
        _done.push_back(key);
        Ref<engine::AudioStream> stream;
        if (status == ResourceLoader::ThreadLoadStatus::Loaded)
            stream = std::dynamic_pointer_cast<engine::AudioStream>(ResourceLoader::LoadThreadedGet(path));
        if (!stream) {
            // The loader has said why; this names the sound that goes without, once.
            if (_loggedFailures.insert(key).second)
                GD::PushWarning(std::string(Tag) + "cannot load " + path + " (" + ResourceLoader::StatusName(status) +
                                "): sound \"" + key + "\" stays silent");
            continue;
        }
        // Set before the stream is stored, because looping applies only to playbacks started
        // afterwards.
        if (record->Loop) LoopWhole(*stream);
        _streams[key] = std::move(stream);
    }
    for (const std::string& key : _done) _pending.erase(key);
}

std::optional<std::string> AudioSystem::Named(std::string_view name) const { return _cat.Name(name, 0); }

Ref<engine::AudioStream> AudioSystem::Stream(const std::string& key) const {
    if (key.empty()) return nullptr;
    auto it = _streams.find(key);
    return it == _streams.end() ? nullptr : it->second;
}

// Returns the voice used, or -1 when effects are off, the key is empty or not loaded, the place is
// out of earshot or the pool grants no voice. No player is touched until a voice is granted.
// World, flat, interface and emitter sounds differ only in the arguments they pass.
int AudioSystem::Start(const std::string& key, SoundPos at, int priority, std::optional<std::string_view> group,
                       int groupCap, float pitch, bool loop, bool ui) {
    if (key.empty() || !ClientSettings::SfxOn()) return -1;
    Ref<engine::AudioStream> stream = Stream(key);
    const Core::Data::SoundRecord* record = _cat.Find(key);
    // The first player is null until _Ready has built the voices, so an early call is refused
    // here.
    if (!stream || !record || !_players[0]) return -1;
    const Core::EffectMath::Mix mix = Mix(at);
    if (!mix.Audible) return -1;
    const uint64_t now = Time::GetTicksMsec();
    // How long the voice counts as busy: 600 ms at pitch 0.5 takes 1200 ms, plus 30 makes 1230.
    // The floor of 0.1 keeps a zero pitch from dividing by zero.
    const uint64_t busy = uint64_t(double(record->LengthMs) / std::max(0.1, double(pitch))) + 30;
    const int v = _pool.Pick(group, groupCap, priority, mix.Gain, now, busy, loop);
    if (v < 0 || v >= Voices) return -1;
    AudioStreamPlayer* player = _players[size_t(v)];
    // The granted voice may still be playing an older sound, which has to end before its stream is
    // swapped.
    player->Stop();
    player->SetStream(stream);
    player->SetPitchScale(std::max(pitch, 0.01f));
    AudioServer* server = AudioServer::Get();
    // Routed anew for each sound, so one voice can serve world and interface sounds under their
    // separate mutes.
    server->SetBusSend(server->GetBusIndex(VoiceBus(v)), ui ? UiBus : SfxBus);
    // Position, volume and pan are set before Play, so the sound does not begin with the mix of
    // the voice's previous one.
    _at[size_t(v)] = at;
    Apply(v, mix);
    player->Play(0);
    _recent.push_back({key, at.Positional});
    while (_recent.size() > RecentCap) _recent.pop_front();
    return v;
}

bool AudioSystem::PlayAt(const std::string& key, int32_t wx, int32_t wy, int priority, bool step, float pitch) {
    // Steps share one group with a cap on its size; other sounds pass no group and a cap of 0.
    return Start(key, SoundPos::Tile(wx, wy), priority, step ? std::optional<std::string_view>("step") : std::nullopt,
                 step ? StepCap : 0, pitch, false, false) >= 0;
}

bool AudioSystem::PlayFlat(const std::string& key, int priority) {
    return Start(key, {}, priority, std::nullopt, 0, 1, false, false) >= 0;
}

// A name the catalogue lacks becomes an empty key, which Start refuses, so such a sound is just
// silent. The other named sounds below work the same way.
void AudioSystem::Heartbeat() { PlayFlat(Named("buff_ending").value_or(""), PrioUi); }

void AudioSystem::QuestChime(bool ready) { PlayFlat(Named(ready ? "quest_ready" : "quest_progress").value_or(""), PrioUi); }

void AudioSystem::CurtainSound() { PlayFlat(Named("spectate_interlude").value_or(""), PrioUi); }

void AudioSystem::CriticalHit(int32_t wx, int32_t wy) {
    Start(Named("crit_hit").value_or(""), SoundPos::Tile(wx, wy), PrioWorld, std::nullopt, 0, 1, false, false);
}

void AudioSystem::Ui(std::optional<std::string> key) {
    // No key means the standard click; a given key is used as it is, even if empty.
    const std::string k = key ? *key : Named("ui_click").value_or("");
    Start(k, {}, PrioUi, std::nullopt, 0, 1, false, true);
}

// PickStep receives the caller's foot by reference, so the caller keeps it between steps; sailing
// leaves it untouched. Pitch varies by up to 6 percent either way.
void AudioSystem::Footstep(bool& foot, int32_t wx, int32_t wy, bool sailing) {
    const std::optional<std::string> key = sailing ? Named("sail") : _cat.PickStep(foot);
    const float pitch = _rng.RandfRange(0.94f, 1.06f);
    Start(key.value_or(""), SoundPos::Tile(wx, wy), PrioStep, "step", StepCap, pitch, false, false);
}

void AudioSystem::Release(int voice) {
    // A looping voice stays claimed when its player reports an end; it is freed through StopVoice
    // instead.
    if (_pool.Loop(voice)) return;
    Free(voice);
}

void AudioSystem::Free(int voice) {
    if (voice < 0 || voice >= Voices) return;
    _pool.Clear(voice);
    // The position goes with the pool entry, so a free voice does not keep the tile of its last
    // sound.
    _at[size_t(voice)] = {};
}

void AudioSystem::StopVoice(int voice) {
    if (AudioStreamPlayer* player = Player(voice)) player->Stop();
    Free(voice);
}

void AudioSystem::StopAll() {
    // Emitters go first: left in the map, they would start their loops again at a later remix.
    ClearEmitters();
    for (int i = 0; i < Voices; ++i) StopVoice(i);
}

void AudioSystem::ApplyOptions() {
    const float db = Core::EffectMath::VolumeDb(ClientSettings::SfxVolume());
    AudioServer* server = AudioServer::Get();
    if (const int sfx = server->GetBusIndex(SfxBus); sfx >= 0) {
        server->SetBusVolumeDb(sfx, db);
        server->SetBusMute(sfx, !ClientSettings::SfxOn());
    }
    if (const int ui = server->GetBusIndex(UiBus); ui >= 0) {
        server->SetBusVolumeDb(ui, db);
        // Both switches must be on for interface sounds: with effects on and interface sounds off,
        // only this bus is muted.
        server->SetBusMute(ui, !ClientSettings::SfxOn() || !ClientSettings::UiSounds());
    }
    // Forced because the spatial setting may have changed while the listener stood still.
    Remix(true);
}

void AudioSystem::OnNodeAdded(Node* node) {
    auto* button = dynamic_cast<engine::BaseButton*>(node);
    // The mark keeps a button that leaves and re-enters the tree from being connected twice and
    // clicking twice; the other tag opts a button out.
    if (!button || button->HasMeta(NoClick) || button->HasMeta(ClickHooked)) return;
    button->SetMeta(ClickHooked, true);
    button->Pressed.Connect([this] { Guarded(Tag, "click", [&] { Ui(); }); }, this);
}

// ---- Positional sound ----

int64_t AudioSystem::TileKey(int32_t wx, int32_t wy) {
    // y fills the upper 32 bits and x the lower. Going through uint32_t stops a negative x from
    // spreading its sign into y: x = -1, y = 2 gives 0x00000002FFFFFFFF.
    return int64_t((uint64_t(uint32_t(wy)) << 32) | uint64_t(uint32_t(wx)));
}

Core::EffectMath::Mix AudioSystem::Mix(SoundPos at) const {
    // A flat sound has no offset from the listener, wherever the listener is.
    const float dx = at.Positional ? at.X - Listener.X : 0.0f;
    const float dy = at.Positional ? at.Y - Listener.Y : 0.0f;
    return Core::EffectMath::PositionalMix(dx, dy, at.Positional, ClientSettings::Spatial(), Core::EffectMath::DefaultMix());
}

void AudioSystem::Apply(int voice, const Core::EffectMath::Mix& mix) {
    if (voice < 0 || voice >= Voices) return;
    if (AudioStreamPlayer* player = _players[size_t(voice)]) player->SetVolumeDb(mix.VolumeDb);
    if (const auto& panner = _panners[size_t(voice)]) panner->SetPan(mix.Pan);
    // The pool is given the new gain as well, so its figure for the voice matches what is heard.
    _pool.SetGain(voice, mix.Gain);
}

void AudioSystem::Remix(bool force) {
    // Nothing to do while the listener stands still and no emitter was set, unless the caller
    // forces it.
    if (!force && !_emittersDirty && Listener.X == _lastListener.X && Listener.Y == _lastListener.Y) return;
    _lastListener = Listener;
    _emittersDirty = false;
    for (int i = 0; i < Voices; ++i) {
        const SoundPos& at = _at[size_t(i)];
        AudioStreamPlayer* player = _players[size_t(i)];
        if (at.Positional && player && player->Playing()) Apply(i, Mix(at));
    }
    // Runs after the voices are updated, so the pool has current gains when an emitter asks for a
    // voice.
    if (!_emitters.empty()) UpdateEmitters();
}

void AudioSystem::Silence(Emitter& emitter) {
    // A voice that another sound took over is that sound's now: let go of it without stopping it.
    if (emitter.Voice >= 0 && _pool.Token(emitter.Voice) == emitter.Token) StopVoice(emitter.Voice);
    emitter.Voice = -1;
    emitter.Token = 0;
}

void AudioSystem::SetEmitter(int32_t wx, int32_t wy, const std::string& key) {
    // Any emitter on the tile is silenced and dropped first, so an empty or unknown key amounts to
    // removal. The new one starts at the next remix, which the dirty flag brings about even if the
    // listener does not move.
    RemoveEmitter(wx, wy);
    if (!key.empty() && _cat.Find(key)) _emitters[TileKey(wx, wy)] = Emitter{key, -1, 0};
    _emittersDirty = true;
}

void AudioSystem::RemoveEmitter(int32_t wx, int32_t wy) {
    auto it = _emitters.find(TileKey(wx, wy));
    if (it == _emitters.end()) return;
    // Silenced before erasing, because the entry holds the only record of its voice and the loop
    // would otherwise play on unowned.
    Silence(it->second);
    _emitters.erase(it);
}

void AudioSystem::UpdateEmitters() {
    for (auto& [tileKey, emitter] : _emitters) {
        const auto bits = uint64_t(tileKey);
        // Reverses TileKey: the low half is x and the high half y, and the casts bring negative
        // values back.
        const SoundPos tile = SoundPos::Tile(int32_t(uint32_t(bits)), int32_t(uint32_t(bits >> 32)));
        const Core::EffectMath::Mix mix = Mix(tile);
        // Checked before anything else is done with the voice, so the steps below deal only with
        // one the emitter still owns.
        if (emitter.Voice >= 0 && _pool.Token(emitter.Voice) != emitter.Token) {
            emitter.Voice = -1; // taken over by another sound, which keeps playing
            emitter.Token = 0;
        }
        if (emitter.Voice >= 0) {
            // Out of earshot the voice is given up but the emitter stays in the map, ready to
            // start again when the listener returns.
            if (!mix.Audible) Silence(emitter);
            continue;
        }
        if (!mix.Audible) continue;
        const int v = Start(emitter.Key, tile, PrioWorld, std::nullopt, 0, 1, true, false);
        // On failure the voice stays -1, and the next update tries again.
        if (v >= 0) {
            emitter.Voice = v;
            // Taken right after the start, the token identifies this use of the voice; a different
            // value later means another sound has it.
            emitter.Token = _pool.Token(v);
        }
    }
}

void AudioSystem::ClearEmitters() {
    for (auto& [tileKey, emitter] : _emitters) Silence(emitter);
    _emitters.clear();
}

// ---- Read access ----

AudioStreamPlayer* AudioSystem::Player(int voice) const {
    return voice >= 0 && voice < Voices ? _players[size_t(voice)] : nullptr;
}

engine::AudioEffectPanner* AudioSystem::Panner(int voice) const {
    // The raw pointer is borrowed from the panner list and must not be deleted by the caller.
    return voice >= 0 && voice < Voices ? _panners[size_t(voice)].get() : nullptr;
}

SoundPos AudioSystem::At(int voice) const { return voice >= 0 && voice < Voices ? _at[size_t(voice)] : SoundPos{}; }

std::optional<int> AudioSystem::EmitterVoice(int32_t wx, int32_t wy) const {
    auto it = _emitters.find(TileKey(wx, wy));
    if (it == _emitters.end()) return std::nullopt;
    // No value means the tile has no emitter; -1 means it has one that held no voice at the last
    // update.
    return it->second.Voice;
}

} // namespace Morvek::Audio
