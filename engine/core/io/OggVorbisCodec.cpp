/*
 * Decodes Ogg Vorbis from a shared in-memory buffer by handing libvorbisfile a set of read, seek
 * and tell callbacks over it. Probe opens a temporary decoder to validate the bytes and measure
 * the sound. A lasting decoder must have Open succeed before Seek or Read do anything but fail,
 * and each Read continues where the last Read or Seek left off.
 */
#include "engine/core/io/OggVorbisCodec.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// The shared pointer keeps the bytes alive while libvorbisfile reads them. `pos` stays within 0
// and the size, which keeps the subtraction in MemRead from wrapping.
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
// A target outside the data returns -1 and leaves the position alone; the exact end is allowed,
// and reads there give 0.
int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(f->pos) : int64_t(f->bytes->size());
    int64_t to = base + offset;
    if (to < 0 || to > int64_t(f->bytes->size())) return -1;
    f->pos = size_t(to);
    return 0;
}
long MemTell(void* source) { return long(static_cast<MemoryFile*>(source)->pos); }
// The null close callback leaves the source with its owner, so ov_clear frees only libvorbisfile's
// own state.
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
    // A page header takes 27 bytes before its segment table, so anything shorter holds no page.
    if (b.size() < 27) return false;
    size_t lowest = b.size() > 140000 ? b.size() - 140000 : 0; // two maximal pages
    for (size_t p = b.size() - 27 + 1; p-- > lowest;) {
        if (std::memcmp(&b[p], "OggS", 4) != 0) continue;
        size_t segs = b[p + 26];
        if (p + 27 + segs > b.size()) continue;
        size_t body = 0;
        for (size_t i = 0; i < segs; ++i) body += b[p + 27 + i];
        // "OggS" can also occur inside packet data, so a match counts only if header, table and
        // body reach exactly the end of the file.
        if (p + 27 + segs + body != b.size()) continue;
        return (b[p + 5] & 0x04) != 0;
    }
    return false;
}

} // namespace

// Lives on the heap at a fixed address, because the opened `vf` keeps a pointer to `memory`.
struct OggVorbisDecoder::File {
    MemoryFile memory;
    OggVorbis_File vf{};
    bool open = false;
};

Result<OggVorbisDecoder::Info> OggVorbisDecoder::Probe(const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
    const std::vector<uint8_t>& b = *bytes;
    if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) return Fail("not an Ogg file");
    if (!EndsWithEndOfStream(b)) return Fail("truncated Ogg Vorbis file: the stream does not end");
    MemoryFile file{bytes, 0};
    OggVorbis_File vf;
    int rc = ov_open_callbacks(&file, &vf, nullptr, 0, kMemCallbacks);
    if (rc != 0) return Fail(OvError(rc));
    vorbis_info* vi = ov_info(&vf, -1);
    int rate = vi ? int(vi->rate) : 0;
    int channels = vi ? vi->channels : 0;
    int64_t frames = ov_pcm_total(&vf, -1);
    double length = ov_time_total(&vf, -1);
    // The values are copied out first, since ov_clear frees what `vi` points to.
    ov_clear(&vf);
    if (rate < 1 || rate > 384000 || channels < 1) return Fail("corrupt Ogg Vorbis header");
    if (frames < 0) return Fail("corrupt Ogg Vorbis file: unknown length");
    return Info{rate, channels, frames, length > 0 ? length : 0};
}

OggVorbisDecoder::OggVorbisDecoder(std::shared_ptr<const std::vector<uint8_t>> bytes) : _file(std::make_unique<File>()) {
    _file->memory.bytes = std::move(bytes);
}

OggVorbisDecoder::~OggVorbisDecoder() {
    if (_file->open) ov_clear(&_file->vf);
}

bool OggVorbisDecoder::Open() {
    if (_file->open) return true;
    if (ov_open_callbacks(&_file->memory, &_file->vf, nullptr, 0, kMemCallbacks) != 0) return false;
    _file->open = true;
    return true;
}

bool OggVorbisDecoder::Seek(int64_t frame) { return _file->open && ov_pcm_seek(&_file->vf, frame) == 0; }

long OggVorbisDecoder::Read(float**& pcm, int maxFrames, int& channels) {
    if (!_file->open) return Failed;
    int link = 0;
    long n = ov_read_float(&_file->vf, &pcm, maxFrames, &link);
    if (n == OV_HOLE) return Hole;
    if (n < 0) return Failed;
    // Chained streams can change channel count between links, so it is looked up for the link just
    // decoded.
    vorbis_info* vi = ov_info(&_file->vf, link);
    channels = vi ? vi->channels : 0;
    return n;
}

} // namespace engine
