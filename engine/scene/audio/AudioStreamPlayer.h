#pragma once
// A node that plays one stream at a time on a bus, without position.
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/AudioStream.h"

namespace engine {

class AudioStreamPlayer : public Node, public AudioVoiceOwner {
public:
    AudioStreamPlayer();
    ~AudioStreamPlayer() override;

    const Ref<AudioStream>& Stream() const { return _stream; }
    // Stops what was playing.
    void SetStream(Ref<AudioStream> stream);
    // A bus name; a name that does not exist plays on Master.
    const std::string& Bus() const { return _bus; }
    void SetBus(const std::string& bus);
    float VolumeDb() const { return _volumeDb; }
    void SetVolumeDb(float db);
    // Speed and pitch together; must be above 0.
    float PitchScale() const { return _pitchScale; }
    void SetPitchScale(float scale);

    // Starts the stream from `fromPosition` seconds, cutting what played before. Inside the tree only.
    void Play(double fromPosition = 0);
    // Silences it at once; Finished is not raised.
    void Stop();
    bool Playing() const { return _voice.Valid(); }
    // Seconds into the stream; 0 when stopped.
    double GetPlaybackPosition() const;

    // Raised on the main thread when a stream that does not loop reaches its end.
    Event<> Finished;

    void OnEnterTreeInternal() override;
    void OnExitTreeInternal() override;
    // From the audio server.
    void FinishedInternal(uint32_t gen) override;
    void VoiceLostInternal(uint32_t gen) override; // stopped by the server (driver change); no Finished

private:
    void PushParams();

    Ref<AudioStream> _stream;
    std::string _bus = "Master";
    float _volumeDb = 0;
    float _pitchScale = 1;
    AudioServer::Voice _voice;
    double _from = 0;
};

} // namespace engine
