#pragma once
// Buses, their effects and the mixer. Main thread only (the mixer itself runs on the device's
// thread; see AudioMixer.h for how the two talk).
//
// Buses are kept by index; "Master" (index 0) always exists and feeds the device. Every other bus
// sends to the bus named by its send, or to Master when that name is missing or would close a loop.
// Each bus applies its effects in order, then its volume and mute, then adds into its target.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/servers/audio/AudioDevice.h"
#include "engine/servers/audio/AudioEffect.h"
#include "engine/servers/audio/AudioStream.h"

namespace engine {

class AudioMixer;
struct AudioMixCommand;
struct AudioMixSnapshot;

// Whatever owns a voice (an audio player) hears on the main thread how its voice ended.
class AudioVoiceOwner {
public:
    virtual ~AudioVoiceOwner() = default;
    // The stream reached its end.
    virtual void FinishedInternal(uint32_t gen) = 0;
    // The server stopped it (driver change).
    virtual void VoiceLostInternal(uint32_t gen) = 0;
};

class AudioServer {
public:
    using DeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;
    enum class DriverMode { Null, Device };
    static constexpr int DefaultMixRate = 44100;
    static constexpr float SilentDb = -200; // peak of a silent bus

    static AudioServer* Get();

    // Buses.
    int BusCount() const { return int(_buses.size()); }
    // Appends a bus named "Bus N" that sends to Master.
    void AddBus();
    int GetBusIndex(const std::string& name) const; // -1 when missing
    std::string GetBusName(int bus) const;
    void SetBusName(int bus, const std::string& name);
    std::string GetBusSend(int bus) const;
    void SetBusSend(int bus, const std::string& target);
    float GetBusVolumeDb(int bus) const;
    void SetBusVolumeDb(int bus, float db);
    bool IsBusMute(int bus) const;
    void SetBusMute(int bus, bool mute);
    // atPosition -1 appends.
    void AddBusEffect(int bus, Ref<AudioEffect> effect, int atPosition = -1);
    void RemoveBusEffect(int bus, int index);
    int GetBusEffectCount(int bus) const;
    Ref<AudioEffect> GetBusEffect(int bus, int index) const;
    // Peak of a bus's output (after its effects and volume) over the last mix call, in dB.
    float GetBusPeakVolumeLeftDb(int bus, int channel = 0) const;
    float GetBusPeakVolumeRightDb(int bus, int channel = 0) const;

    static float DbToLinear(float db);
    static float LinearToDb(float linear);

    // Drivers. The null driver mixes on the main thread as time advances (Process, MixForTests).
    // StartDevice opens the sound card through the registered device driver; without one it keeps
    // the null driver and logs one line.
    bool StartDevice();
    // A later registration replaces the earlier one, which it returns. Usually called from a static
    // initialiser.
    static DeviceFactory RegisterDevice(DeviceFactory factory);
    void UseNullDriver(int mixRate = DefaultMixRate);
    DriverMode Driver() const { return _mode; }
    int GetMixRate() const;

    // Once per frame on the main thread: hands parameter changes to the mixer, raises Finished,
    // frees what the mixer let go of; with the null driver also mixes `delta` seconds.
    void Process(double delta);
    // Null driver only: mixes `frames` frames now and answers the Master output (interleaved stereo).
    std::vector<float> MixForTests(int frames);
    // Stops every voice, leaves only a default Master and the null driver at the default rate.
    void ResetForTests();

    // Voices, for AudioStreamPlayer.
    struct Voice {
        int slot = -1;
        uint32_t gen = 0;
        bool Valid() const { return slot >= 0; }
    };
    Voice StartVoice(ObjectId owner, const AudioStream& stream, double fromSeconds, const std::string& bus, float volumeDb,
                     float pitch);
    void StopVoice(Voice voice);
    void SetVoiceParams(Voice voice, const std::string& bus, float volumeDb, float pitch);
    // False when the voice is not playing in the mixer (yet or any more).
    bool VoicePosition(Voice voice, double& seconds) const;
    static void MarkDirty();

private:
    AudioServer();
    struct Bus {
        std::string name;
        std::string send = "Master";
        float volumeDb = 0;
        bool mute = false;
        std::vector<Ref<AudioEffect>> effects;
    };
    struct Slot {
        bool active = false;
        ObjectId owner = 0;
        uint32_t gen = 0;
        std::string bus;
        float gain = 1;
        float pitch = 1;
    };
    struct Decoder;

    bool CheckBus(int bus) const;
    void Send(const AudioMixCommand& command);
    void FlushBacklog();
    void Publish();
    void Drain();
    void StopAllVoices();
    void MixNow(float* out, int frames);
    static void DeviceCallback(void* user, float* out, int frames);

    std::vector<Bus> _buses;
    std::vector<Slot> _slots;
    uint32_t _nextGen = 1;
    DriverMode _mode = DriverMode::Null;
    std::unique_ptr<AudioMixer> _mixer;
    std::unique_ptr<AudioDevice> _device;
    std::unique_ptr<Decoder> _decoder;
    std::vector<AudioMixCommand> _backlog; // commands waiting for room in the queue
    std::vector<AudioMixSnapshot*> _snapshotPool;
    uint64_t _publishedVersion = ~uint64_t(0);
    double _nullClock = 0;     // seconds the null driver was asked to mix
    int64_t _nullFrames = 0;   // frames it mixed
    std::vector<float> _scratch;
};

} // namespace engine
