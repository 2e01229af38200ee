/*
 * Helpers behind the developer picture tools. ScreenImage copies the display's current screen
 * pixels into a standalone image. NextScreenshotNumber scans a folder for the next free screenshot
 * number. MeasureImage turns the buffers one memory image holds into byte counts, and
 * ImageListPage lays those counts out as an HTML table with a totals row. Thumbnail samples pixels
 * down to the square the page's IMG tags name. The functions share no state, but the page links
 * each row by its list index, so the caller must write the files as img%04d.png and thumb%04d.jpg
 * in the same order.
 */
#include "shell/ImageDump.h"

#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureSet.h"
#include "base/CommonUtils.h"

#include <cstdio>
#include <filesystem>

namespace Lumo {
namespace {

// Side of the square thumbnails: used both to sample them and as the WIDTH and HEIGHT the page
// gives every IMG tag, so the two always agree.
constexpr int kThumbSize = 64;

// A count of 0 gives a blank cell, so a column with nothing held stays empty; otherwise the cell
// shows the column's name over the count with its thousands grouped.
std::string MemoryCell(const char* name, int bytes)
{
    if (bytes == 0)
        return "<TD>&nbsp;</TD>\n";
    return std::string("<TD>") + name + "<BR>" + GroupThousands(bytes) + "</TD>\n";
}

// The name appears only while the flag is set; a clear flag leaves the cell blank, like an empty
// MemoryCell.
std::string FlagCell(const char* name, bool set) { return std::string("<TD>") + (set ? name : "&nbsp;") + "</TD>\n"; }

}  // namespace

ImageLib::Image ScreenImage(DDInterface* display)
{
    // A missing display, a display without a screen image, or a screen without a surface each give
    // an empty image.
    DDImage* screen = display ? display->GetScreenImage() : nullptr;
    if (!screen || !screen->mSurface)
        return {};
    // A copy over the screen's surface reads the pixels, leaving the screen image as it is.
    DDImage copy(display);
    copy.mWidth = screen->mWidth;
    copy.mHeight = screen->mHeight;
    copy.mSurface = screen->mSurface;
    const uint32_t* pixels = copy.GetPixels();
    copy.mSurface.reset();
    if (!pixels)
        return {};
    // The multiplication is done in size_t, so the pixel count cannot overflow int: 800 x 600
    // gives 480000 pixels copied into the image's vector.
    const size_t count = size_t(copy.mWidth) * size_t(copy.mHeight);
    return ImageLib::Image(copy.mWidth, copy.mHeight, std::vector<uint32_t>(pixels, pixels + count));
}

// Gaps are not filled: with image3.png and image10.png present the result is 11. An unreadable or
// missing folder makes the error_code iterator yield no entries, so the result is 1.
int NextScreenshotNumber(const std::string& folder)
{
    int highest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        int used = 0;
        // The %n count is reached only when the literal ".png" matched, and it must equal the
        // whole name, so "image5.jpg" and "image5.png.bak" are skipped; sscanf does not count %n,
        // so a full match still returns 1.
        if (std::sscanf(name.c_str(), "image%d.png%n", &number, &used) == 1 && used == int(name.size()) &&
            number > highest)
            highest = number;
    }
    return highest + 1;
}

// Byte counts are estimates from the size rather than read from allocations: 32-bit bits and a
// surface are 4 bytes a pixel, a palettized copy is 1 byte a pixel plus 1024, and each run table 1
// byte a pixel. For example, 100 x 50 with bits and a palette gives bits 20000 and palettized
// 6024.
ImageMemoryUse MeasureImage(MemoryImage& image)
{
    ImageMemoryUse use;
    use.width = image.mWidth;
    use.height = image.mHeight;
    const int pixels = image.mWidth * image.mHeight;
    if (image.mPixels)
        use.bits = pixels * 4;
    if (image.mPalette)
        use.palettized = pixels + 1024;
    // Only a display image can hold a surface, so the dynamic_cast leaves the surface count at 0
    // for a plain memory image.
    if (auto* surfaceImage = dynamic_cast<DDImage*>(&image); surfaceImage && surfaceImage->mSurface)
        use.surface = pixels * 4;
    if (image.mTextureSet) {
        use.texture = image.mTextureSet->mBytesUsed;
        use.textureFormat = TextureFormatName(image.mTextureSet->mFormat);
    }
    // Native pixels count 1024 bytes for a palettized image and 4 bytes a pixel otherwise.
    if (image.mNativePixels)
        use.nativeAlpha = image.mPalette ? 1024 : pixels * 4;
    if (image.mAlphaRuns)
        use.alphaRuns = pixels;
    if (image.mNonBlackRuns)
        use.additiveRuns = pixels;
    use.surfaceCopy = image.mUseSurfaceCopy;
    use.transAlphaForced = image.mTransAlphaForced;
    use.hasTranslucent = image.mHasTranslucent;
    use.hasTransparent = image.mHasTransparent;
    use.fileName = image.mFilePath;
    return use;
}

// Sums every column over all images, with grandTotal summing each image's Total(), then writes one
// row per image in the order given, followed by a totals row.
std::string ImageListPage(const std::vector<ImageMemoryUse>& images, const std::string& date)
{
    ImageMemoryUse totals;
    int grandTotal = 0;
    for (const ImageMemoryUse& use : images) {
        grandTotal += use.Total();
        totals.bits += use.bits;
        totals.palettized += use.palettized;
        totals.surface += use.surface;
        totals.texture += use.texture;
        totals.nativeAlpha += use.nativeAlpha;
        totals.alphaRuns += use.alphaRuns;
        totals.additiveRuns += use.additiveRuns;
    }
    std::string page = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" + date + "</B></FONT><BR>\n";
    page += "Total Image Allocation: " + GroupThousands(grandTotal) + " bytes<BR>";
    page += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>\n";
    for (size_t k = 0; k < images.size(); ++k) {
        const ImageMemoryUse& use = images[k];
        page += "<TR>\n";
        // The row index names both files, zero-padded to four digits: row 7 links img0007.png and
        // shows thumb0007.jpg.
        page += FormatString("<TD><A HREF=img%04d.png><IMG SRC=thumb%04d.jpg WIDTH=%d HEIGHT=%d></A></TD>\n", int(k),
                             int(k), kThumbSize, kThumbSize);
        page += "<TD ALIGN=RIGHT>" +
                FormatString("%d x %d<BR>%s bytes", use.width, use.height, GroupThousands(use.Total()).c_str()) +
                "</TD>\n";
        page += MemoryCell("mBits", use.bits);
        page += MemoryCell("Palletized", use.palettized);
        page += MemoryCell("DDSurface", use.surface);
        // A texture set that holds no bytes shows "&nbsp;" like every other column with
        // nothing counted, not its format over a size of 0.
        page += MemoryCell(use.textureFormat ? use.textureFormat : "", use.texture);
        page += FlagCell("Volatile", use.surfaceCopy);
        page += FlagCell("Forced", use.transAlphaForced);
        page += FlagCell("HasAlpha", use.hasTranslucent);
        page += FlagCell("HasTrans", use.hasTransparent);
        page += MemoryCell("NativeAlpha", use.nativeAlpha);
        page += MemoryCell("RLAlpha", use.alphaRuns);
        page += MemoryCell("RLAdditive", use.additiveRuns);
        page += "<TD>" + (use.fileName.empty() ? std::string("&nbsp;") : use.fileName) + "</TD>\n";
        page += "</TR>\n";
    }
    // The totals row has the same 14 cells as an image row: the label, the grand total, four
    // memory columns, four blanks under the flags, three more memory columns, and a blank under
    // the file name.
    page += "<TD>Totals</TD>\n";
    page += "<TD>" + GroupThousands(grandTotal) + "</TD>\n";
    page += MemoryCell("mBits", totals.bits);
    page += MemoryCell("Palletized", totals.palettized);
    page += MemoryCell("DDSurface", totals.surface);
    // The total spans images of every texture format, so this column is labelled with a fixed name
    // instead of a format.
    page += MemoryCell("Texture", totals.texture);
    for (int i = 0; i < 4; ++i)
        page += "<TD>&nbsp;</TD>\n";
    page += MemoryCell("NativeAlpha", totals.nativeAlpha);
    page += MemoryCell("RLAlpha", totals.alphaRuns);
    page += MemoryCell("RLAdditive", totals.additiveRuns);
    page += "<TD>&nbsp;</TD>\n";
    page += "</TABLE></CENTER></BODY></HTML>";
    return page;
}

// Nearest-pixel sampling at pixel centres: sy = int(height * (y + 0.5)) / 64. For a height of 128,
// row 0 reads source row 1 and row 63 reads row 127. For a height of 32, rows 0 and 1 both read
// row 0, so small images are repeated. Because (y + 0.5) / 64 stays below 1, indices stay inside
// width * height for sizes of at least 1.
std::vector<uint32_t> Thumbnail(const uint32_t* pixels, int width, int height)
{
    std::vector<uint32_t> thumb(size_t(kThumbSize) * kThumbSize);
    for (int y = 0; y < kThumbSize; ++y) {
        const int sy = int(height * (y + 0.5)) / kThumbSize;
        for (int x = 0; x < kThumbSize; ++x) {
            const int sx = int(width * (x + 0.5)) / kThumbSize;
            thumb[size_t(y) * kThumbSize + x] = pixels[size_t(sy) * width + sx];
        }
    }
    return thumb;
}

}  // namespace Lumo
