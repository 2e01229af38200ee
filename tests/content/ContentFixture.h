// Helpers of the content tests: the installation folder the build writes the stand-in
// content into, the catalogue's ids by kind, and a font host that reads layer images from
// the files.
#pragma once
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ResourceIds.h"
#include "fonts/FontHost.h"
#include "fonts/FontTestSupport.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "resources/ImageLib.h"

namespace contenttest {

namespace fs = std::filesystem;

// The build runs the generator into build/game, beside the tests' scratch area.
inline fs::path GameDir() { return fs::path(TORVANEL_TEST_TMP).parent_path() / "game"; }

enum class Kind { Image, Sound, Font };

// The optional title pages, which the stand-in content leaves out.
inline const std::vector<std::string> kLeftOutImages = {
    "IMAGE_OPTIONAL_PARTNER_LOGO", "IMAGE_OPTIONAL_PELLORAN_SPLASH1", "IMAGE_OPTIONAL_PELLORAN_SPLASH2"};

inline bool LeftOut(const std::string& id)
{
    return std::find(kLeftOutImages.begin(), kLeftOutImages.end(), id) != kLeftOutImages.end();
}

// The ids the content holds, the left-out images not among them.
inline std::vector<std::string> CatalogueIds(Kind kind)
{
    std::vector<std::string> ids;
    for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups())
        for (const Lumo::ResourceEntry& e : group.mEntries)
            if (((kind == Kind::Image && e.mImage) || (kind == Kind::Sound && e.mSound) ||
                 (kind == Kind::Font && e.mFont)) && !LeftOut(e.mId))
                ids.push_back(e.mId);
    return ids;
}

// Serves every requested image from its file; popups are recorded.
class FileImageHost : public Lumo::FontHost {
public:
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }

    Lumo::SharedImageHandle AcquireSharedImage(const std::string& fileName, const std::string&,
                                               bool* isNew) override
    {
        const bool created = !slots.count(fileName);
        if (isNew) *isNew = created;
        Lumo::SharedImageSlot& slot = slots[fileName];
        if (created) {
            if (std::unique_ptr<ImageLib::Image> file = ImageLib::LoadImageFile(fileName, false)) {
                auto image = std::make_unique<Lumo::DDImage>(&display);
                image->SetPixels(file->mBits.data(), file->mWidth, file->mHeight, true);
                slot.mImage = image.get();
                images.push_back(std::move(image));
            }
        }
        Lumo::SharedImageHandle handle;
        handle = &slot;
        return handle;
    }

    std::vector<std::string> popups;

private:
    fonttest::NoDisplayHost displayHost;
    Lumo::DDInterface display{&displayHost};
    std::vector<std::unique_ptr<Lumo::DDImage>> images;
    std::map<std::string, Lumo::SharedImageSlot> slots;
};

}  // namespace contenttest
