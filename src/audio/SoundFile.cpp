/*
 * Decodes sound files from the package file system into PCM sound buffers and writes decoded
 * buffers out as WAV files for the sound cache. WAV is walked chunk by chunk. AU is read from its
 * big-endian header and widened from mu-law or 8-bit linear. Ogg goes through Tremor and MP3
 * through mpg123, both with callbacks onto package file handles. A cached WAV carries a chunk
 * naming its source and that source's write time, plus an XOR key chunk; on reading, a changed
 * time rejects the copy and the key is undone over the data. Each reader returns null on failure,
 * and FormatSupported limits results to 1 or 2 channels, 8 or 16 bits and rates from 100 to
 * 200000.
 */
#include "audio/SoundFile.h"

#include "resources/FolderPath.h"
#include "resources/PakFile.h"
#include "base/CommonUtils.h"
#include "base/ReplaceFile.h"

#include <mpg123.h>
#include <sys/stat.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace Lumo {

namespace {

constexpr uint8_t kCacheKey = PAK_SCRAMBLE_KEY;
constexpr size_t kDecodeChunk = 4096;

std::string SystemPath(std::string path)
{
    // Names use backslashes; the file replacement call is given forward slashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool ReadU16(PakFileHandle* f, uint16_t& v)
{
    uint8_t b[2];
    if (PakFRead(b, 1, 2, f) != 2)
        return false;
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool ReadU32(PakFileHandle* f, uint32_t& v)
{
    uint8_t b[4];
    if (PakFRead(b, 1, 4, f) != 4)
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ReadU32BE(PakFileHandle* f, uint32_t& v)
{
    uint8_t b[4];
    if (PakFRead(b, 1, 4, f) != 4)
        return false;
    // Big-endian, as the AU header stores its fields.
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    return true;
}

// The size of an open file; its position is kept.
uint64_t FileSize(PakFileHandle* f)
{
    const long here = PakFTell(f);
    PakFSeek(f, 0, SEEK_END);
    const long end = PakFTell(f);
    PakFSeek(f, here, SEEK_SET);
    // A failed tell reads as size 0.
    return end < 0 ? 0 : uint64_t(end);
}

bool FormatSupported(const plat::SoundFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bits == 8 || format.bits == 16) && format.rate >= 100 &&
           format.rate <= 200000;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

// "RIFF", the size, "WAVE" and the "fmt " chunk of a PCM WAV.
std::vector<uint8_t> WavHeader(const plat::SoundFormat& format, uint32_t dataSize)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts from WAVE onward: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // chunk header, 36 plus the data. Chunks appended after this header are not counted.
    PutU32(out, dataSize + 36);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    // Format tag 1 is PCM, the only tag ReadWavFile accepts.
    PutU16(out, 1);
    PutU16(out, format.channels);
    PutU32(out, format.rate);
    // Bytes per second: 16-bit stereo has a block align of 4, so at 22050 Hz this is 88200.
    PutU32(out, format.BlockAlign() * format.rate);
    PutU16(out, format.BlockAlign());
    PutU16(out, format.bits);
    return out;
}

// Replaces the file whole, the data XORed with the key.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& head,
                         const plat::SoundBuffer& buffer, uint8_t key)
{
    std::string bytes(head.begin(), head.end());
    bytes.reserve(head.size() + buffer.Size());
    // Only the sound data is XORed; the header goes out as is, and a key of 0 leaves the data
    // unchanged.
    for (size_t i = 0; i < buffer.Size(); ++i)
        bytes.push_back(char(buffer.Data()[i] ^ key));
    return ReplaceFileContents(SystemPath(path), bytes) == FileReplace::kDone;
}

// mu-law byte to a 16-bit sample, by segments of the complemented byte.
int16_t MuLawSample(uint8_t b)
{
    struct Segment { int top, shift, base; };
    static constexpr Segment kSegments[] = {
        {0xFF, 1, 0x0},   {0xEF, 2, 0x20},  {0xDF, 3, 0x60},  {0xCF, 4, 0xE0},
        {0xBF, 5, 0x1E0}, {0xAF, 6, 0x3E0}, {0x9F, 7, 0x7E0}, {0x8F, 8, 0xFE0},
    };
    // Setting the top bit maps both signs onto 0x80 to 0xFF, so (0xFF - u) >> 4 is a segment index
    // from 0 to 7 and the low four bits give the step within it. The byte's own top bit chooses
    // the sign.
    const int u = b | 0x80;
    const Segment& s = kSegments[(0xFF - u) >> 4];
    const int m = ((s.top - u) << s.shift) + s.base;
    return int16_t(b >= 0x80 ? m * 4 : -(m * 4));
}

size_t PakReadCallback(void* buffer, size_t size, size_t count, void* file)
{
    return PakFRead(buffer, size, count, static_cast<PakFileHandle*>(file));
}

int PakCloseCallback(void* file) { return PakFClose(static_cast<PakFileHandle*>(file)); }

long PakTellCallback(void* file) { return PakFTell(static_cast<PakFileHandle*>(file)); }

ssize_t Mp3ReadCallback(void* file, void* buffer, size_t bytes)
{
    return ssize_t(PakFRead(buffer, 1, bytes, static_cast<PakFileHandle*>(file)));
}

off_t Mp3SeekCallback(void* file, off_t offset, int whence)
{
    auto* f = static_cast<PakFileHandle*>(file);
    // Returns the new position, or -1 when the seek fails, in the manner of lseek.
    if (PakFSeek(f, long(offset), whence) != 0)
        return -1;
    return PakFTell(f);
}

}  // namespace

std::string SoundCachePath(const std::string& name)
{
    // Only relative names get a cache path. Names of two characters or fewer, names that start
    // with a slash or backslash, and names with a drive letter such as C: get an empty path.
    if (name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':')
        return {};
    // Every part between separators is compared with "..", and any such part rejects the name:
    // a\..\b splits into a, .. and b, and fails.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find_first_of("\\/", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return {};
        // After the last part, end is size(), so start passes size() and the loop ends; a trailing
        // separator adds one empty part.
        start = end + 1;
    }
    // For example, music\theme becomes the user data directory followed by cached\music\theme.wav.
    return GetUserDataDir() + "cached\\" + name + ".wav";
}

bool GetFileWriteTime(const std::string& path, uint64_t& fileTime)
{
    fileTime = 0;
    struct stat info;
    // Found the way the readers find it, so a name in another letter case has its time too.
    if (stat(LocateFolderFile(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // 100-nanosecond intervals since 1601-01-01.
    fileTime = uint64_t(info.st_mtim.tv_sec) * 10000000u + uint64_t(info.st_mtim.tv_nsec) / 100u +
               116444736000000000ull;
    return true;
}

plat::SoundBufferPtr ReadWavFile(const std::string& path)
{
    // PakFilePtr closes the file on every return.
    const PakFilePtr file(PakFOpen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    PakFileHandle* f = file.get();
    const uint64_t fileSize = FileSize(f);
    char tag[4];
    uint32_t riffSize;
    // The RIFF size is read but never used; the chunk walk runs until the data chunk or the end of
    // the file.
    if (PakFRead(tag, 1, 4, f) != 4 || std::memcmp(tag, "RIFF", 4) != 0 || !ReadU32(f, riffSize) ||
        PakFRead(tag, 1, 4, f) != 4 || std::memcmp(tag, "WAVE", 4) != 0)
        return nullptr;

    // A data chunk that comes before any fmt chunk is taken as mono, 16-bit, 22050 Hz.
    plat::SoundFormat format{1, 16, 22050};
    uint8_t key = 0;
    while (!PakFEof(f)) {
        uint32_t chunkSize;
        if (PakFRead(tag, 1, 4, f) != 4 || !ReadU32(f, chunkSize))
            return nullptr;
        // The chunk body's start; after any branch, the seek below moves to the next chunk, so
        // partly read chunks are skipped correctly.
        const long start = PakFTell(f);
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            uint16_t formatTag, channels, blockAlign, bits;
            uint32_t rate, bytesPerSecond;
            if (!ReadU16(f, formatTag) || !ReadU16(f, channels) || !ReadU32(f, rate) ||
                !ReadU32(f, bytesPerSecond) || !ReadU16(f, blockAlign) || !ReadU16(f, bits) ||
                formatTag != 1)
                return nullptr;
            // Block align and bytes per second are read only to get past them.
            format = {channels, bits, rate};
        } else if (std::memcmp(tag, "dep ", 4) == 0) {
            uint16_t length;
            if (!ReadU16(f, length))
                return nullptr;
            char name[256];
            // At most 255 bytes of the name are read, into a buffer of 256.
            length = std::min<uint16_t>(length, 255);
            uint32_t storedLow, storedHigh;
            if (PakFRead(name, 1, length, f) != length || !ReadU32(f, storedLow) ||
                !ReadU32(f, storedHigh))
                return nullptr;
            uint64_t now;
            // Both halves of the source's current write time must equal the stored ones. A source
            // that cannot be found reads as 0.
            GetFileWriteTime(std::string(name, length), now);
            if (uint32_t(now) != storedLow || uint32_t(now >> 32) != storedHigh)
                return nullptr;
        } else if (std::memcmp(tag, "xor ", 4) == 0) {
            // The key only applies to a data chunk that comes after this chunk, as
            // WriteCachedWavFile orders them.
            if (PakFRead(&key, 1, 1, f) != 1)
                return nullptr;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!FormatSupported(format) || start < 0)
                return nullptr;
            // A size beyond the file's end is cut to what remains: a size of 1000 with 600 bytes
            // left reads 600.
            const uint64_t size = std::min<uint64_t>(chunkSize, fileSize - uint64_t(start));
            auto buffer = std::make_shared<plat::SoundBuffer>(format, size_t(size));
            if (PakFRead(buffer->Data(), 1, size_t(size), f) != size)
                return nullptr;
            for (size_t i = 0; i < buffer->Size(); ++i)
                buffer->Data()[i] ^= key;
            return buffer;
        }
        // The next chunk is taken to start right after this chunk's declared size, with no pad
        // byte.
        if (PakFSeek(f, long(start + int64_t(chunkSize)), SEEK_SET) != 0)
            return nullptr;
    }
    // Reaching the end without a data chunk is a failure.
    return nullptr;
}

plat::SoundBufferPtr ReadAuFile(const std::string& path)
{
    const PakFilePtr file(PakFOpen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    PakFileHandle* f = file.get();
    const uint64_t fileSize = FileSize(f);
    char magic[4];
    uint32_t offset, size, encoding, rate, channels;
    if (PakFRead(magic, 1, 4, f) != 4 || std::memcmp(magic, ".snd", 4) != 0 ||
        !ReadU32BE(f, offset) || !ReadU32BE(f, size) || !ReadU32BE(f, encoding) ||
        !ReadU32BE(f, rate) || !ReadU32BE(f, channels))
        return nullptr;
    if (encoding != 1 && encoding != 2)
        return nullptr;
    // Channels are capped at 3 before the 16-bit cast so that large counts still fail
    // FormatSupported: 65538 would otherwise wrap to 2.
    const plat::SoundFormat format{uint16_t(std::min<uint32_t>(channels, 3)),
                                   uint16_t(encoding == 1 ? 16 : 8), rate};
    if (!FormatSupported(format) || offset > fileSize)
        return nullptr;
    // A size beyond the file (or the "unknown" size, all ones) ends at the file's end.
    const size_t count = size_t(std::min<uint64_t>(size, fileSize - offset));
    if (PakFSeek(f, long(offset), SEEK_SET) != 0)
        return nullptr;
    std::vector<uint8_t> bytes(count);
    if (PakFRead(bytes.data(), 1, count, f) != count)
        return nullptr;
    // 8-bit linear keeps one byte per sample and mu-law doubles to 16-bit little-endian, so 1000
    // mu-law bytes give 2000.
    auto buffer = std::make_shared<plat::SoundBuffer>(format, count * format.bits / 8);
    uint8_t* out = buffer->Data();
    for (size_t i = 0; i < count; ++i) {
        if (encoding == 2) {
            out[i] = bytes[i] ^ 0x80;  // signed 8-bit linear to unsigned PCM
        } else {
            const uint16_t s = uint16_t(MuLawSample(bytes[i]));
            out[2 * i] = uint8_t(s);
            out[2 * i + 1] = uint8_t(s >> 8);
        }
    }
    return buffer;
}

int OggSeekCallback(void* file, int64_t offset, int whence)
{
    if (!file)
        return -1;
    return PakFSeek(static_cast<PakFileHandle*>(file), long(int32_t(uint32_t(offset))), whence);
}

int OpenOggFile(PakFileHandle* file, OggVorbis_File* vorbisFile, const char* initial,
                long initialBytes)
{
    ov_callbacks callbacks;
    callbacks.read_func = &PakReadCallback;
    callbacks.seek_func = [](void* f, ogg_int64_t offset, int whence) {
        return OggSeekCallback(f, offset, whence);
    };
    callbacks.close_func = &PakCloseCallback;
    callbacks.tell_func = &PakTellCallback;
    // Bytes already read from the stream may be handed over first; ReadOggFile hands over none.
    return ov_open_callbacks(file, vorbisFile, const_cast<char*>(initial), initialBytes, callbacks);
}

plat::SoundBufferPtr ReadOggFile(const std::string& path)
{
    PakFileHandle* f = PakFOpen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    OggVorbis_File vf;
    if (OpenOggFile(f, &vf, nullptr, 0) < 0) {
        // A failed open leaves the handle with the caller, so it is closed here.
        PakFClose(f);
        return nullptr;
    }
    // From here ov_clear closes the file.
    struct Clear {
        OggVorbis_File* vf;
        ~Clear() { ov_clear(vf); }
    } clear{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info)
        return nullptr;
    // The same cap of 3 channels applies, and the rate is clamped so it fits in 32 bits.
    const plat::SoundFormat format{uint16_t(std::clamp(info->channels, 0, 3)), 16,
                                   uint32_t(std::clamp<long>(info->rate, 0, 1 << 30))};
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The whole decode must fit in 32 bits: ten minutes of 44100 Hz stereo is 26460000 frames,
    // times 4 is 105840000 bytes.
    if (!FormatSupported(format) || total < 0 ||
        uint64_t(total) * format.BlockAlign() > 0xFFFFFFFFu)
        return nullptr;
    const size_t size = size_t(total) * format.BlockAlign();
    // Grown as data arrives, so a stream that claims more than it holds allocates nothing.
    std::vector<uint8_t> pcm;
    // The reserve is capped at 16 MiB.
    pcm.reserve(std::min<size_t>(size, 1 << 24));
    char chunk[kDecodeChunk];
    while (pcm.size() < size) {
        int section = 0;
        // Each read asks for no more than what is left, so the vector never grows past the claimed
        // size.
        const long n = ov_read(&vf, chunk, int(std::min(sizeof(chunk), size - pcm.size())), &section);
        if (n <= 0)
            break;
        pcm.insert(pcm.end(), chunk, chunk + n);
    }
    // A stream that ends short of its claimed length, or a decode error, fails the whole read.
    if (pcm.size() != size)
        return nullptr;
    auto buffer = std::make_shared<plat::SoundBuffer>(format, size);
    std::copy(pcm.begin(), pcm.end(), buffer->Data());
    return buffer;
}

plat::SoundBufferPtr ReadMp3File(const std::string& path)
{
    static std::once_flag once;
    // The library is initialised once per process; call_once makes this hold across threads.
    std::call_once(once, [] { mpg123_init(); });
    const PakFilePtr file(PakFOpen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    PakFileHandle* f = file.get();
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    if (!mh)
        return nullptr;
    // Declared after the file, so it is destroyed first and the handle is closed before the file;
    // with no cleanup callback given, mpg123 leaves the file itself alone.
    struct Delete {
        mpg123_handle* mh;
        ~Delete()
        {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    } remove{mh};
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    const long* rates;
    size_t rateCount;
    mpg123_rates(&rates, &rateCount);
    // Output is restricted to signed 16-bit, mono or stereo, at every rate the library offers, so
    // the bytes match the 16-bit format built below.
    mpg123_format_none(mh);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh, &Mp3ReadCallback, &Mp3SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, f) != MPG123_OK)
        return nullptr;
    long rate;
    int channels, encoding;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK)
        return nullptr;
    const plat::SoundFormat format{uint16_t(std::clamp(channels, 0, 3)), 16,
                                   uint32_t(std::clamp<long>(rate, 0, 1 << 30))};
    if (!FormatSupported(format))
        return nullptr;
    std::vector<uint8_t> pcm;
    unsigned char chunk[kDecodeChunk * 4];
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(mh, chunk, sizeof(chunk), &done);
        // Bytes from the last read are kept even when that read reports done.
        pcm.insert(pcm.end(), chunk, chunk + done);
        if (result == MPG123_DONE)
            break;
        // Any result other than OK or DONE fails the read, as does growing past 4 GiB.
        if (result != MPG123_OK || pcm.size() > 0xFFFFFFFFu)
            return nullptr;
    }
    if (pcm.empty())
        return nullptr;
    auto buffer = std::make_shared<plat::SoundBuffer>(format, pcm.size());
    std::copy(pcm.begin(), pcm.end(), buffer->Data());
    return buffer;
}

void WriteCachedWavFile(const plat::SoundBuffer& buffer, const std::string& cachePath,
                        const std::string& sourcePath)
{
    if (cachePath.empty())
        return;
    const uint32_t dataSize = uint32_t(buffer.Size());
    std::vector<uint8_t> head = WavHeader(buffer.Format(), dataSize);
    // The source name is cut to 65535 bytes so its length fits the 16-bit field. The chunk size is
    // 2 for that length, the name, and 8 for the two halves of the time.
    const uint16_t n = uint16_t(std::min<size_t>(sourcePath.size(), 0xFFFF));
    PutTag(head, "dep ");
    PutU32(head, n + 10u);
    PutU16(head, n);
    head.insert(head.end(), sourcePath.begin(), sourcePath.begin() + n);
    uint64_t time;
    // A source that cannot be found stores time 0.
    GetFileWriteTime(sourcePath, time);
    PutU32(head, uint32_t(time));
    PutU32(head, uint32_t(time >> 32));
    PutTag(head, "xor ");
    // The xor chunk holds one byte, the key.
    PutU32(head, 1);
    head.push_back(kCacheKey);
    PutTag(head, "data");
    // The data chunk comes last, after the key it is XORed with.
    PutU32(head, dataSize);
    WriteFileAtomically(cachePath, head, buffer, kCacheKey);
}

bool WritePlainWavFile(const plat::SoundBuffer& buffer, const std::string& path)
{
    const uint32_t dataSize = uint32_t(buffer.Size());
    std::vector<uint8_t> head = WavHeader(buffer.Format(), dataSize);
    PutTag(head, "data");
    PutU32(head, dataSize);
    // A plain WAV has no source or key chunk, and its data is written unchanged.
    return WriteFileAtomically(path, head, buffer, 0);
}

}  // namespace Lumo
