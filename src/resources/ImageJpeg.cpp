// JPEG through libjpeg: read over the pak file functions, written to a plain file.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

#include "resources/ImageLib.h"
#include "resources/ImageReader.h"

namespace ImageLib {

namespace {

// Bytes read per fill; a single buffer of this size is allocated per decompressor, which always
// has room for the two fake end-marker bytes.
constexpr size_t kJpegInputBufferSize = 4096;

// pub comes first so libjpeg's err pointer, which points at it, can be cast back to the whole
// struct to reach recovery.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf recovery;
};

// pub comes first, as in the error manager, so info->src casts back to JpegSource; startOfFile
// tells an empty file from one cut short.
struct JpegSource {
    jpeg_source_mgr pub;
    PakFileHandle* file;
    JOCTET* buffer;
    bool startOfFile;
};

// Nothing to release: the buffer belongs to libjpeg's pool and the file to ReadJPEG.
void JpegSourceTerm(j_decompress_ptr) {}

}  // namespace

// libjpeg requires error_exit not to return, so after printing the message this jumps back to the
// setjmp in DecodeJpeg or EncodeJpeg.
void JpegErrorExit(j_common_ptr info) {
    info->err->output_message(info);
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->recovery, 1);
}

// Reset on each init so an empty file is reported as such on the first fill.
void JpegSourceInit(j_decompress_ptr info) {
    reinterpret_cast<JpegSource*>(info->src)->startOfFile = true;
}

boolean JpegSourceFill(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    // A short read is accepted as it is; only zero bytes counts as the end of the data.
    size_t count = Lumo::PakFRead(source->buffer, 1, kJpegInputBufferSize, source->file);
    if (count == 0) {
        // ERREXIT leaves through JpegErrorExit and never returns; WARNMS only records a warning
        // and decoding goes on.
        if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // A file cut short ends as if it had its end-of-image marker.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

// Consumes whole buffers and refills until the rest fits in one. Example: 5000 to skip with 100
// buffered leaves 4900, a 4096-byte fill leaves 804, the next fill then advances 804. At end of
// file each fill supplies two bytes, so the loop still ends.
void JpegSourceSkip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        JpegSourceFill(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= count;
}

// The source comes from JPOOL_PERMANENT only on the first call and lives until the decompressor is
// destroyed; later calls only rewire the callbacks and the file.
void JpegSourceSetup(j_decompress_ptr info, PakFileHandle* file) {
    if (info->src == nullptr) {
        auto* source = static_cast<JpegSource*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT,
                                      sizeof(JpegSource)));
        source->buffer = static_cast<JOCTET*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kJpegInputBufferSize));
        info->src = &source->pub;
    }
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    source->pub.init_source = JpegSourceInit;
    source->pub.fill_input_buffer = JpegSourceFill;
    source->pub.skip_input_data = JpegSourceSkip;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = JpegSourceTerm;
    source->file = file;
    // An empty buffer makes libjpeg call JpegSourceFill before its first read.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
}

namespace {

uint32_t GreyPixel(uint32_t g) { return 0xFF000000u | (g << 16) | (g << 8) | g; }

// CMYK as Adobe writes it, with every channel stored inverted.
uint32_t InvertedCmykPixel(const JSAMPLE* p) {
    // Adobe stores every channel inverted, so p[0..2] already act as red, green and blue and p[3]
    // as the inverse of black. Example: {200, 100, 50, 128} gives r 100, g 50, b 25.
    uint32_t k = p[3];
    uint32_t r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t PlainCmykPixel(const JSAMPLE* p) {
    // Here every channel is inverted first; {0, 0, 0, 0} gives white.
    uint32_t k = 255 - p[3];
    uint32_t r = (255 - p[0]) * k / 255, g = (255 - p[1]) * k / 255,
             b = (255 - p[2]) * k / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Only the caller's objects change after setjmp, so the long jump of the error exit
// leaves nothing half-built in this frame.
bool DecodeJpeg(jpeg_decompress_struct& info, JpegErrorManager& errors, PakFileHandle* file,
                Image& image) {
    // A nonzero return means JpegErrorExit jumped back, so any libjpeg error becomes false;
    // ReadJPEG destroys the decompressor either way.
    if (setjmp(errors.recovery)) return false;

    // Creating the decompressor can fail too, so it happens behind the recovery point.
    jpeg_create_decompress(&info);
    JpegSourceSetup(&info, file);
    // TRUE makes a file holding only tables, without an image, an error.
    jpeg_read_header(&info, TRUE);
    // Sequential Huffman data spends at least two bits (a DC difference and an end of block)
    // on each 8x8 block, so a byte covers at most 256 pixels: a header asking for more than
    // the rest of the file could cover is refused before anything is allocated for it.
    if (!info.progressive_mode && !info.arith_code) {
        constexpr long long kMaxPixelsPerByte = 256;
        long long remaining = RemainingBytes(file);
        // The bytes already buffered by the header read are added because RemainingBytes no longer
        // counts them. Example: 100 bytes left allow 25,600 pixels, so a 200 x 200 header is
        // refused.
        if (remaining < 0 ||
            static_cast<long long>(info.image_width) * info.image_height >
                (remaining + static_cast<long long>(info.src->bytes_in_buffer)) * kMaxPixelsPerByte)
            return false;
    }
    // The size and component checks follow this call because it sets output_width, output_height
    // and output_components.
    jpeg_start_decompress(&info);
    int components = info.output_components;
    if (!IsAcceptedSize(info.output_width, info.output_height) ||
        (components != 1 && components != 3 && components != 4))
        return false;
    // Set while reading the header when an Adobe marker was present; it picks the CMYK formula.
    bool inverted = info.saw_Adobe_marker;

    // One row from JPOOL_IMAGE, freed by libjpeg with the image pool.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                              JPOOL_IMAGE, info.output_width * components, 1);
    image.mWidth = static_cast<int>(info.output_width);
    image.mHeight = static_cast<int>(info.output_height);
    image.mBits.assign(static_cast<size_t>(image.mWidth) * image.mHeight, 0);
    while (info.output_scanline < info.output_height) {
        // The destination row is taken from output_scanline before the read advances it.
        uint32_t* out = image.mBits.data() + static_cast<size_t>(info.output_scanline) *
                                                 image.mWidth;
        jpeg_read_scanlines(&info, row, 1);
        const JSAMPLE* in = row[0];
        for (int x = 0; x < image.mWidth; ++x, in += components) {
            if (components == 1)
                out[x] = GreyPixel(in[0]);
            else if (components == 3)
                out[x] = 0xFF000000u | (in[0] << 16) | (in[1] << 8) | in[2];
            else
                out[x] = inverted ? InvertedCmykPixel(in) : PlainCmykPixel(in);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

// The row buffer, like every object here, belongs to the caller, so a jump out of libjpeg skips no
// destructor.
bool EncodeJpeg(jpeg_compress_struct& info, JpegErrorManager& errors, FILE* file,
                const Image& image, int x0, int y0, int width, int height,
                std::vector<JSAMPLE>& row) {
    if (setjmp(errors.recovery)) return false;

    jpeg_create_compress(&info);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&info, 80, TRUE);
    // libjpeg writes straight to the caller's FILE; WriteJPEGRect closes it.
    jpeg_stdio_dest(&info, file);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        // Row y of the output starts at pixel (x0, y0 + y) of the source image.
        const uint32_t* in = image.mBits.data() +
                             static_cast<size_t>(y0 + y) * image.mWidth + x0;
        for (int x = 0; x < width; ++x) {
            // The casts keep the low byte of each shift, so red, green and blue come from bits 16,
            // 8 and 0 and alpha is dropped.
            row[x * 3] = static_cast<JSAMPLE>(in[x] >> 16);
            row[x * 3 + 1] = static_cast<JSAMPLE>(in[x] >> 8);
            row[x * 3 + 2] = static_cast<JSAMPLE>(in[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

std::unique_ptr<Image> ReadJPEG(const std::string& path) {
    PakFilePtr file = OpenImageFile(path);
    if (!file) return nullptr;

    jpeg_decompress_struct info = {};
    JpegErrorManager errors;
    // The default error_exit would end the process, so it is replaced by the long jump.
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;

    auto image = std::make_unique<Image>();
    bool decoded = DecodeJpeg(info, errors, file.get(), *image);
    // Runs after success or failure and releases libjpeg's pools, the source manager among them.
    jpeg_destroy_decompress(&info);
    if (!decoded) return nullptr;
    return image;
}

bool WriteJPEGRect(const std::string& path, const Image& image, int x, int y, int width,
                   int height) {
    // Bounds are checked as width > mWidth - x so no sum can overflow. Example: a 640-wide image
    // with x 600 refuses width 50, since 50 > 40.
    if (x < 0 || y < 0 || width < 1 || height < 1 || width > image.mWidth - x ||
        height > image.mHeight - y)
        return false;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;

    jpeg_compress_struct info = {};
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    bool written = EncodeJpeg(info, errors, file, image, x, y, width, height, row);
    jpeg_destroy_compress(&info);
    return CloseWrittenFile(file, path, written);
}

bool WriteJPEG(const std::string& path, const Image& image) {
    return WriteJPEGRect(path, image, 0, 0, image.mWidth, image.mHeight);
}

}  // namespace ImageLib
