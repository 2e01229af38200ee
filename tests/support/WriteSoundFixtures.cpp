// Writes every tone of fixtures::kTones into the folder given as its argument, encoded with
// the reference Vorbis encoder or the MP3 encoder; the build runs it before the tests.
#include "SoundFixtures.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>

namespace {

// Sample i of the tone is amp * sin(2π * hz * i / rate), rounded to int16. A stereo frame adds the
// right sample at half that. The first tone, for example, has 22050 frames at 22050 Hz, which is
// one second of audio and 44100 samples.
std::vector<int16_t> Sine(const fixtures::Tone& t)
{
    std::vector<int16_t> out;
    for (size_t i = 0; i < t.frames; ++i) {
        const double s = t.amp * std::sin(2.0 * M_PI * t.hz * double(i) / t.rate);
        out.push_back(int16_t(std::lround(s)));
        if (t.channels == 2)
            out.push_back(int16_t(std::lround(s / 2)));
    }
    return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, int channels, long rate)
{
    std::vector<uint8_t> out;
    // Writes a page as it sits in a file: the header, then the body.
    auto put = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    // VBR quality 0.6. A nonzero result means the encoder refused the channel count or rate, and
    // the empty vector that comes back makes main stop with an error.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h1, h2, h3;
    // The three header packets must lead the stream. Flushing puts them on pages of their own
    // before any audio page.
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    ogg_page page;
    while (ogg_stream_flush(&os, &page))
        put(page);
    const size_t frames = pcm.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // Hands over at most 1024 frames at a time. Once every frame is in, n is 0, and writing 0
        // tells the encoder the input has ended.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(pcm[(done + i) * size_t(channels) + size_t(c)]) / 32768.f;
            done += n;
        }
        vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end of the stream
        // Encodes every block that is ready and pages out every full page. Once a page carries the
        // end-of-stream flag, no further page is taken in this loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    put(page);
                    eos = ogg_page_eos(&page) != 0;
                }
            }
        }
        // The round that reported zero frames has drained the last blocks, so the loop ends even
        // if no end-of-stream page has shown up yet.
        if (n == 0)
            break;
    }
    // Forces out whatever partial page is still held.
    while (ogg_stream_flush(&os, &page))
        put(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Constant 128 kbit/s, joint stereo or mono. The VBR tag is turned off, so the file holds only the
// MPEG frames.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, int channels, int rate)
{
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, channels);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(gf, 128);
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    const int frames = int(pcm.size()) / channels;
    // 1.25 bytes per frame plus 7200 is LAME's stated worst case, and 16384 more leaves room for
    // the flush. For 11025 frames that comes to 13781 + 7200 + 16384 = 37365 bytes.
    std::vector<uint8_t> out(size_t(frames) * 5 / 4 + 7200 + 16384);
    // lame_encode_buffer_interleaved takes a non-const sample pointer, so the encoder gets a copy.
    std::vector<int16_t> copy(pcm);
    const int n = channels == 2
                      ? lame_encode_buffer_interleaved(gf, copy.data(), frames, out.data(), int(out.size()))
                      : lame_encode_buffer(gf, copy.data(), copy.data(), frames, out.data(), int(out.size()));
    // The flush writes after the n bytes already encoded. A negative n skips the flush, and m = -1
    // then turns the result into an empty vector.
    const int m = n < 0 ? -1 : lame_encode_flush(gf, out.data() + n, int(out.size()) - n);
    lame_close(gf);
    if (m < 0)
        return {};
    // Trims the buffer to the bytes actually written.
    out.resize(size_t(n + m));
    return out;
}

}  // namespace

// Returns 2 on a bad argument count and 1 at the first tone that can't be encoded or written. Any
// format other than "mp3" is encoded as Ogg. Files are named with ToneFileName, the same name
// CopyTone looks up.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const fixtures::Tone& tone : fixtures::kTones) {
        const std::vector<int16_t> pcm = Sine(tone);
        const std::vector<uint8_t> file = std::string(tone.format) == "mp3"
                                              ? EncodeMp3(pcm, tone.channels, tone.rate)
                                              : EncodeOgg(pcm, tone.channels, tone.rate);
        const std::string path = std::string(argv[1]) + "/" + fixtures::ToneFileName(tone);
        if (file.empty() || !fixtures::WriteBytes(path, file)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
