// Writers of compressed sound fixtures for tests. The encoders are loaded privately with
// their own symbol scope: the reference Vorbis library exports decoder functions under the
// same names as the integer decoder that the program links, and must never be mixed with it.
#pragma once
#include <dlfcn.h>
#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fixtures {

class PrivateLibrary {
public:
    explicit PrivateLibrary(const char* name)
        : mHandle(dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND)) {}
    ~PrivateLibrary()
    {
        if (mHandle)
            dlclose(mHandle);
    }
    explicit operator bool() const { return mHandle != nullptr; }
    template <class F>
    F* Get(const char* name) const { return reinterpret_cast<F*>(dlsym(mHandle, name)); }

private:
    void* mHandle;
};

// A sine wave of the given frequency and amplitude, interleaved when stereo (the right
// side at half the amplitude).
inline std::vector<int16_t> Sine(size_t frames, int channels, double rate, double hz, double amp)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames; ++i) {
        const double s = amp * std::sin(2.0 * M_PI * hz * double(i) / rate);
        out.push_back(int16_t(std::lround(s)));
        if (channels == 2)
            out.push_back(int16_t(std::lround(s / 2)));
    }
    return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Ogg Vorbis at quality 0.6 of interleaved 16-bit samples.
inline bool WriteOgg(const std::string& path, const std::vector<int16_t>& pcm, int channels,
                     long rate)
{
    PrivateLibrary lib("libvorbisenc.so.2");
    if (!lib)
        return false;
#define FN(name) auto* name##_ = lib.Get<decltype(name)>(#name)
    FN(vorbis_info_init); FN(vorbis_encode_init_vbr); FN(vorbis_comment_init);
    FN(vorbis_analysis_init); FN(vorbis_block_init); FN(vorbis_analysis_headerout);
    FN(ogg_stream_init); FN(ogg_stream_packetin); FN(ogg_stream_flush); FN(ogg_stream_pageout);
    FN(vorbis_analysis_buffer); FN(vorbis_analysis_wrote); FN(vorbis_analysis_blockout);
    FN(vorbis_analysis); FN(vorbis_bitrate_addblock); FN(vorbis_bitrate_flushpacket);
    FN(ogg_page_eos); FN(ogg_stream_clear); FN(vorbis_block_clear); FN(vorbis_dsp_clear);
    FN(vorbis_comment_clear); FN(vorbis_info_clear);
#undef FN
    std::vector<uint8_t> out;
    auto put = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info vi;
    vorbis_info_init_(&vi);
    if (vorbis_encode_init_vbr_(&vi, channels, rate, 0.6f) != 0)
        return false;
    vorbis_comment vc;
    vorbis_comment_init_(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init_(&vd, &vi);
    vorbis_block_init_(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init_(&os, 1);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout_(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin_(&os, &h1);
    ogg_stream_packetin_(&os, &h2);
    ogg_stream_packetin_(&os, &h3);
    ogg_page page;
    while (ogg_stream_flush_(&os, &page))
        put(page);
    const size_t frames = pcm.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote_(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer_(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(pcm[(done + i) * size_t(channels) + size_t(c)]) / 32768.f;
            vorbis_analysis_wrote_(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout_(&vd, &vb) == 1) {
            vorbis_analysis_(&vb, nullptr);
            vorbis_bitrate_addblock_(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket_(&vd, &op)) {
                ogg_stream_packetin_(&os, &op);
                while (!eos && ogg_stream_pageout_(&os, &page)) {
                    put(page);
                    eos = ogg_page_eos_(&page) != 0;
                }
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush_(&os, &page))
        put(page);
    ogg_stream_clear_(&os);
    vorbis_block_clear_(&vb);
    vorbis_dsp_clear_(&vd);
    vorbis_comment_clear_(&vc);
    vorbis_info_clear_(&vi);
    return WriteBytes(path, out);
}

// MPEG-1 layer III at 128 kbit/s of interleaved 16-bit samples.
inline bool WriteMp3(const std::string& path, const std::vector<int16_t>& pcm, int channels,
                     int rate)
{
    PrivateLibrary lib("libmp3lame.so.0");
    if (!lib)
        return false;
#define FN(name) auto* name##_ = lib.Get<decltype(name)>(#name)
    FN(lame_init); FN(lame_set_num_channels); FN(lame_set_in_samplerate);
    FN(lame_set_out_samplerate); FN(lame_set_mode); FN(lame_set_brate); FN(lame_init_params);
    FN(lame_encode_buffer_interleaved); FN(lame_encode_buffer); FN(lame_encode_flush);
    FN(lame_close); FN(lame_set_bWriteVbrTag);
#undef FN
    lame_global_flags* gf = lame_init_();
    lame_set_num_channels_(gf, channels);
    lame_set_in_samplerate_(gf, rate);
    lame_set_out_samplerate_(gf, rate);
    lame_set_mode_(gf, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate_(gf, 128);
    lame_set_bWriteVbrTag_(gf, 0);
    if (lame_init_params_(gf) < 0) {
        lame_close_(gf);
        return false;
    }
    const int frames = int(pcm.size()) / channels;
    std::vector<uint8_t> out(size_t(frames) * 5 / 4 + 7200 + 16384);
    std::vector<int16_t> copy(pcm);
    int n = channels == 2
                ? lame_encode_buffer_interleaved_(gf, copy.data(), frames, out.data(), int(out.size()))
                : lame_encode_buffer_(gf, copy.data(), copy.data(), frames, out.data(), int(out.size()));
    if (n < 0) {
        lame_close_(gf);
        return false;
    }
    const int m = lame_encode_flush_(gf, out.data() + n, int(out.size()) - n);
    lame_close_(gf);
    if (m < 0)
        return false;
    out.resize(size_t(n + m));
    return WriteBytes(path, out);
}

// A Protracker module of one pattern and one sample (a square wave) that plays one note
// on the first row and ends after the second row.
inline std::vector<uint8_t> TinyModule()
{
    std::vector<uint8_t> m(1084, 0);
    const char title[] = "tiny";
    std::copy(title, title + 4, m.begin());
    const int sampleWords = 32;
    uint8_t* s1 = &m[20];  // sample 1 header: name 22, length, finetune, volume, loop
    s1[22] = 0;
    s1[23] = sampleWords;
    s1[25] = 64;
    s1[28] = 0;
    s1[29] = sampleWords;  // loop the whole sample
    m[950] = 1;            // song length
    m[951] = 127;
    m[952] = 0;            // order 0: pattern 0
    m[1080] = 'M'; m[1081] = '.'; m[1082] = 'K'; m[1083] = '.';
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1 at period 428.
    pattern[0] = 0x01;
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    // Row 1, channel 0: pattern break, which ends the one-order song.
    pattern[16 + 2] = 0x0D;
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < sampleWords * 2; ++i)
        m.push_back(i < sampleWords ? 0x60 : 0xA0);
    return m;
}

}  // namespace fixtures
