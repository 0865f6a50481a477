/*
 * Turns the playing voices into one stereo stream on the mixing thread. Each Mix call first takes
 * the main thread's queued commands, then works in blocks: live voices are resampled into the
 * buffer of their bus, and the buses run in the snapshot's order through effects and gain into
 * their target or the output. Ended voices are retired after the last block, and playbacks and
 * replaced snapshots travel back as notices. Voice positions and bus peaks are published through
 * atomics for the main thread to read.
 */
#include "engine/servers/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

AudioMixer::AudioMixer() : _voices(MaxVoices), _busBuffers(size_t(MaxBuses) * BlockFrames * 2) {}

void AudioMixer::Retire(const AudioMixNotice& notice) {
    FlushRetired();
    // A notice goes straight to the queue only when none is waiting, so notices keep their order:
    // a voice's Finished arrives before its FreePlayback.
    if (_retiredCount == 0 && _notices.Push(notice)) return;
    if (_retiredCount < int(_retired.size())) _retired[size_t(_retiredCount++)] = notice;
    // Past that the main thread has stopped listening; the object is leaked rather than freed here.
}

void AudioMixer::FlushRetired() {
    int sent = 0;
    while (sent < _retiredCount && _notices.Push(_retired[size_t(sent)])) ++sent;
    if (sent == 0) return;
    std::copy(_retired.begin() + sent, _retired.begin() + _retiredCount, _retired.begin());
    _retiredCount -= sent;
}

void AudioMixer::EndVoice(int slot, bool finished) {
    Voice& v = _voices[size_t(slot)];
    if (!v.playback) return;
    if (finished) Retire({AudioMixNotice::Kind::Finished, slot, v.params.gen, nullptr, nullptr});
    Retire({AudioMixNotice::Kind::FreePlayback, slot, v.params.gen, v.playback, nullptr});
    v.playback = nullptr;
    v.finishing = false;
    // Gen 0 belongs to no started voice, so VoicePosition fails for this slot until the next
    // start.
    _positionGen[size_t(slot)].store(0, std::memory_order_relaxed);
}

bool AudioMixer::NextSourceFrame(Voice& v, float* frame) {
    if (v.srcPos == v.srcLen) {
        if (v.srcEnded) return false;
        v.srcLen = v.playback->Read(v.src, SourceChunkFrames);
        v.srcPos = 0;
        // A chunk shorter than 64 frames marks the end, yet its frames are still handed out: after
        // a read of 10, ten calls succeed and the eleventh returns false without reading again.
        if (v.srcLen < SourceChunkFrames) v.srcEnded = true;
        if (v.srcLen == 0) return false;
    }
    frame[0] = v.src[2 * v.srcPos];
    frame[1] = v.src[2 * v.srcPos + 1];
    ++v.srcPos;
    return true;
}

void AudioMixer::StartVoice(int slot, AudioStreamPlayback* pb, const AudioVoiceParams& params) {
    EndVoice(slot, false);
    Voice& v = _voices[size_t(slot)];
    v.playback = pb;
    v.params = params;
    v.finishing = false;
    v.frac = 0;
    v.srcPos = v.srcLen = 0;
    v.srcEnded = false;
    // Two frames are primed so that the first output frame already has both neighbours. A
    // one-frame stream leaves cur at silence and fades to it.
    if (!NextSourceFrame(v, v.prev)) {
        v.finishing = true; // nothing to play: finishes at once
        v.prev[0] = v.prev[1] = 0;
    }
    v.curValid = !v.finishing && NextSourceFrame(v, v.cur);
    if (!v.curValid) v.cur[0] = v.cur[1] = 0;
    _position[size_t(slot)].store(pb->Position(), std::memory_order_relaxed);
    _positionGen[size_t(slot)].store(params.gen, std::memory_order_relaxed);
}

void AudioMixer::RunCommands() {
    FlushRetired();
    AudioMixCommand c;
    while (_commands.Pop(c)) {
        if (c.slot < 0 || c.slot >= MaxVoices) continue;
        switch (c.kind) {
        case AudioMixCommand::Kind::Start: StartVoice(c.slot, c.playback, c.params); break;
        case AudioMixCommand::Kind::Stop:
            if (_voices[size_t(c.slot)].playback && _voices[size_t(c.slot)].params.gen == c.params.gen) EndVoice(c.slot, false);
            break;
        case AudioMixCommand::Kind::Snapshot:
            if (_snap) Retire({AudioMixNotice::Kind::FreeSnapshot, 0, 0, nullptr, _snap});
            _snap = c.snapshot;
            // Only a voice of the same gen takes the new parameters; a slot the main thread counts
            // as idle carries gen 0 and changes nothing.
            for (size_t i = 0; i < _voices.size() && i < _snap->voices.size(); ++i)
                if (_voices[i].playback && _snap->voices[i].gen == _voices[i].params.gen) _voices[i].params = _snap->voices[i];
            break;
        }
    }
}

// Linear interpolation between neighbouring source frames; the step covers both the pitch and
// the difference between the stream's rate and the device's.
void AudioMixer::RenderVoice(Voice& v, float* dest, int frames) {
    // A 22050 Hz stream at pitch 1 on a 44100 Hz device gives a step of 0.5, so each source frame
    // lasts two output frames; pitch 2 makes the step 1.
    double step = double(std::clamp(v.params.pitch, 0.01f, 16.0f)) * v.playback->MixRate() / _rate;
    float g = v.params.gain;
    for (int i = 0; i < frames; ++i) {
        float t = float(v.frac);
        dest[2 * i] += g * (v.prev[0] + (v.cur[0] - v.prev[0]) * t);
        dest[2 * i + 1] += g * (v.prev[1] + (v.cur[1] - v.prev[1]) * t);
        v.frac += step;
        // A step above 1 uses up several source frames per output frame. Once prev was the last
        // real frame, the ramp down to zero has been played and the voice ends, adding nothing to
        // the rest of the block.
        while (v.frac >= 1.0) {
            v.frac -= 1.0;
            if (!v.curValid) {
                v.finishing = true;
                return;
            }
            v.prev[0] = v.cur[0];
            v.prev[1] = v.cur[1];
            v.curValid = NextSourceFrame(v, v.cur);
            if (!v.curValid) v.cur[0] = v.cur[1] = 0;
        }
    }
}

void AudioMixer::MixBlock(float* out, int frames, float (*peaks)[2]) {
    const AudioMixSnapshot* s = _snap;
    // Until the first snapshot arrives there is only bus 0, which takes every voice and is copied
    // to the output unchanged.
    int busCount = s ? std::min<int>(int(s->buses.size()), MaxBuses) : 1;
    size_t stride = size_t(BlockFrames) * 2;
    std::fill(_busBuffers.begin(), _busBuffers.begin() + stride * size_t(busCount), 0.0f);

    for (size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (!v.playback || v.finishing) continue;
        int bus = (v.params.bus >= 0 && v.params.bus < busCount) ? v.params.bus : 0;
        RenderVoice(v, &_busBuffers[stride * size_t(bus)], frames);
        _position[i].store(v.playback->Position(), std::memory_order_relaxed);
    }

    std::fill(out, out + 2 * frames, 0.0f);
    if (!s) {
        std::copy(_busBuffers.begin(), _busBuffers.begin() + 2 * frames, out);
        return;
    }
    for (int b : s->order) {
        if (b < 0 || b >= busCount) continue;
        const auto& bus = s->buses[size_t(b)];
        float* buf = &_busBuffers[stride * size_t(b)];
        for (int e = 0; e < bus.effectCount; ++e) {
            const AudioEffectState& fx = s->effects[size_t(bus.firstEffect + e)];
            if (fx.kind == AudioEffectState::Kind::Panner) {
                // What leaves one side is added to the other.
                float lvol = std::clamp(1.0f - fx.a, 0.0f, 1.0f);
                // Pan 0.5 gives lvol 0.5 and rvol 1: the left keeps half of its signal and the
                // right gains the other half.
                float rvol = std::clamp(1.0f + fx.a, 0.0f, 1.0f);
                for (int i = 0; i < frames; ++i) {
                    float l = buf[2 * i], r = buf[2 * i + 1];
                    buf[2 * i] = l * lvol + r * (1.0f - rvol);
                    buf[2 * i + 1] = r * rvol + l * (1.0f - lvol);
                }
            }
        }
        float g = bus.mute ? 0.0f : bus.gain;
        // The target has not been processed yet, because the order puts each bus before the one it
        // sends to.
        float* dest = bus.target >= 0 && bus.target < busCount ? &_busBuffers[stride * size_t(bus.target)] : out;
        // Peaks are taken after gain and mute, and keep the maximum over all blocks of one Mix
        // call.
        float pl = peaks[b][0], pr = peaks[b][1];
        for (int i = 0; i < frames; ++i) {
            float l = buf[2 * i] * g, r = buf[2 * i + 1] * g;
            pl = std::max(pl, std::fabs(l));
            pr = std::max(pr, std::fabs(r));
            dest[2 * i] += l;
            dest[2 * i + 1] += r;
        }
        peaks[b][0] = pl;
        peaks[b][1] = pr;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    RunCommands();
    float peaks[MaxBuses][2];
    std::memset(peaks, 0, sizeof(peaks));
    for (int done = 0; done < frames;) {
        int n = std::min(BlockFrames, frames - done);
        MixBlock(out + 2 * done, n, peaks);
        done += n;
    }
    // MixBlock skips finishing voices, so they stay silent through the remaining blocks and are
    // reported once here.
    for (size_t i = 0; i < _voices.size(); ++i)
        if (_voices[i].playback && _voices[i].finishing) EndVoice(int(i), true);
    for (int b = 0; b < MaxBuses; ++b) {
        _peaks[size_t(b)][0].store(peaks[b][0], std::memory_order_relaxed);
        _peaks[size_t(b)][1].store(peaks[b][1], std::memory_order_relaxed);
    }
}

bool AudioMixer::VoicePosition(int slot, uint32_t gen, double& seconds) const {
    if (slot < 0 || slot >= MaxVoices || _positionGen[size_t(slot)].load(std::memory_order_relaxed) != gen) return false;
    seconds = _position[size_t(slot)].load(std::memory_order_relaxed);
    return true;
}

} // namespace engine
