// The developer tools' picture files: numbered screenshots, and the dump of every live
// software image with its memory use as an HTML page, PNG images and JPEG thumbnails.
#pragma once
#include "resources/ImageLib.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class DDInterface;
class MemoryImage;

// The display's screen as the last frame left it; an empty image without a screen.
ImageLib::Image ScreenImage(DDInterface* display);

// The number of the next screenshot in the folder: one more than the highest "image<n>.png".
int NextScreenshotNumber(const std::string& folder);

// What an image occupies, column by column of the dump page (bytes; 0 = not held).
struct ImageMemoryUse {
    int width = 0;
    int height = 0;
    int bits = 0;
    int palettized = 0;
    int surface = 0;
    int texture = 0;
    const char* textureFormat = nullptr;
    int nativeAlpha = 0;
    int alphaRuns = 0;
    int additiveRuns = 0;
    bool surfaceCopy = false;
    bool transAlphaForced = false;
    bool hasTranslucent = false;
    bool hasTransparent = false;
    std::string fileName;

    int Total() const { return bits + palettized + surface + texture + nativeAlpha + alphaRuns + additiveRuns; }
};

ImageMemoryUse MeasureImage(MemoryImage& image);

// The page for the images, already in page order (smallest total first); the date is the
// runtime's standard text of the local time.
std::string ImageListPage(const std::vector<ImageMemoryUse>& images, const std::string& date);

// A 64 by 64 copy sampled at the pixel centres.
std::vector<uint32_t> Thumbnail(const uint32_t* pixels, int width, int height);

}  // namespace Lumo
