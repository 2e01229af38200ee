/*
 * Loads an image by handing the name to the readers in kReaders and, when asked, combines it with
 * a companion image whose pixels' low byte becomes the alpha channel. LoadImageFile splits the
 * name into stem and extension and passes stem plus each matching reader's extension to that
 * reader until one returns an image. It then calls itself, without the alpha search, to find the
 * companion file. gAlphaComposeColor, one value per thread, gives the colour when only the
 * companion exists.
 */
#include "resources/ImageLib.h"

#include <strings.h>

#include <algorithm>

#include "base/GameLog.h"

namespace ImageLib {

// White unless a caller sets it; only its low 24 bits are ever used.
thread_local uint32_t gAlphaComposeColor = 0xFFFFFF;

int Image::GetHeightGuarded(const Image* image) {
    if (image == nullptr) {
        Lumo::GameLogWrite("[4] ImageLib:Image{NULL}->GetHeight() is called. Bailing out.\n");
        return 1024;
    }
    return image->mHeight;
}

namespace {

struct ReaderEntry {
    const char* extension;
    std::unique_ptr<Image> (*read)(const std::string& path);
};

// TGA first, then JPEG before PNG: a bare name with both files beside it loads the JPEG.
constexpr ReaderEntry kReaders[] = {
    {".tga", ReadTGA}, {".jpg", ReadJPEG},         {".png", ReadPNG},
    {".gif", ReadGIF}, {".j2k", ReadJPEG2000}, {".jp2", ReadJPEG2000},
};

size_t LastSeparator(const std::string& name) {
    size_t back = name.rfind('\\');
    size_t slash = name.rfind('/');
    if (back == std::string::npos) return slash;
    if (slash == std::string::npos) return back;
    return std::max(back, slash);
}

}  // namespace

std::unique_ptr<Image> LoadImageFile(const std::string& name, bool lookForAlpha) {
    size_t separator = LastSeparator(name);
    size_t dot = name.rfind('.');
    std::string stem = name;
    std::string extension;
    // A dot counts only after the last separator, so "data.v2/tree" is a bare name and every
    // reader is tried in table order.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }

    std::unique_ptr<Image> image;
    for (const ReaderEntry& reader : kReaders) {
        if (image) break;
        if (extension.empty() || strcasecmp(extension.c_str(), reader.extension) == 0)
            image = reader.read(stem + reader.extension);
    }

    if (!lookForAlpha) return image;

    // For "gfx/tree" the companion is looked for as "gfx/_tree", then as "gfx/tree_".
    size_t filePart = separator == std::string::npos ? 0 : separator + 1;
    std::string underscored = name.substr(0, filePart) + "_" + name.substr(filePart);
    std::unique_ptr<Image> alpha = LoadImageFile(underscored, false);
    if (!alpha) alpha = LoadImageFile(name + "_", false);
    if (!alpha) return image;

    if (!image) {
        // Only the colour bits count, so a stray top byte cannot spoil the alpha.
        uint32_t color = gAlphaComposeColor & 0x00FFFFFF;
        // Each companion pixel's low byte moves to the alpha byte, so 0x000000C0 becomes
        // 0xC0RRGGBB with the compose colour.
        for (uint32_t& pixel : alpha->mBits) pixel = (pixel << 24) | color;
        return alpha;
    }
    // A companion of another size is ignored, and the image keeps its own alpha.
    if (alpha->mWidth == image->mWidth && alpha->mHeight == image->mHeight) {
        for (size_t i = 0; i < image->mBits.size(); ++i)
            image->mBits[i] = (image->mBits[i] & 0x00FFFFFF) | (alpha->mBits[i] << 24);
    }
    return image;
}

}  // namespace ImageLib
