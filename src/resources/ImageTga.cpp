// Uncompressed 32-bit TGA with the first row at the top; no other variant is read.
#include <bit>

#include "resources/ImageLib.h"
#include "resources/ImageReader.h"

namespace ImageLib {

static_assert(std::endian::native == std::endian::little,
              "TGA bytes B, G, R, A are used as 0xAARRGGBB values as they lie");

std::unique_ptr<Image> ReadTGA(const std::string& path) {
    PakFilePtr file = OpenImageFile(path);
    if (!file) return nullptr;

    uint8_t header[18];
    if (Lumo::PakFRead(header, 1, sizeof header, file.get()) != sizeof header) return nullptr;
    int idLength = header[0];
    int width = header[12] | (header[13] << 8);
    int height = header[14] | (header[15] << 8);
    int depth = header[16];
    int descriptor = header[17];
    // 8 alpha bits and top-down rows.
    if (depth != 32 || descriptor != 0x28) return nullptr;
    if (!IsAcceptedSize(width, height)) return nullptr;

    uint8_t id[255];
    if (idLength > 0 &&
        Lumo::PakFRead(id, 1, idLength, file.get()) != static_cast<size_t>(idLength))
        return nullptr;

    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The pixels must all be there before any memory is taken for them.
    if (RemainingBytes(file.get()) < static_cast<long long>(count) * 4) return nullptr;
    std::vector<uint32_t> bits(count);
    if (Lumo::PakFRead(bits.data(), 4, count, file.get()) != count) return nullptr;
    return std::make_unique<Image>(width, height, std::move(bits));
}

}  // namespace ImageLib
