// JPEG 2000 (raw code streams and JP2 files) through OpenJPEG, read over the pak file
// functions. Decoding works only while the codec is loaded; a codec found unusable on the
// first attempt is freed, so every later file fails at once.
#include <openjpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "resources/ImageLib.h"
#include "resources/ImageReader.h"

namespace ImageLib {

namespace {

std::atomic<bool> sCodecLoaded{false};
std::atomic<bool> sCodecToCheck{true};

// The oldest OpenJPEG whose stream interface and results this reader relies on.
constexpr int kMinCodecMajor = 2;
constexpr int kMinCodecMinor = 1;

bool IsCodecUsable() {
    int major = 0, minor = 0;
    if (sscanf(opj_version(), "%d.%d", &major, &minor) != 2) return false;
    return major > kMinCodecMajor || (major == kMinCodecMajor && minor >= kMinCodecMinor);
}

}  // namespace

OPJ_BOOL J2KSeekCallback(OPJ_OFF_T offset, void* file) {
    return Lumo::PakFSeek(static_cast<PakFileHandle*>(file), static_cast<long>(offset), 0) ==
           0;
}

OPJ_SIZE_T J2KReadCallback(void* buffer, OPJ_SIZE_T size, void* file) {
    size_t count = Lumo::PakFRead(buffer, 1, size, static_cast<PakFileHandle*>(file));
    return count == 0 ? static_cast<OPJ_SIZE_T>(-1) : count;
}

OPJ_OFF_T J2KSkipCallback(OPJ_OFF_T count, void* file) {
    auto* handle = static_cast<PakFileHandle*>(file);
    long target = Lumo::PakFTell(handle) + static_cast<long>(count);
    return Lumo::PakFSeek(handle, target, 0) == 0 ? count : -1;
}

void J2KNullCallback(void*) {}

void LoadJ2KLibrary() { sCodecLoaded = true; }

void FreeJ2KLibrary() { sCodecLoaded = false; }

namespace {

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// Tells a JP2 file from a raw code stream by their first bytes.
bool DetectFormat(PakFileHandle* file, OPJ_CODEC_FORMAT& format) {
    static constexpr uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                                  0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    static constexpr uint8_t kCodeStreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
    uint8_t head[12] = {};
    size_t count = Lumo::PakFRead(head, 1, sizeof head, file);
    if (Lumo::PakFSeek(file, 0, 0) != 0) return false;
    if (count == sizeof head && memcmp(head, kJp2Signature, sizeof head) == 0) {
        format = OPJ_CODEC_JP2;
        return true;
    }
    if (count >= 4 && memcmp(head, kCodeStreamStart, 4) == 0) {
        format = OPJ_CODEC_J2K;
        return true;
    }
    return false;
}

// The size header of the code stream (SIZ, right after the stream's start marker), checked
// before the codec sees the file: the codec allocates its tile structures while it reads
// the headers, so a few bytes asking for a huge image or millions of tiles would cost
// seconds and gigabytes before any check after opj_read_header could run.
bool SizeHeaderFits(PakFileHandle* file, long size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const size_t count = Lumo::PakFRead(bytes.data(), 1, bytes.size(), file);
    if (Lumo::PakFSeek(file, 0, 0) != 0) return false;
    static constexpr uint8_t kCodeStreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};
    const auto start = std::search(bytes.begin(), bytes.begin() + count, std::begin(kCodeStreamStart),
                                   std::end(kCodeStreamStart));
    // Marker, Lsiz, Rsiz, then eight 32-bit sizes and offsets.
    constexpr size_t kSizFields = 4 + 2 + 2 + 8 * 4;
    if (static_cast<size_t>(bytes.begin() + count - start) < kSizFields) return false;
    const uint8_t* siz = &*start + 8;
    auto u32 = [siz](int i) {
        const uint8_t* p = siz + 4 * i;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    const long long xsiz = u32(0), ysiz = u32(1), xosiz = u32(2), yosiz = u32(3);
    const long long xtsiz = u32(4), ytsiz = u32(5), xtosiz = u32(6), ytosiz = u32(7);
    if (xosiz >= xsiz || yosiz >= ysiz || xtsiz == 0 || ytsiz == 0 || xtosiz > xosiz ||
        ytosiz > yosiz)
        return false;
    const long long width = xsiz - xosiz;
    const long long height = ysiz - yosiz;
    if (!IsAcceptedSize(width, height)) return false;
    // Empty packets let a few bytes describe any size: allow a byte per code-block of
    // 64 x 64 samples, far more than any real picture packs.
    constexpr long long kMaxPixelsPerByte = 64 * 64;
    if (width * height > size * kMaxPixelsPerByte) return false;
    // Every tile has at least one tile-part: its SOT segment (12 bytes) and SOD marker (2).
    const long long tiles = ((xsiz - xtosiz + xtsiz - 1) / xtsiz) * ((ysiz - ytosiz + ytsiz - 1) / ytsiz);
    return tiles <= size / 14;
}

// One sample of a component at image position (x, y), scaled to 8 bits.
uint32_t Sample(const opj_image_comp_t& comp, int x, int y) {
    int cx = std::min(static_cast<int>(x / comp.dx), static_cast<int>(comp.w) - 1);
    int cy = std::min(static_cast<int>(y / comp.dy), static_cast<int>(comp.h) - 1);
    long long value = comp.data[static_cast<size_t>(cy) * comp.w + cx];
    int precision = static_cast<int>(comp.prec);
    if (comp.sgnd) value += 1LL << (precision - 1);
    if (precision > 8)
        value >>= precision - 8;
    else if (precision < 8)
        value = value * 255 / ((1LL << precision) - 1);
    return static_cast<uint32_t>(std::clamp(value, 0LL, 255LL));
}

bool IsUsableComponent(const opj_image_comp_t& comp) {
    return comp.data != nullptr && comp.w > 0 && comp.h > 0 && comp.dx > 0 && comp.dy > 0 &&
           comp.prec >= 1 && comp.prec <= 31;
}

}  // namespace

std::unique_ptr<Image> ReadJPEG2000(const std::string& path) {
    if (!sCodecLoaded) return nullptr;
    PakFilePtr file = OpenImageFile(path);
    if (!file) return nullptr;
    if (sCodecToCheck.exchange(false) && !IsCodecUsable()) {
        FreeJ2KLibrary();
        return nullptr;
    }

    OPJ_CODEC_FORMAT format;
    if (!DetectFormat(file.get(), format)) return nullptr;
    if (Lumo::PakFSeek(file.get(), 0, 2) != 0) return nullptr;
    long size = Lumo::PakFTell(file.get());
    if (size <= 0 || Lumo::PakFSeek(file.get(), 0, 0) != 0) return nullptr;
    if (!SizeHeaderFits(file.get(), size)) return nullptr;

    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) return nullptr;
    opj_stream_set_user_data(stream.get(), file.get(), J2KNullCallback);
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(size));
    opj_stream_set_read_function(stream.get(), J2KReadCallback);
    opj_stream_set_skip_function(stream.get(), J2KSkipCallback);
    opj_stream_set_seek_function(stream.get(), J2KSeekCallback);

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
    if (!codec) return nullptr;
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;

    opj_image_t* rawImage = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &rawImage)) return nullptr;
    std::unique_ptr<opj_image_t, ImageDeleter> decoded(rawImage);
    long long width = static_cast<long long>(decoded->x1) - decoded->x0;
    long long height = static_cast<long long>(decoded->y1) - decoded->y0;
    if (!IsAcceptedSize(width, height) || decoded->numcomps < 1) return nullptr;
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return nullptr;

    // Grey (with or without alpha) or colour; a component's own alpha is not used.
    int colorComponents = decoded->numcomps >= 3 ? 3 : 1;
    for (int c = 0; c < colorComponents; ++c)
        if (!IsUsableComponent(decoded->comps[c])) return nullptr;

    std::vector<uint32_t> bits(static_cast<size_t>(width) * height);
    const opj_image_comp_t* comps = decoded->comps;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = bits.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (colorComponents == 1) {
                uint32_t g = Sample(comps[0], x, y);
                row[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
            } else {
                row[x] = 0xFF000000u | (Sample(comps[0], x, y) << 16) |
                         (Sample(comps[1], x, y) << 8) | Sample(comps[2], x, y);
            }
        }
    }
    return std::make_unique<Image>(static_cast<int>(width), static_cast<int>(height),
                                   std::move(bits));
}

}  // namespace ImageLib
