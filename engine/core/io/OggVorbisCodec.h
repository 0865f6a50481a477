#pragma once
// Ogg Vorbis decoding through libvorbisfile from a file kept in memory: no audio server, no display.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class OggVorbisDecoder {
public:
    struct Info {
        int Rate = 0;
        int Channels = 0;
        int64_t Frames = 0;
        double Length = 0; // seconds
    };
    // Read answers these besides a frame count.
    static constexpr long Hole = -1;   // a gap in the data; read on
    static constexpr long Failed = -2; // the data cannot be decoded further

    // Checks the headers and that the file is complete (its last page ends the stream); fails with the
    // reason otherwise.
    static Result<Info> Probe(const std::shared_ptr<const std::vector<uint8_t>>& bytes);

    explicit OggVorbisDecoder(std::shared_ptr<const std::vector<uint8_t>> bytes);
    ~OggVorbisDecoder();
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    bool Open();
    bool Seek(int64_t frame);
    // Up to `maxFrames` frames: the count, with one array per channel in `pcm` (valid until the next
    // call) and their number in `channels`; 0 at the end of the stream; Hole or Failed.
    long Read(float**& pcm, int maxFrames, int& channels);

private:
    struct File;
    std::unique_ptr<File> _file;
};

} // namespace engine
