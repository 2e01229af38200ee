// A font descriptor of any bytes read by an image font whose application serves one small
// image under every file name; the font is built, measured and its tags changed. The same
// bytes go through the scan that names a descriptor's images for reading them ahead.
#include "FuzzInput.h"
#include "fonts/FontData.h"
#include "fonts/FontHost.h"
#include "fonts/ImageFont.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "../tests/fonts/FontTestSupport.h"

#include <vector>

namespace {

class OneImageApplication : public Lumo::FontHost {
public:
    OneImageApplication() : mImage(&mDisplay)
    {
        const std::vector<uint32_t> pixels(64 * 16, 0xFFFFFFFF);
        mImage.SetPixels(pixels.data(), 64, 16, true);
        mSlot.mImage = &mImage;
    }
    void ShowFatalPopup(const std::string&) override {}
    Lumo::SharedImageHandle AcquireSharedImage(const std::string&, const std::string&, bool* isNew) override
    {
        if (isNew) *isNew = false;
        return Lumo::SharedImageHandle(&mSlot);
    }

private:
    fonttest::NoDisplayHost mDisplayHost;
    Lumo::DDInterface mDisplay{&mDisplayHost};
    Lumo::DDImage mImage;
    Lumo::SharedImageSlot mSlot;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OneImageApplication app;
    const std::string path = fuzzinput::WriteScratch("font.txt", data, size);
    Lumo::ImageFont font(&app, path);
    font.TextWidth("The quick brown fox, 0123456789!");
    font.AddTag("Bold");
    font.TextWidth("AVAW");
    font.RemoveTag("Bold");
    Lumo::DescriptorImageFiles(path);
    return 0;
}
