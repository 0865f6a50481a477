/*
 * Produces test sounds as byte vectors, writes them to disk and measures the mixer's output. The
 * WAV path builds up from the little-endian Put helpers through WavBytes to Wav16, which takes the
 * samples that Sine16 computes. OggBytes is separate: it generates its own sine and runs it
 * through the encoder and the Ogg paging in one call. The functions are inline and keep no state
 * between calls.
 */
#pragma once
// Sound files made by the tests themselves: RIFF WAVE bytes and Ogg Vorbis encoded with libvorbisenc.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// Low byte first, as RIFF requires: 44100 is 0xAC44 and becomes 44 AC. Bits above the sixteenth
// are dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
// Reads exactly four characters, so the tag must have at least that many.
inline void PutTag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// A WAV file with the given raw sample bytes.
inline std::vector<uint8_t> WavBytes(const std::vector<uint8_t>& samples, int channels, int rate, int bits, int formatTag = 1) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, uint32_t(36 + samples.size() + (samples.size() & 1)));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, uint32_t(formatTag));
    Put16(b, uint32_t(channels));
    Put32(b, uint32_t(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    Put32(b, uint32_t(rate * channels * bits / 8));
    Put16(b, uint32_t(channels * bits / 8));
    Put16(b, uint32_t(bits));
    PutTag(b, "LIST"); // an unrelated chunk the reader must skip
    // An odd chunk size leaves out the pad byte that follows it. A reader that moves on by 3
    // instead of 4 lands on the zero and misses the data tag.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    PutTag(b, "data");
    Put32(b, uint32_t(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    // The data chunk gets the same padding to an even length, while its size field above keeps the
    // real count.
    if (samples.size() & 1) b.push_back(0);
    return b;
}

// 16-bit samples (interleaved when stereo) as a WAV file.
inline std::vector<uint8_t> Wav16(const std::vector<int16_t>& samples, int channels, int rate) {
    std::vector<uint8_t> raw;
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    for (int16_t s : samples) Put16(raw, uint16_t(s));
    return WavBytes(raw, channels, rate, 16);
}

inline std::vector<int16_t> Sine16(int frames, int rate, double hz, double amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    // The amplitude must stay within 1 to fit 16 bits. With 0.5 the peak is about 16384.
    for (int i = 0; i < frames; ++i) s[size_t(i)] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * i / rate)));
    return s;
}

// Encodes planar float samples as Ogg Vorbis (quality 0.4).
inline std::vector<uint8_t> OggBytes(int frames, int rate, int channels, double hz, double amplitude) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    std::vector<uint8_t> out;
    // The page points into buffers owned by the stream state, so both parts are copied before the
    // next call on it.
    auto writePage = [&](ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet h, hc, hcode;
    // A decoder needs these three packets first and in this order. Flushing them below closes
    // their pages, so the audio starts on a page of its own.
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);
    int done = 0;
    bool eos = false;
    bool flushed = false;
    while (!eos) {
        // 11025 frames go in as ten blocks of 1024 and one of 785; after that n is 0 and the end
        // is signalled.
        int n = std::min(1024, frames - done);
        if (n > 0) {
            // The encoder wants one array per channel. Using done + i keeps the sine's phase
            // continuous from block to block.
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(amplitude * std::sin(2 * M_PI * hz * (done + i) / rate));
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else if (!flushed) {
            // Writing zero samples tells the encoder that the input is over, which lets it mark
            // the last packet. It is done once.
            vorbis_analysis_wrote(&vd, 0);
            flushed = true;
        } else {
            break; // the encoder never marked the end; give what there is
        }
        // One write may complete no block or several, so all that are ready are drained. Packets
        // come out through the bitrate calls, which is why the analysis gets no packet of its own.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

inline std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = std::string(MORVEK_BINARY_DIR) + "/audio_test_" + name;
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Peak of each channel of interleaved stereo frames [from, to).
struct Peaks {
    float left = 0, right = 0;
};
inline Peaks PeakOf(const std::vector<float>& stereo, size_t from = 0, size_t to = ~size_t(0)) {
    Peaks p;
    // Clamps to the frames there are, which also resolves the default of "up to the end". An empty
    // range gives zero peaks.
    to = std::min(to, stereo.size() / 2);
    for (size_t i = from; i < to; ++i) {
        p.left = std::max(p.left, std::fabs(stereo[2 * i]));
        p.right = std::max(p.right, std::fabs(stereo[2 * i + 1]));
    }
    return p;
}

} // namespace audiotest
