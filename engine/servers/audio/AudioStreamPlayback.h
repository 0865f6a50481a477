#pragma once
// One playing instance of a stream. Made on the main thread, then owned by the mixer until it
// hands it back to the main thread to be deleted, so a playback is never freed on the audio thread.

namespace engine {

class AudioStreamPlayback {
public:
    virtual ~AudioStreamPlayback() = default;

    // Mixer thread: writes up to `frames` stereo frames (interleaved left, right) at MixRate().
    // Fewer than asked means the stream has ended. Must not allocate or lock.
    virtual int Read(float* stereo, int frames) = 0;
    virtual int MixRate() const = 0;
    // Seconds into the stream of the next frame Read gives. Mixer thread.
    virtual double Position() const = 0;

    // Streaming decoders are filled by Decode from a worker (never the audio callback). When
    // synchronous, Read decodes on demand instead (the null driver mixes on the main thread).
    virtual bool IsStreaming() const { return false; }
    virtual void Decode() {}
    virtual void SetSynchronous(bool synchronous) {}
};

} // namespace engine
