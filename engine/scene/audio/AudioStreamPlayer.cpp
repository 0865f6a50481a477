/*
 * Plays a stream through a voice of the audio server, with the voice handle as the record of
 * whether anything is playing. Play starts a voice from the stored bus, volume and pitch, and the
 * setters push later changes to it while it lives. The server reports an ended or lost voice by
 * its generation number, which must match the held handle, so news about an earlier voice cannot
 * clear a newer one.
 */
#include "engine/scene/audio/AudioStreamPlayer.h"

#include <cmath>

#include "engine/core/GD.h"
#include "engine/scene/audio/AudioFrameHook.h"

namespace engine {

AudioStreamPlayer::AudioStreamPlayer() = default;
AudioStreamPlayer::~AudioStreamPlayer() { Stop(); }

void AudioStreamPlayer::SetStream(Ref<AudioStream> stream) {
    Stop();
    _stream = std::move(stream);
}

void AudioStreamPlayer::SetBus(const std::string& bus) {
    _bus = bus;
    PushParams();
}

void AudioStreamPlayer::SetVolumeDb(float db) {
    _volumeDb = std::isnan(db) ? -80.0f : db;
    PushParams();
}

void AudioStreamPlayer::SetPitchScale(float scale) {
    // Negated so that NaN, which fails every comparison, is refused together with zero and
    // negative values.
    if (!(scale > 0) || std::isinf(scale)) {
        GD::PushError("[audio] pitch scale must be above 0");
        return;
    }
    _pitchScale = scale;
    PushParams();
}

void AudioStreamPlayer::PushParams() {
    if (_voice.Valid()) AudioServer::Get()->SetVoiceParams(_voice, _bus, _volumeDb, _pitchScale);
}

void AudioStreamPlayer::Play(double fromPosition) {
    Stop();
    if (!_stream) return;
    if (!IsInsideTree()) {
        GD::PushError("[audio] " + Name() + ": a player plays only inside the scene tree");
        return;
    }
    _from = fromPosition > 0 ? fromPosition : 0;
    _voice = AudioServer::Get()->StartVoice(GetInstanceId(), *_stream, _from, _bus, _volumeDb, _pitchScale);
}

void AudioStreamPlayer::Stop() {
    if (!_voice.Valid()) return;
    AudioServer::Get()->StopVoice(_voice);
    _voice = {};
}

double AudioStreamPlayer::GetPlaybackPosition() const {
    if (!_voice.Valid()) return 0;
    double seconds = 0;
    return AudioServer::Get()->VoicePosition(_voice, seconds) ? seconds : _from;
}

void AudioStreamPlayer::OnEnterTreeInternal() { AttachAudioServer(GetTree()); }
void AudioStreamPlayer::OnExitTreeInternal() { Stop(); }

void AudioStreamPlayer::VoiceLostInternal(uint32_t gen) {
    if (_voice.Valid() && _voice.gen == gen) _voice = {};
}

void AudioStreamPlayer::FinishedInternal(uint32_t gen) {
    if (!_voice.Valid() || _voice.gen != gen) return;
    // Cleared before the event, so a Finished handler can call Play without its new voice being
    // wiped afterwards.
    _voice = {};
    Finished.Emit();
}

} // namespace engine
