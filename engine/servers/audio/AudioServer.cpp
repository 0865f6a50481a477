/*
 * The main-thread side of audio: it owns the buses and voice slots and steers the mixer by
 * messages. Bus and voice setters only change local data and raise a version; Publish, run from
 * Process, turns everything into one snapshot when that version has moved. Starts and stops are
 * sent at once, through the same ordered path. Drain takes the notices back, deletes retired
 * playbacks and tells owners. With the null driver Process also mixes, at the pace of delta; with
 * a device its callback mixes, and a decoder thread feeds the streaming playbacks.
 */
#include "engine/servers/audio/AudioServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/GD.h"
#include "engine/servers/audio/AudioMixer.h"

namespace engine {

namespace {
std::atomic<uint64_t> gVersion{0};
constexpr int DeviceBufferFrames = 512;
constexpr int NullChunkFrames = 4096;
} // namespace

void AudioEffect::ParametersChanged() { AudioServer::MarkDirty(); }
void AudioServer::MarkDirty() { gVersion.fetch_add(1, std::memory_order_relaxed); }

// Fills the buffers of streaming playbacks (Ogg) while the device plays, so decoding never runs on
// the audio callback. Its lock is shared with the main thread only, and held only between
// playbacks: the main thread waits at most for the one playback being decoded.
struct AudioServer::Decoder {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::vector<AudioStreamPlayback*> playbacks;
    AudioStreamPlayback* busy = nullptr;
    bool stop = false;
    std::thread thread;

    Decoder() {
        thread = std::thread([this] {
            std::unique_lock g(lock);
            while (!stop) {
                // The lock is released during each Decode, so Add and Remove can change the list
                // in the middle of a pass. An index checked against the current size survives
                // that, where an iterator would not; a playback skipped after a removal gets its
                // turn in the next pass.
                for (size_t i = 0; i < playbacks.size(); ++i) {
                    busy = playbacks[i];
                    g.unlock();
                    busy->Decode();
                    g.lock();
                    busy = nullptr;
                    idle.notify_all();
                }
                wake.wait_for(g, std::chrono::milliseconds(5));
            }
        });
    }
    ~Decoder() {
        {
            std::lock_guard g(lock);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void Add(AudioStreamPlayback* pb) {
        {
            std::lock_guard g(lock);
            playbacks.push_back(pb);
        }
        wake.notify_all();
    }
    // After this the decoder no longer touches pb.
    void Remove(AudioStreamPlayback* pb) {
        std::unique_lock g(lock);
        // Erased first so that the loop cannot pick pb again; the wait then lasts only if pb is
        // the one being decoded right now. The caller may delete pb afterwards.
        std::erase(playbacks, pb);
        idle.wait(g, [&] { return busy != pb; });
    }
};

AudioServer* AudioServer::Get() {
    // Never destroyed: the device thread may outlive static destruction order.
    static AudioServer* instance = new AudioServer();
    return instance;
}

AudioServer::AudioServer() : _slots(AudioMixer::MaxVoices), _mixer(std::make_unique<AudioMixer>()) {
    _buses.push_back(Bus{"Master", "", 0, false, {}});
    _mixer->SetMixRate(DefaultMixRate);
    MarkDirty();
}

float AudioServer::DbToLinear(float db) {
    // NaN counts as silence, so that it cannot spread through the mix. Otherwise every 20 dB is a
    // factor of ten: 0 gives 1, -20 gives 0.1 and 20 gives 10.
    if (std::isnan(db)) return 0;
    return std::pow(10.0f, db / 20.0f);
}
// Zero has no finite logarithm, so it maps to the floor SilentDb; 0.5 gives about -6.02.
float AudioServer::LinearToDb(float linear) { return linear <= 0 ? SilentDb : std::max(SilentDb, 20.0f * std::log10(linear)); }

bool AudioServer::CheckBus(int bus) const {
    if (bus >= 0 && bus < BusCount()) return true;
    GD::PushError("[audio] no bus with index " + std::to_string(bus));
    return false;
}

void AudioServer::AddBus() {
    if (BusCount() >= AudioMixer::MaxBuses) {
        GD::PushError("[audio] cannot add a bus: at most " + std::to_string(AudioMixer::MaxBuses));
        return;
    }
    std::string name = "Bus " + std::to_string(BusCount());
    // With only Master present the first name is "Bus 1", matching the new bus's index. If that is
    // taken, "Bus 2" and up are tried until one is free, since sends and voices find their bus by
    // name.
    for (int n = BusCount() + 1; GetBusIndex(name) >= 0; ++n) name = "Bus " + std::to_string(n);
    _buses.push_back(Bus{name, "Master", 0, false, {}});
    MarkDirty();
}

int AudioServer::GetBusIndex(const std::string& name) const {
    for (size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return int(i);
    return -1;
}

std::string AudioServer::GetBusName(int bus) const { return CheckBus(bus) ? _buses[size_t(bus)].name : std::string(); }
void AudioServer::SetBusName(int bus, const std::string& name) {
    if (!CheckBus(bus)) return;
    _buses[size_t(bus)].name = name;
    MarkDirty();
}
std::string AudioServer::GetBusSend(int bus) const { return CheckBus(bus) ? _buses[size_t(bus)].send : std::string(); }
void AudioServer::SetBusSend(int bus, const std::string& target) {
    if (!CheckBus(bus)) return;
    // The name is not checked here; Publish resolves it, so it may name a bus that is added later.
    _buses[size_t(bus)].send = target;
    MarkDirty();
}
float AudioServer::GetBusVolumeDb(int bus) const { return CheckBus(bus) ? _buses[size_t(bus)].volumeDb : 0.0f; }
void AudioServer::SetBusVolumeDb(int bus, float db) {
    if (!CheckBus(bus)) return;
    _buses[size_t(bus)].volumeDb = db;
    MarkDirty();
}
bool AudioServer::IsBusMute(int bus) const { return CheckBus(bus) && _buses[size_t(bus)].mute; }
void AudioServer::SetBusMute(int bus, bool mute) {
    if (!CheckBus(bus)) return;
    _buses[size_t(bus)].mute = mute;
    MarkDirty();
}

void AudioServer::AddBusEffect(int bus, Ref<AudioEffect> effect, int atPosition) {
    if (!CheckBus(bus) || !effect) return;
    auto& fx = _buses[size_t(bus)].effects;
    // Any position outside the list means the end. The order matters, since the mixer runs the
    // effects from first to last.
    if (atPosition < 0 || atPosition > int(fx.size())) atPosition = int(fx.size());
    fx.insert(fx.begin() + atPosition, std::move(effect));
    MarkDirty();
}
void AudioServer::RemoveBusEffect(int bus, int index) {
    if (!CheckBus(bus)) return;
    auto& fx = _buses[size_t(bus)].effects;
    if (index < 0 || index >= int(fx.size())) return;
    fx.erase(fx.begin() + index);
    MarkDirty();
}
int AudioServer::GetBusEffectCount(int bus) const { return CheckBus(bus) ? int(_buses[size_t(bus)].effects.size()) : 0; }
Ref<AudioEffect> AudioServer::GetBusEffect(int bus, int index) const {
    if (!CheckBus(bus)) return nullptr;
    auto& fx = _buses[size_t(bus)].effects;
    if (index < 0 || index >= int(fx.size())) {
        GD::PushError("[audio] bus " + std::to_string(bus) + " has no effect " + std::to_string(index));
        return nullptr;
    }
    return fx[size_t(index)];
}

float AudioServer::GetBusPeakVolumeLeftDb(int bus, int) const {
    return bus >= 0 && bus < BusCount() ? LinearToDb(_mixer->PeakLeft(bus)) : SilentDb;
}
float AudioServer::GetBusPeakVolumeRightDb(int bus, int) const {
    return bus >= 0 && bus < BusCount() ? LinearToDb(_mixer->PeakRight(bus)) : SilentDb;
}

int AudioServer::GetMixRate() const { return _mixer->MixRate(); }

// --- talking to the mixer ---------------------------------------------------------------------

void AudioServer::FlushBacklog() {
    size_t sent = 0;
    while (sent < _backlog.size() && _mixer->Send(_backlog[sent])) ++sent;
    _backlog.erase(_backlog.begin(), _backlog.begin() + long(sent));
}

void AudioServer::Send(const AudioMixCommand& command) {
    FlushBacklog();
    // A command may not overtake older ones still waiting: a Stop that reached the mixer before
    // its Start would find nothing to stop, and the sound would play on.
    if (!_backlog.empty() || !_mixer->Send(command)) _backlog.push_back(command);
}

void AudioServer::Publish() {
    uint64_t version = gVersion.load(std::memory_order_relaxed);
    if (version == _publishedVersion) return;
    _publishedVersion = version;
    AudioMixSnapshot* s = nullptr;
    if (!_snapshotPool.empty()) {
        s = _snapshotPool.back();
        _snapshotPool.pop_back();
    } else {
        s = new AudioMixSnapshot();
    }
    int n = BusCount();
    s->buses.resize(size_t(n));
    s->effects.clear();
    s->order.clear();
    std::vector<int> depth(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        auto& out = s->buses[size_t(i)];
        const Bus& bus = _buses[size_t(i)];
        out.gain = DbToLinear(bus.volumeDb);
        out.mute = bus.mute;
        out.firstEffect = int(s->effects.size());
        for (auto& fx : bus.effects) s->effects.push_back(fx->State());
        out.effectCount = int(s->effects.size()) - out.firstEffect;
        // Master outputs to the device (-1). A send that matches no bus, or the bus itself, goes
        // to Master.
        int target = i == 0 ? -1 : GetBusIndex(bus.send);
        if (i != 0 && (target < 0 || target == i)) target = 0;
        out.target = target;
    }
    // Depth along the send chain; a chain that never reaches Master loops, and is cut at Master.
    for (int i = 1; i < n; ++i) {
        // With three buses where 1 sends to 2 and 2 to 1, the walk from 1 gives up at d = 4 and
        // points 1 at Master; the walk from 2 then reaches Master through 1 and is left alone.
        int d = 0, at = i;
        while (at > 0 && d <= n) {
            at = s->buses[size_t(at)].target;
            ++d;
        }
        if (at != 0) {
            s->buses[size_t(i)].target = 0;
            d = 1;
        }
        depth[size_t(i)] = d;
    }
    // Recompute after cuts, then order deepest first so every bus is mixed before its target.
    for (int i = 1; i < n; ++i) {
        int d = 0;
        for (int at = i; at > 0 && d <= n; at = s->buses[size_t(at)].target) ++d;
        depth[size_t(i)] = d;
    }
    for (int i = 0; i < n; ++i) s->order.push_back(i);
    // In that example the final depths of buses 0, 1 and 2 are 0, 1 and 2, so the order is 2, 1,
    // 0. Master alone has depth 0 and comes last; equal depths keep index order.
    std::stable_sort(s->order.begin(), s->order.end(), [&](int a, int b) { return depth[size_t(a)] > depth[size_t(b)]; });

    s->voices.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        const Slot& slot = _slots[i];
        auto& v = s->voices[i];
        // Gen 0 tells the mixer that the slot is idle; StartVoice never gives it to a voice.
        v.gen = slot.active ? slot.gen : 0;
        v.gain = slot.gain;
        v.pitch = slot.pitch;
        int bus = slot.active ? GetBusIndex(slot.bus) : 0;
        v.bus = bus < 0 ? 0 : bus;
    }
    AudioMixCommand c;
    c.kind = AudioMixCommand::Kind::Snapshot;
    c.snapshot = s;
    Send(c);
}

void AudioServer::Drain() {
    std::vector<std::pair<ObjectId, uint32_t>> finished;
    AudioMixNotice n;
    while (_mixer->Receive(n)) {
        switch (n.kind) {
        case AudioMixNotice::Kind::Finished: {
            Slot& slot = _slots[size_t(n.slot)];
            // A Finished notice can cross a StopVoice on its way. The slot is then idle or in use
            // by a newer gen, and the notice is dropped.
            if (slot.active && slot.gen == n.gen) {
                slot.active = false;
                finished.emplace_back(slot.owner, n.gen);
            }
            break;
        }
        case AudioMixNotice::Kind::FreePlayback:
            // The decoder must let go first, as its thread may be inside this playback's Decode.
            if (_decoder && n.playback->IsStreaming()) _decoder->Remove(n.playback);
            delete n.playback;
            break;
        case AudioMixNotice::Kind::FreeSnapshot: _snapshotPool.push_back(n.snapshot); break;
        }
    }
    // Raised after the queue is read, so handlers may start sounds again.
    for (auto& [owner, gen] : finished)
        if (auto* player = dynamic_cast<AudioVoiceOwner*>(ObjectDB::Get(owner))) player->FinishedInternal(gen);
}

// Only for times when no device callback runs, because the mixer and its command queue allow one
// reader.
void AudioServer::MixNow(float* out, int frames) {
    FlushBacklog();
    _mixer->Mix(out, frames);
}

void AudioServer::Process(double delta) {
    Publish();
    FlushBacklog();
    if (_mode == DriverMode::Null && delta > 0) {
        _nullClock += delta;
        // Frames are counted from the total time, so fractions are not lost between calls. At
        // 44100 Hz two deltas of 0.016 s give targets 705 and 1411, so the second call mixes 706
        // frames. The small addend keeps a product just below a whole number from losing a frame.
        int64_t target = int64_t(std::floor(_nullClock * GetMixRate() + 1e-6));
        _scratch.resize(size_t(NullChunkFrames) * 2);
        while (_nullFrames < target) {
            int n = int(std::min<int64_t>(NullChunkFrames, target - _nullFrames));
            MixNow(_scratch.data(), n);
            _nullFrames += n;
        }
    }
    Drain();
}

std::vector<float> AudioServer::MixForTests(int frames) {
    std::vector<float> out(size_t(std::max(0, frames)) * 2);
    if (_mode != DriverMode::Null) {
        GD::PushError("[audio] MixForTests needs the null driver");
        return out;
    }
    Publish();
    // The null driver's clock and frame count stay as they are, so the next Process still mixes
    // its full delta.
    MixNow(out.data(), frames);
    Drain();
    return out;
}

// --- voices -----------------------------------------------------------------------------------

AudioServer::Voice AudioServer::StartVoice(ObjectId owner, const AudioStream& stream, double fromSeconds,
                                           const std::string& bus, float volumeDb, float pitch) {
    int slot = -1;
    for (size_t i = 0; i < _slots.size(); ++i)
        if (!_slots[i].active) {
            slot = int(i);
            break;
        }
    if (slot < 0) {
        GD::PushError("[audio] no free voice (" + std::to_string(AudioMixer::MaxVoices) + " playing)");
        return {};
    }
    auto playback = stream.InstantiatePlayback(fromSeconds);
    if (!playback) {
        GD::PushError("[audio] cannot play " + (stream.ResourcePath().empty() ? std::string("stream") : stream.ResourcePath()));
        return {};
    }
    // Skips 0, which stands for an idle slot.
    if (_nextGen == 0) ++_nextGen;
    Slot& s = _slots[size_t(slot)];
    s = Slot{true, owner, _nextGen++, bus, DbToLinear(volumeDb), pitch};
    // Ownership leaves with the raw pointer: the mixer uses the playback, and Drain deletes it
    // when FreePlayback comes back.
    AudioStreamPlayback* pb = playback.release();
    if (pb->IsStreaming()) {
        // The decoder serves only device playback; under the null driver the playback is switched
        // to synchronous instead.
        if (_mode == DriverMode::Null) {
            pb->SetSynchronous(true);
        } else {
            if (!_decoder) _decoder = std::make_unique<Decoder>();
            _decoder->Add(pb);
        }
    }
    int busIndex = GetBusIndex(bus);
    AudioMixCommand c;
    c.kind = AudioMixCommand::Kind::Start;
    c.slot = slot;
    c.params = AudioVoiceParams{s.gen, s.gain, s.pitch, busIndex < 0 ? 0 : busIndex};
    c.playback = pb;
    Send(c);
    MarkDirty();
    return {slot, s.gen};
}

void AudioServer::StopVoice(Voice voice) {
    if (!voice.Valid() || voice.slot >= int(_slots.size())) return;
    Slot& s = _slots[size_t(voice.slot)];
    if (!s.active || s.gen != voice.gen) return;
    // The slot is free at once, although the mixer still holds the playback. A new voice may take
    // it straight away, since its Start queues behind this Stop.
    s.active = false;
    AudioMixCommand c;
    c.kind = AudioMixCommand::Kind::Stop;
    c.slot = voice.slot;
    c.params.gen = voice.gen;
    Send(c);
    MarkDirty();
}

void AudioServer::SetVoiceParams(Voice voice, const std::string& bus, float volumeDb, float pitch) {
    if (!voice.Valid() || voice.slot >= int(_slots.size())) return;
    Slot& s = _slots[size_t(voice.slot)];
    if (!s.active || s.gen != voice.gen) return;
    s.bus = bus;
    s.gain = DbToLinear(volumeDb);
    s.pitch = pitch;
    MarkDirty();
}

bool AudioServer::VoicePosition(Voice voice, double& seconds) const {
    // Also false until the mixer has read the voice's Start.
    return voice.Valid() && _mixer->VoicePosition(voice.slot, voice.gen, seconds);
}

void AudioServer::StopAllVoices() {
    for (size_t i = 0; i < _slots.size(); ++i) {
        if (!_slots[i].active) continue;
        Voice voice{int(i), _slots[i].gen};
        ObjectId owner = _slots[i].owner;
        // A voice stopped this way raises no FinishedInternal, so its owner is told here that the
        // voice is lost.
        StopVoice(voice);
        if (auto* player = dynamic_cast<AudioVoiceOwner*>(ObjectDB::Get(owner))) player->VoiceLostInternal(voice.gen);
    }
}

// --- drivers ----------------------------------------------------------------------------------

namespace {
AudioServer::DeviceFactory& DeviceFactoryRef() {
    static auto* factory = new AudioServer::DeviceFactory(); // never destroyed: drivers register from static initialisers
    return *factory;
}
} // namespace

AudioServer::DeviceFactory AudioServer::RegisterDevice(DeviceFactory factory) {
    return std::exchange(DeviceFactoryRef(), std::move(factory));
}

void AudioServer::DeviceCallback(void* user, float* out, int frames) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->Mix(out, frames);
    // Voices add up without a limit, so the sum can pass 1. The bus peaks were taken before this
    // clamp and can read above 0 dB.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

bool AudioServer::StartDevice() {
    if (_mode == DriverMode::Device) return true;
    // Voices of the null driver do not carry over: their streaming playbacks are synchronous and
    // unknown to the decoder. They are stopped even when opening the device fails afterwards.
    StopAllVoices();
    Publish();
    MixNow(nullptr, 0); // the null driver's last commands, so every playback comes back
    Drain();
    auto device = DeviceFactoryRef() ? DeviceFactoryRef()() : nullptr;
    Result<void> opened = device ? device->Open(DefaultMixRate, DeviceBufferFrames, &AudioServer::DeviceCallback, _mixer.get())
                                 : Fail("no audio driver in this build");
    if (!opened) {
        GD::Print("[audio] no audio device (" + opened.ErrorText() + "); using the null driver");
        return false;
    }
    int rate = device->Rate();
    _mixer->SetMixRate(rate); // the device is still paused
    device->Start();
    _device = std::move(device);
    _mode = DriverMode::Device;
    GD::Print("[audio] device open at " + std::to_string(rate) + " Hz");
    return true;
}

void AudioServer::UseNullDriver(int mixRate) {
    StopAllVoices();
    Publish();
    if (_device) {
        _device->Close(); // the callback has run its last; commands left are read below
        _device.reset();
    }
    MixNow(nullptr, 0);
    Drain();
    // Only after Drain, which still needs the decoder to release each streaming playback before
    // deleting it.
    _decoder.reset();
    _mode = DriverMode::Null;
    _mixer->SetMixRate(std::max(1, mixRate));
    // Clock and frame count restart together with the rate. Keeping them while going from 44100 to
    // 48000 Hz after ten seconds would make the next Process mix 39000 extra frames.
    _nullClock = 0;
    _nullFrames = 0;
}

void AudioServer::ResetForTests() {
    UseNullDriver(DefaultMixRate);
    _buses.clear();
    _buses.push_back(Bus{"Master", "", 0, false, {}});
    MarkDirty();
    // UseNullDriver published the old bus list, so the mixer is handed the fresh one now, and the
    // second Drain brings the replaced snapshot back to the pool.
    Publish();
    MixNow(nullptr, 0);
    Drain();
}

} // namespace engine
