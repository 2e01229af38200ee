/*
 * Writes small PNG, JPEG, TGA, GIF and JPEG 2000 files or byte vectors from explicit pixel data,
 * so the image readers can be checked against input they did not produce. PNG, JPEG and JPEG 2000
 * go through their libraries' own encoders and straight to disk. TGA and GIF are assembled byte by
 * byte and returned, for the caller to write with WriteBytes or pack into an archive. GifBytes
 * wraps the output of GifLzwData, or raw data from GifRawCodes, in a complete file. Each test gets
 * an emptied folder of its own from FreshDir.
 */
#include "ImageFixtures.h"

#include <openjpeg.h>
#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace ImageFixtures {

fs::path FreshDir(const std::string& name) {
    // TORVANEL_TEST_TMP must be defined by the build as the scratch root; each name gets its own
    // "image-" subfolder.
    fs::path dir = fs::path(TORVANEL_TEST_TMP) / ("image-" + name);
    // Removes what an earlier run left behind, so every test starts from an empty folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    // The size is cast to long to fit the stream's signed count; no error is reported if the file
    // cannot be opened.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator reads raw bytes without skipping whitespace, unlike istream_iterator.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WritePngFile(const fs::path& path, const PngSpec& spec) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error, and that is turned into an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
    png_init_io(png, file);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette is read as RGB triples; a trailing partial triple is dropped by the division.
    if (!spec.palette.empty()) {
        std::vector<png_color> colors(spec.palette.size() / 3);
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = {spec.palette[i * 3], spec.palette[i * 3 + 1], spec.palette[i * 3 + 2]};
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    }
    // Alpha values for the first palette entries, in palette order.
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(),
                     static_cast<int>(spec.transparency.size()), nullptr);
    // A single grey level marked fully transparent; -1 means none.
    if (spec.transparentGrey >= 0) {
        png_color_16 grey = {};
        grey.gray = static_cast<png_uint_16>(spec.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // rows must hold height rows of equal length, e.g. 2x2 RGB at 8 bits is 12 bytes, so 6 per
    // row.
    size_t rowBytes = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows(spec.height);
    for (int y = 0; y < spec.height; ++y)
        rows[y] = const_cast<png_bytep>(spec.rows.data() + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(file);
}

void WriteJpegFile(const fs::path& path, int width, int height, int components,
                   const std::vector<uint8_t>& samples, int quality) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // 1 component is grey, 3 is RGB, and any other count is treated as CMYK.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, quality, TRUE);
    // No chroma subsampling, so flat colours keep sharp edges.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        // samples are interleaved rows of width*components bytes each.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + y * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fclose(file);
}

std::vector<uint8_t> TgaBytes(int width, int height, uint8_t descriptor,
                              const std::vector<uint32_t>& pixels, const std::string& id) {
    // 18-byte header: id length, no colour map, type 2 (uncompressed true colour), zeroed colour
    // map and origin fields, little-endian width and height, 32 bits per pixel, then the caller's
    // descriptor.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(id.size()), 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, static_cast<uint8_t>(width),
                                  static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                                  static_cast<uint8_t>(height >> 8), 32, descriptor};
    for (char c : id) bytes.push_back(static_cast<uint8_t>(c));
    for (uint32_t p : pixels) {
        bytes.push_back(static_cast<uint8_t>(p));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
        bytes.push_back(static_cast<uint8_t>(p >> 16));
        bytes.push_back(static_cast<uint8_t>(p >> 24));
    }
    return bytes;
}

std::vector<uint8_t> GifLzwData(const std::vector<uint8_t>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    std::vector<uint8_t> packed;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    int width = minCodeSize + 1;
    // Packs codes least significant bit first, flushing whole bytes; at most 7 leftover bits plus
    // a 12-bit code fit in the 32-bit buffer.
    auto emit = [&](int code) {
        bitBuffer |= static_cast<uint32_t>(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            packed.push_back(static_cast<uint8_t>(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    // The decoder adds an entry one code later than the encoder, so the width follows the
    // decoder's count of entries: it grows once that count reaches the next power of two.
    int nextCode = clear + 2;
    // With minCodeSize 2 codes start 3 bits wide; the third data code after the clear brings
    // decoderNext to 8, so from the fourth code on they are 4 bits wide.
    int decoderNext = clear + 2;
    int codesSinceClear = 0;
    auto emitData = [&](int code) {
        emit(code);
        if (++codesSinceClear >= 2) {
            ++decoderNext;
            if (decoderNext == (1 << width) && width < 12) ++width;
        }
    };
    // Codes stay below 4096, so prefix << 8 | index is unique for each (string, next index) pair.
    std::vector<std::pair<long, int>> keys;  // (prefix << 8 | index) -> code, searched linearly
    auto find = [&](long key) {
        for (auto& [k, code] : keys)
            if (k == key) return code;
        return -1;
    };
    emit(clear);
    int prefix = -1;
    for (uint8_t index : indices) {
        // The first index only starts the current string; nothing is emitted yet.
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        long key = (static_cast<long>(prefix) << 8) | index;
        int code = find(key);
        // A known string plus this index: extend the string and keep reading.
        if (code >= 0) {
            prefix = code;
            continue;
        }
        emitData(prefix);
        // Once 4095 codes are used the table stops growing; no further clear code is sent.
        if (nextCode < 4095) keys.emplace_back(key, nextCode++);
        prefix = index;
    }
    // Flushes the last pending string, then the end-of-information code (clear + 1).
    if (prefix >= 0) emitData(prefix);
    emit(clear + 1);
    // The final partial byte is zero-padded in its high bits.
    if (bitCount > 0) packed.push_back(static_cast<uint8_t>(bitBuffer));

    std::vector<uint8_t> data = {static_cast<uint8_t>(minCodeSize)};
    // Data is split into sub-blocks of at most 255 bytes, each preceded by its length; the
    // zero-length block after them ends the image data.
    for (size_t pos = 0; pos < packed.size(); pos += 255) {
        size_t count = std::min<size_t>(255, packed.size() - pos);
        data.push_back(static_cast<uint8_t>(count));
        data.insert(data.end(), packed.begin() + pos, packed.begin() + pos + count);
    }
    data.push_back(0);
    return data;
}

std::vector<uint8_t> GifRawCodes(int minCodeSize, int width, const std::vector<int>& codes) {
    std::vector<uint8_t> packed;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    for (int code : codes) {
        bitBuffer |= static_cast<uint32_t>(code) << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bitBuffer >>= 8)
            packed.push_back(static_cast<uint8_t>(bitBuffer));
    }
    if (bitCount > 0) packed.push_back(static_cast<uint8_t>(bitBuffer));
    // All packed bytes go into a single sub-block after its length byte.
    std::vector<uint8_t> data = {static_cast<uint8_t>(minCodeSize),
                                 static_cast<uint8_t>(packed.size())};
    data.insert(data.end(), packed.begin(), packed.end());
    data.push_back(0);
    return data;
}

namespace {

uint8_t TableFlags(const std::vector<uint8_t>& table) {
    int entries = static_cast<int>(table.size() / 3);
    int bits = 0;
    while ((2 << bits) < entries) ++bits;
    // 0x80 marks the table as present.
    return static_cast<uint8_t>(0x80 | bits);
}

void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> GifBytes(const GifSpec& spec) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, spec.width);
    Put16(out, spec.height);
    // Screen descriptor flags, then background colour index and aspect ratio, both zero.
    out.push_back(spec.globalTable.empty() ? 0 : TableFlags(spec.globalTable));
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), spec.globalTable.begin(), spec.globalTable.end());
    // An application extension and a comment, which the reader skips.
    const char* netscape = "NETSCAPE2.0";
    out.insert(out.end(), {0x21, 0xFF, 11});
    out.insert(out.end(), netscape, netscape + 11);
    // The application block's one data sub-block of 3 bytes and its terminator.
    out.insert(out.end(), {3, 1, 0, 0, 0});
    out.insert(out.end(), {0x21, 0xFE, 2, 'h', 'i', 0});
    if (spec.transparent >= 0)
        out.insert(out.end(),
                   {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(spec.transparent), 0});
    // Image descriptor at position 0,0 covering the whole screen.
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, spec.width);
    Put16(out, spec.height);
    uint8_t flags = spec.localTable.empty() ? 0 : TableFlags(spec.localTable);
    // 0x40 is the interlace flag in the image descriptor.
    if (spec.interlaced) flags |= 0x40;
    out.push_back(flags);
    out.insert(out.end(), spec.localTable.begin(), spec.localTable.end());
    std::vector<uint8_t> data =
        spec.lzwData.empty() ? GifLzwData(spec.indices, spec.minCodeSize) : spec.lzwData;
    out.insert(out.end(), data.begin(), data.end());
    // GIF trailer.
    out.push_back(';');
    return out;
}

void WriteJpeg2000File(const fs::path& path, bool jp2, int width, int height, int components,
                       const std::vector<uint8_t>& samples) {
    std::vector<opj_image_cmptparm_t> parms(components);
    for (auto& p : parms) {
        p = {};
        // Full-resolution, unsigned 8-bit components.
        p.dx = p.dy = 1;
        p.w = width;
        p.h = height;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(components, parms.data(),
                                          components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    image->x0 = image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    // Deinterleaves the samples into one plane per component.
    for (int c = 0; c < components; ++c)
        for (int i = 0; i < width * height; ++i)
            image->comps[c].data[i] = samples[i * components + c];

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;  // lossless
    parameters.cp_disto_alloc = 1;
    // Two resolution levels, i.e. one wavelet decomposition, so images only a few pixels wide can
    // be encoded.
    parameters.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &parameters, image);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // Each step runs only if the previous one succeeded; the objects are released either way
    // before the result is reported.
    bool ok = stream && opj_start_compress(codec, image, stream) &&
              opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) throw std::runtime_error("OpenJPEG could not write " + path.string());
}

}  // namespace ImageFixtures
