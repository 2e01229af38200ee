// The developer tools: a screenshot of the screen, and a dump of every live software image.
#include "shell/LumoAppBase.h"

#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "resources/ImageLib.h"
#include "base/CommonUtils.h"
#include "shell/ImageDump.h"

#include <algorithm>
#include <ctime>
#include <fstream>

namespace Lumo {

void LumoAppBase::TakeScreenshot()
{
    // An empty image ends the call before any folder or file is made.
    const ImageLib::Image image = Lumo::ScreenImage(mDDInterface.get());
    if (image.mBits.empty())
        return;
    const std::string folder = GetUserDataDir() + "_screenshots";
    MakeDirectories(folder);
    ImageLib::WritePNG(folder + "/" + FormatString("image%d.png", NextScreenshotNumber(folder)), image);
    // The frame timer restarts after the file is written.
    ResetFrameTimer(false);
}

void LumoAppBase::DumpImageList()
{
    const std::string folder = GetUserDataDir() + "_dump";
    // Each dump starts from an empty folder, so no files from an earlier, longer list remain.
    DeleteDirectoryTree(folder);
    MakeDirectories(folder);

    struct Entry {
        MemoryImage* image;
        ImageMemoryUse use;
    };
    std::vector<Entry> entries;
    {
        // Only the pointer list and the measurements are taken under the lock; sorting and file
        // writing run after it is released.
        CriticalLockGuard guard(mImageSetLock);
        for (MemoryImage* image : mMemoryImages)
            entries.push_back({image, MeasureImage(*image)});
    }
    // Smallest total first. stable_sort keeps equal totals in the order they were collected, and
    // the sorted index k names each image's files.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.use.Total() < b.use.Total(); });

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    asctime_r(&local, date);
    std::string dateText(date);
    // asctime_r ends its text with a newline, which is dropped.
    if (!dateText.empty() && dateText.back() == '\n')
        dateText.pop_back();

    std::vector<ImageMemoryUse> uses;
    for (const Entry& entry : entries)
        uses.push_back(entry.use);
    // uses is built in the same sorted order as entries, so the page and the numbered files follow
    // one order.
    std::ofstream(folder + "/imagelist.html", std::ios::binary) << ImageListPage(uses, dateText);

    for (size_t k = 0; k < entries.size(); ++k) {
        MemoryImage& image = *entries[k].image;
        const uint32_t* pixels = image.GetPixels();
        // An image with no pixels or a non-positive size is skipped, leaving a gap in the
        // numbering.
        if (!pixels || image.mWidth <= 0 || image.mHeight <= 0)
            continue;
        // The size is multiplied in size_t, so width times height cannot overflow int; a 1280x720
        // image copies 921600 values. Each image gets a 64x64 JPEG thumbnail and a full-size PNG.
        const std::vector<uint32_t> copy(pixels, pixels + size_t(image.mWidth) * size_t(image.mHeight));
        ImageLib::WriteJPEG(folder + FormatString("/thumb%04d.jpg", int(k)),
                            ImageLib::Image(64, 64, Thumbnail(copy.data(), image.mWidth, image.mHeight)));
        ImageLib::WritePNG(folder + FormatString("/img%04d.png", int(k)),
                           ImageLib::Image(image.mWidth, image.mHeight, copy));
    }
}

}  // namespace Lumo
