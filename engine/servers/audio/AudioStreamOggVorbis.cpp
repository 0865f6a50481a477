/*
 * Plays compressed Vorbis data through a ring of stereo float frames. LoadFromBuffer probes the
 * bytes and keeps them behind a shared pointer, and InstantiatePlayback gives each playback its
 * own decoder over those same bytes. Decode fills the ring until it is full or the stream ends,
 * while Read drains it. The two sides share the ring without a lock, through _write, _read and
 * _eof, so at most one thread may decode and one may read at a time.
 */
#include "engine/servers/audio/AudioStreamOggVorbis.h"

#include <algorithm>
#include <atomic>

#include "engine/core/io/OggVorbisCodec.h"

namespace engine {

namespace {

constexpr int RingFrames = 16384;       // about 0.37 s at 44.1 kHz
constexpr int DecodeChunkFrames = 1024; // one decode call at most

// Decodes into a ring buffer. The decoder side (Decode) runs on a worker or, when synchronous,
// inside Read; the reader side (Read) on the mixer. Positions only grow; each side writes its own.
class OggPlayback : public AudioStreamPlayback {
public:
    OggPlayback(std::shared_ptr<const std::vector<uint8_t>> bytes, bool loop, int rate, int64_t totalFrames)
        : _decoder(std::move(bytes)), _loop(loop), _rate(rate), _total(totalFrames), _ring(size_t(RingFrames) * 2) {}
    bool Open(double from) {
        if (!_decoder.Open()) return false;
        // The start is clamped to the stream's length, and _startFrame remembers it because _read
        // counts from zero wherever playback began.
        if (from > 0) {
            int64_t frame = std::min<int64_t>(int64_t(from * _rate), _total);
            if (!_decoder.Seek(frame)) return false;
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
            // Unread frames are _write minus _read. With w = 20000 and r = 10000, 6384 slots are
            // free and the next frame goes to slot 20000 % 16384 = 3616. The acquire load ensures
            // Read has finished copying a slot before it is overwritten.
            size_t free = RingFrames - (w - _read.load(std::memory_order_acquire));
            if (free == 0) return;
            float** pcm = nullptr;
            int channels = 0;
            long n = _decoder.Read(pcm, int(std::min<size_t>(free, DecodeChunkFrames)), channels);
            // A hole is a gap in the data, not the end, so decoding goes on with what follows.
            if (n == OggVorbisDecoder::Hole) continue;
            if (n < 0) { _eof.store(true, std::memory_order_release); return; }
            // At the end a looping stream rewinds to frame 0, not to _startFrame, so a later start
            // point affects only the first pass.
            if (n == 0) {
                // A stream that gives nothing even from its start would spin; end it instead.
                if (!_loop || !progressSinceRewind || !_decoder.Seek(0)) {
                    _eof.store(true, std::memory_order_release);
                    return;
                }
                progressSinceRewind = false;
                continue;
            }
            progressSinceRewind = true;
            bool stereo = channels >= 2;
            for (long i = 0; i < n; ++i) {
                size_t at = ((w + size_t(i)) % RingFrames) * 2;
                _ring[at] = pcm[0][i];
                // Mono is copied to both sides, and channels past the second are dropped.
                _ring[at + 1] = stereo ? pcm[1][i] : pcm[0][i];
            }
            // Stored after the samples with release order, so a reader that sees the new count
            // also sees the frames behind it.
            _write.store(w + size_t(n), std::memory_order_release);
        }
    }

    int Read(float* out, int frames) override {
        int n = 0;
        while (n < frames) {
            size_t r = _read.load(std::memory_order_relaxed);
            size_t avail = _write.load(std::memory_order_acquire) - r;
            if (avail == 0) {
                // _write is loaded again after _eof because Decode may have added its last frames
                // between the first load and the end flag. Returning on the older count would cut
                // them off.
                if (_eof.load(std::memory_order_acquire) && _write.load(std::memory_order_acquire) == r) return n;
                if (_sync) {
                    // Decode returns only with the ring full or _eof set, so the next pass finds
                    // frames or ends.
                    Decode();
                    continue;
                }
                // Underrun: the decoder fell behind; play silence rather than end.
                std::fill(out + 2 * n, out + 2 * frames, 0.0f);
                // Reporting the full count keeps the voice going, since a short count means the
                // end. _read does not move, so Position stands still during the silence.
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
        // Wraps the running count back into the stream: with 1000 frames, a start at 900 and 250
        // read, 1150 becomes frame 150.
        if (_loop && _total > 0) f %= _total;
        return double(f) / _rate;
    }

private:
    OggVorbisDecoder _decoder;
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

Result<Ref<AudioStreamOggVorbis>> AudioStreamOggVorbis::LoadFromBuffer(std::vector<uint8_t> bytes) {
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    auto info = OggVorbisDecoder::Probe(shared);
    if (!info) return info.Fault();
    auto ogg = MakeRef<AudioStreamOggVorbis>();
    ogg->_bytes = shared;
    ogg->_rate = info->Rate;
    ogg->_channels = info->Channels;
    ogg->_frames = info->Frames;
    ogg->_length = info->Length;
    return ogg;
}

} // namespace engine
