/*
 * Plays uncompressed samples straight from memory, with optional looping. The stream holds the
 * bytes behind a shared pointer, along with the format, rate and loop settings.
 * InstantiatePlayback passes these to a WavPlayback, which clamps them once so that Read can walk
 * a single position forwards or backwards. LoadFromBuffer fills a new stream from decoded file
 * data through the same setters that other callers use.
 */
#include "engine/servers/audio/AudioStreamWav.h"

#include <algorithm>

#include "engine/core/io/WavCodec.h"

namespace engine {

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Plays the samples at the stream's own rate; the mixer resamples. Format and loop settings are
// copied at start so the stream may change while this plays.
class WavPlayback : public AudioStreamPlayback {
public:
    WavPlayback(std::shared_ptr<const std::vector<uint8_t>> data, bool eightBits, bool stereo, int rate,
                AudioStreamWav::LoopModeEnum mode, int64_t loopBegin, int64_t loopEnd, int64_t from)
        : _data(std::move(data)), _eightBits(eightBits), _stereo(stereo), _rate(rate), _mode(mode) {
        // Whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames and the
        // odd bytes are ignored.
        _frames = int64_t(_data->size()) / ((eightBits ? 1 : 2) * (stereo ? 2 : 1));
        // With no frames there is nothing to loop, and Disabled makes Read end at once instead of
        // turning round inside empty data.
        if (_frames == 0) _mode = AudioStreamWav::LoopModeEnum::Disabled;
        // An end of zero, below zero or past the data means the whole sound. The begin is then
        // held below the end, so with any data the loop has at least one frame, which Read relies
        // on when it jumps.
        _loopEnd = (loopEnd <= 0 || loopEnd > _frames) ? _frames : loopEnd;
        _loopBegin = std::clamp<int64_t>(loopBegin, 0, std::max<int64_t>(0, _loopEnd - 1));
        _pos = std::clamp<int64_t>(from, 0, _frames);
    }

    // Fills until the request is met, and comes up short only when forward play runs off the data.
    // Every loop mode first plays forward to the loop's end. For a loop over frames 0 to 3,
    // Forward gives 0 1 2 3 0 1, PingPong gives 0 1 2 3 2 1 0 1, and the backward mode gives 0 1 2
    // 3 2 1 0 3 2.
    int Read(float* out, int frames) override {
        using M = AudioStreamWav::LoopModeEnum;
        int n = 0;
        while (n < frames) {
            if (_dir > 0) {
                if (_mode != M::Disabled && _pos >= _loopEnd) {
                    if (_mode == M::Forward) {
                        _pos = _loopBegin;
                    } else { // turn without playing the end frame twice
                        _dir = -1;
                        // The max keeps a one-frame loop on its only frame, where the end minus 2
                        // would fall before the begin.
                        _pos = std::max(_loopBegin, _loopEnd - 2);
                    }
                }
                if (_pos >= _frames) break;
            } else if (_pos < _loopBegin) {
                if (_mode == M::PingPong) {
                    _dir = 1;
                    // Turns without repeating the begin frame; the min again covers a one-frame
                    // loop.
                    _pos = std::min(_loopEnd - 1, _loopBegin + 1);
                } else {
                    _pos = _loopEnd - 1; // backward: wrap to the loop's end
                }
            }
            size_t i = size_t(_pos) * (_stereo ? 2 : 1);
            out[2 * n] = Sample(i);
            out[2 * n + 1] = _stereo ? Sample(i + 1) : out[2 * n];
            _pos += _dir;
            ++n;
        }
        return n;
    }
    int MixRate() const override { return _rate; }
    double Position() const override { return double(_pos) / _rate; }

private:
    // The index counts single samples, not frames. Both widths are signed and scale to -1 up to
    // just under 1, so the 16-bit bytes 00 80, low byte first, give -32768 and thus -1.
    float Sample(size_t i) const {
        const uint8_t* d = _data->data();
        if (_eightBits) return float(int8_t(d[i])) * (1.0f / 128.0f);
        return float(int16_t(U16(d + 2 * i))) * (1.0f / 32768.0f);
    }

    std::shared_ptr<const std::vector<uint8_t>> _data;
    bool _eightBits;
    bool _stereo;
    int _rate;
    AudioStreamWav::LoopModeEnum _mode;
    int64_t _frames = 0, _loopBegin = 0, _loopEnd = 0, _pos = 0;
    int _dir = 1;
};

} // namespace

// Installs a new buffer instead of editing the old one, so running playbacks keep the data they
// started with.
void AudioStreamWav::SetData(std::vector<uint8_t> data) { _data = std::make_shared<const std::vector<uint8_t>>(std::move(data)); }
void AudioStreamWav::SetFormat(Format format) { _format = format; }
void AudioStreamWav::SetStereo(bool stereo) { _stereo = stereo; }
// At least 1, because GetLength and Position divide by the rate.
void AudioStreamWav::SetMixRate(int hz) { _mixRate = std::max(1, hz); }

int64_t AudioStreamWav::FrameCount() const {
    size_t bytesPerFrame = (_format == Format::Format16Bits ? 2 : 1) * (_stereo ? 2 : 1);
    return int64_t(_data->size() / bytesPerFrame);
}

double AudioStreamWav::GetLength() const { return double(FrameCount()) / _mixRate; }

std::unique_ptr<AudioStreamPlayback> AudioStreamWav::InstantiatePlayback(double fromSeconds) const {
    // Negative starts become 0 here, and WavPlayback clamps starts past the end.
    int64_t from = fromSeconds > 0 ? int64_t(fromSeconds * _mixRate) : 0;
    return std::make_unique<WavPlayback>(_data, _format == Format::Format8Bits, _stereo, _mixRate, _loopMode, _loopBegin,
                                         _loopEnd, from);
}

Result<Ref<AudioStreamWav>> AudioStreamWav::LoadFromBuffer(const uint8_t* bytes, size_t size) {
    auto sound = WavCodec::Decode(bytes, size);
    if (!sound) return sound.Fault();
    auto wav = MakeRef<AudioStreamWav>();
    wav->SetFormat(sound->Bits == 8 ? Format::Format8Bits : Format::Format16Bits);
    wav->SetStereo(sound->Channels == 2);
    wav->SetMixRate(sound->Rate);
    wav->SetData(std::move(sound->Samples));
    return wav;
}

} // namespace engine
