#pragma once
// The mixing half of the audio server, run by the device's callback (or by the null driver on the
// main thread). Internal to the audio server.
//
// Threads: the main thread never touches the mixer's state. It sends commands through a
// single-producer queue (start a voice with a playback it made, stop a voice, take a new snapshot
// of every bus and voice parameter); the mixer sends back notices through another queue (a voice
// finished; a playback or snapshot it no longer uses, which the main thread deletes). Snapshots are
// built and freed on the main thread only. The callback therefore never allocates, frees or waits.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/servers/audio/AudioEffect.h"
#include "engine/servers/audio/AudioStreamPlayback.h"
#include "engine/servers/audio/SpscQueue.h"

namespace engine {

struct AudioVoiceParams {
    uint32_t gen = 0; // which start of the slot these belong to
    float gain = 1;
    float pitch = 1;
    int bus = 0;
};

struct AudioMixSnapshot {
    struct Bus {
        float gain = 1;
        bool mute = false;
        int target = -1; // bus that receives the output; -1 for the device
        int firstEffect = 0;
        int effectCount = 0;
    };
    std::vector<Bus> buses;
    std::vector<AudioEffectState> effects;
    std::vector<int> order; // every bus after all buses that send to it
    std::vector<AudioVoiceParams> voices; // one per voice slot
};

struct AudioMixCommand {
    enum class Kind : unsigned char { Start, Stop, Snapshot };
    Kind kind = Kind::Stop;
    int slot = 0;
    AudioVoiceParams params;
    AudioStreamPlayback* playback = nullptr;
    AudioMixSnapshot* snapshot = nullptr;
};

struct AudioMixNotice {
    enum class Kind : unsigned char { Finished, FreePlayback, FreeSnapshot };
    Kind kind = Kind::Finished;
    int slot = 0;
    uint32_t gen = 0;
    AudioStreamPlayback* playback = nullptr;
    AudioMixSnapshot* snapshot = nullptr;
};

class AudioMixer {
public:
    static constexpr int MaxVoices = 128;
    static constexpr int MaxBuses = 128;
    static constexpr int BlockFrames = 256;
    static constexpr int SourceChunkFrames = 64;

    AudioMixer();

    // Mixer thread. Writes `frames` interleaved stereo frames.
    void Mix(float* out, int frames);

    // Main thread.
    void SetMixRate(int hz) { _rate = hz; } // only while nothing mixes
    int MixRate() const { return _rate; }
    bool Send(const AudioMixCommand& command) { return _commands.Push(command); }
    bool Receive(AudioMixNotice& notice) { return _notices.Pop(notice); }
    // Peak of each channel of a bus's output during the last Mix call, linear.
    float PeakLeft(int bus) const { return _peaks[bus][0].load(std::memory_order_relaxed); }
    float PeakRight(int bus) const { return _peaks[bus][1].load(std::memory_order_relaxed); }
    // The position of a voice's playback, when that voice is still the given start.
    bool VoicePosition(int slot, uint32_t gen, double& seconds) const;

private:
    struct Voice {
        AudioStreamPlayback* playback = nullptr;
        AudioVoiceParams params;
        bool finishing = false; // ended; waiting to tell the main thread
        double frac = 0;
        float prev[2] = {0, 0};
        float cur[2] = {0, 0};
        bool curValid = false;
        float src[SourceChunkFrames * 2];
        int srcPos = 0;
        int srcLen = 0;
        bool srcEnded = false;
    };

    void RunCommands();
    void Retire(const AudioMixNotice& notice);
    void FlushRetired();
    bool NextSourceFrame(Voice& v, float* frame);
    void StartVoice(int slot, AudioStreamPlayback* pb, const AudioVoiceParams& params);
    void EndVoice(int slot, bool finished);
    void MixBlock(float* out, int frames, float (*peaks)[2]);
    void RenderVoice(Voice& v, float* dest, int frames);

    int _rate = 44100;
    SpscQueue<AudioMixCommand, 4096> _commands;
    SpscQueue<AudioMixNotice, 8192> _notices;
    std::array<AudioMixNotice, 256> _retired{}; // notices waiting for room in the queue
    int _retiredCount = 0;
    AudioMixSnapshot* _snap = nullptr;
    std::vector<Voice> _voices;
    std::vector<float> _busBuffers; // MaxBuses blocks of stereo frames
    std::array<std::array<std::atomic<float>, 2>, MaxBuses> _peaks{};
    std::array<std::atomic<uint32_t>, MaxVoices> _positionGen{};
    std::array<std::atomic<double>, MaxVoices> _position{};
};

} // namespace engine
