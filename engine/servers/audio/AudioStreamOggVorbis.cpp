#include "engine/servers/audio/AudioStreamOggVorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

struct MemoryFile {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    size_t pos = 0;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    size_t want = size * count;
    size_t left = f->bytes->size() - f->pos;
    size_t n = std::min(want, left);
    if (n) std::memcpy(ptr, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}
int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(f->pos) : int64_t(f->bytes->size());
    int64_t to = base + offset;
    if (to < 0 || to > int64_t(f->bytes->size())) return -1;
    f->pos = size_t(to);
    return 0;
}
long MemTell(void* source) { return long(static_cast<MemoryFile*>(source)->pos); }
const ov_callbacks kMemCallbacks = {MemRead, MemSeek, nullptr, MemTell};

std::string OvError(int code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EBADHEADER: return "corrupt Ogg Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EREAD: return "cannot read the Ogg Vorbis data";
    default: return "corrupt Ogg Vorbis file (error " + std::to_string(code) + ")";
    }
}

// Whether the last complete Ogg page of the bytes ends its stream; a file cut short loses it.
bool EndsWithEndOfStream(const std::vector<uint8_t>& b) {
    if (b.size() < 27) return false;
    size_t lowest = b.size() > 140000 ? b.size() - 140000 : 0; // two maximal pages
    for (size_t p = b.size() - 27 + 1; p-- > lowest;) {
        if (std::memcmp(&b[p], "OggS", 4) != 0) continue;
        size_t segs = b[p + 26];
        if (p + 27 + segs > b.size()) continue;
        size_t body = 0;
        for (size_t i = 0; i < segs; ++i) body += b[p + 27 + i];
        if (p + 27 + segs + body != b.size()) continue;
        return (b[p + 5] & 0x04) != 0;
    }
    return false;
}

constexpr int RingFrames = 16384;       // about 0.37 s at 44.1 kHz
constexpr int DecodeChunkFrames = 1024; // one decode call at most

// Decodes into a ring buffer. The decoder side (Decode) runs on a worker or, when synchronous,
// inside Read; the reader side (Read) on the mixer. Positions only grow; each side writes its own.
class OggPlayback : public AudioStreamPlayback {
public:
    OggPlayback(std::shared_ptr<const std::vector<uint8_t>> bytes, bool loop, int rate, int64_t totalFrames)
        : _loop(loop), _rate(rate), _total(totalFrames), _ring(size_t(RingFrames) * 2) {
        _file.bytes = std::move(bytes);
    }
    ~OggPlayback() override {
        if (_open) ov_clear(&_vf);
    }
    bool Open(double from) {
        if (ov_open_callbacks(&_file, &_vf, nullptr, 0, kMemCallbacks) != 0) return false;
        _open = true;
        if (from > 0) {
            int64_t frame = std::min<int64_t>(int64_t(from * _rate), _total);
            if (ov_pcm_seek(&_vf, frame) != 0) return false;
            _startFrame = frame;
        }
        return true;
    }

    bool IsStreaming() const override { return true; }
    void SetSynchronous(bool synchronous) override { _sync = synchronous; }

    void Decode() override {
        if (_eof.load(std::memory_order_relaxed)) return;
        bool progressSinceRewind = true;
        for (;;) {
            size_t w = _write.load(std::memory_order_relaxed);
            size_t free = RingFrames - (w - _read.load(std::memory_order_acquire));
            if (free == 0) return;
            float** pcm = nullptr;
            int link = 0;
            long n = ov_read_float(&_vf, &pcm, int(std::min<size_t>(free, DecodeChunkFrames)), &link);
            if (n == OV_HOLE) continue;
            if (n < 0) { _eof.store(true, std::memory_order_release); return; }
            if (n == 0) {
                // A stream that gives nothing even from its start would spin; end it instead.
                if (!_loop || !progressSinceRewind || ov_pcm_seek(&_vf, 0) != 0) {
                    _eof.store(true, std::memory_order_release);
                    return;
                }
                progressSinceRewind = false;
                continue;
            }
            progressSinceRewind = true;
            vorbis_info* info = ov_info(&_vf, link);
            bool stereo = info && info->channels >= 2;
            for (long i = 0; i < n; ++i) {
                size_t at = ((w + size_t(i)) % RingFrames) * 2;
                _ring[at] = pcm[0][i];
                _ring[at + 1] = stereo ? pcm[1][i] : pcm[0][i];
            }
            _write.store(w + size_t(n), std::memory_order_release);
        }
    }

    int Read(float* out, int frames) override {
        int n = 0;
        while (n < frames) {
            size_t r = _read.load(std::memory_order_relaxed);
            size_t avail = _write.load(std::memory_order_acquire) - r;
            if (avail == 0) {
                if (_eof.load(std::memory_order_acquire) && _write.load(std::memory_order_acquire) == r) return n;
                if (_sync) {
                    Decode();
                    continue;
                }
                // Underrun: the decoder fell behind; play silence rather than end.
                std::fill(out + 2 * n, out + 2 * frames, 0.0f);
                return frames;
            }
            size_t take = std::min<size_t>(avail, size_t(frames - n));
            for (size_t i = 0; i < take; ++i) {
                size_t at = ((r + i) % RingFrames) * 2;
                out[2 * (n + i)] = _ring[at];
                out[2 * (n + i) + 1] = _ring[at + 1];
            }
            _read.store(r + take, std::memory_order_release);
            n += int(take);
        }
        return n;
    }

    int MixRate() const override { return _rate; }
    double Position() const override {
        int64_t f = _startFrame + int64_t(_read.load(std::memory_order_relaxed));
        if (_loop && _total > 0) f %= _total;
        return double(f) / _rate;
    }

private:
    MemoryFile _file;
    OggVorbis_File _vf{};
    bool _open = false;
    bool _loop;
    bool _sync = false;
    int _rate;
    int64_t _total;
    int64_t _startFrame = 0;
    std::vector<float> _ring;
    std::atomic<size_t> _write{0};
    std::atomic<size_t> _read{0};
    std::atomic<bool> _eof{false};
};

} // namespace

std::unique_ptr<AudioStreamPlayback> AudioStreamOggVorbis::InstantiatePlayback(double fromSeconds) const {
    if (!_bytes) return nullptr;
    auto pb = std::make_unique<OggPlayback>(_bytes, _loop, _rate, _frames);
    if (!pb->Open(fromSeconds)) return nullptr;
    return pb;
}

Ref<AudioStreamOggVorbis> AudioStreamOggVorbis::LoadFromBuffer(std::vector<uint8_t> bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> Ref<AudioStreamOggVorbis> {
        if (error) *error = why;
        return nullptr;
    };
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return fail("not an Ogg file");
    if (!EndsWithEndOfStream(bytes)) return fail("truncated Ogg Vorbis file: the stream does not end");
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    MemoryFile file{shared, 0};
    OggVorbis_File vf;
    int rc = ov_open_callbacks(&file, &vf, nullptr, 0, kMemCallbacks);
    if (rc != 0) return fail(OvError(rc));
    vorbis_info* info = ov_info(&vf, -1);
    int rate = info ? int(info->rate) : 0;
    int channels = info ? info->channels : 0;
    int64_t frames = ov_pcm_total(&vf, -1);
    double length = ov_time_total(&vf, -1);
    ov_clear(&vf);
    if (rate < 1 || rate > 384000 || channels < 1) return fail("corrupt Ogg Vorbis header");
    if (frames < 0) return fail("corrupt Ogg Vorbis file: unknown length");
    auto ogg = MakeRef<AudioStreamOggVorbis>();
    ogg->_bytes = shared;
    ogg->_rate = rate;
    ogg->_channels = channels;
    ogg->_frames = frames;
    ogg->_length = length > 0 ? length : 0;
    return ogg;
}

Ref<AudioStreamOggVorbis> AudioStreamOggVorbis::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto ogg = LoadFromBuffer(std::move(bytes), &why);
    if (!ogg && error) *error = path + ": " + why;
    if (ogg) ogg->SetResourcePath(path);
    return ogg;
}

} // namespace engine
