#include "engine/servers/audio/AudioStreamWav.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Plays the samples at the stream's own rate; the mixer resamples. Format and loop settings are
// copied at start so the stream may change while this plays.
class WavPlayback : public AudioStreamPlayback {
public:
    WavPlayback(std::shared_ptr<const std::vector<uint8_t>> data, bool eightBits, bool stereo, int rate,
                AudioStreamWav::LoopModeEnum mode, int64_t loopBegin, int64_t loopEnd, int64_t from)
        : _data(std::move(data)), _eightBits(eightBits), _stereo(stereo), _rate(rate), _mode(mode) {
        _frames = int64_t(_data->size()) / ((eightBits ? 1 : 2) * (stereo ? 2 : 1));
        if (_frames == 0) _mode = AudioStreamWav::LoopModeEnum::Disabled;
        _loopEnd = (loopEnd <= 0 || loopEnd > _frames) ? _frames : loopEnd;
        _loopBegin = std::clamp<int64_t>(loopBegin, 0, std::max<int64_t>(0, _loopEnd - 1));
        _pos = std::clamp<int64_t>(from, 0, _frames);
    }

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
                        _pos = std::max(_loopBegin, _loopEnd - 2);
                    }
                }
                if (_pos >= _frames) break;
            } else if (_pos < _loopBegin) {
                if (_mode == M::PingPong) {
                    _dir = 1;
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

void AudioStreamWav::SetData(std::vector<uint8_t> data) { _data = std::make_shared<const std::vector<uint8_t>>(std::move(data)); }
void AudioStreamWav::SetFormat(Format format) { _format = format; }
void AudioStreamWav::SetStereo(bool stereo) { _stereo = stereo; }
void AudioStreamWav::SetMixRate(int hz) { _mixRate = std::max(1, hz); }

int64_t AudioStreamWav::FrameCount() const {
    size_t bytesPerFrame = (_format == Format::Format16Bits ? 2 : 1) * (_stereo ? 2 : 1);
    return int64_t(_data->size() / bytesPerFrame);
}

double AudioStreamWav::GetLength() const { return double(FrameCount()) / _mixRate; }

std::unique_ptr<AudioStreamPlayback> AudioStreamWav::InstantiatePlayback(double fromSeconds) const {
    int64_t from = fromSeconds > 0 ? int64_t(fromSeconds * _mixRate) : 0;
    return std::make_unique<WavPlayback>(_data, _format == Format::Format8Bits, _stereo, _mixRate, _loopMode, _loopBegin,
                                         _loopEnd, from);
}

Ref<AudioStreamWav> AudioStreamWav::LoadFromBuffer(const uint8_t* b, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) -> Ref<AudioStreamWav> {
        if (error) *error = why;
        return nullptr;
    };
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    bool haveFmt = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* id = b + pos;
        uint64_t len = U32(b + pos + 4);
        size_t body = pos + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (len < 16 || body + len > size) return fail("truncated WAV: format chunk cut short");
            uint16_t tag = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            uint16_t align = U16(b + body + 12);
            bits = U16(b + body + 14);
            if (tag == 0xFFFE && len >= 26) tag = U16(b + body + 24); // extensible: the sub-format's tag
            if (tag != 1) return fail("unsupported WAV encoding " + std::to_string(tag) + " (only PCM)");
            if (channels < 1 || channels > 2) return fail("unsupported WAV channel count " + std::to_string(channels));
            if (bits != 8 && bits != 16) return fail("unsupported WAV sample size " + std::to_string(bits) + " bits");
            if (rate < 1 || rate > 384000) return fail("invalid WAV sample rate " + std::to_string(rate));
            if (align != channels * bits / 8) return fail("invalid WAV block alignment");
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFmt) return fail("corrupt WAV: data before format");
            if (body + len > size)
                return fail("truncated WAV: data chunk needs " + std::to_string(len) + " bytes, " +
                            std::to_string(size - body) + " present");
            size_t frameBytes = size_t(channels * bits / 8);
            size_t usable = size_t(len) / frameBytes * frameBytes;
            std::vector<uint8_t> data(usable);
            if (bits == 8) {
                for (size_t i = 0; i < usable; ++i) data[i] = uint8_t(int(b[body + i]) - 128); // unsigned to signed
            } else if (usable > 0) {
                std::memcpy(data.data(), b + body, usable);
            }
            auto wav = MakeRef<AudioStreamWav>();
            wav->SetFormat(bits == 8 ? Format::Format8Bits : Format::Format16Bits);
            wav->SetStereo(channels == 2);
            wav->SetMixRate(int(rate));
            wav->SetData(std::move(data));
            return wav;
        }
        pos = body + len + (len & 1);
        if (body + len > size) break;
    }
    return fail(haveFmt ? "truncated WAV: no data chunk" : "corrupt WAV: no format chunk");
}

Ref<AudioStreamWav> AudioStreamWav::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto wav = LoadFromBuffer(bytes.data(), bytes.size(), &why);
    if (!wav && error) *error = path + ": " + why;
    if (wav) wav->SetResourcePath(path);
    return wav;
}

} // namespace engine
