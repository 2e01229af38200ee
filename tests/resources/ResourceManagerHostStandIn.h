// The application's side of resource loading for tests and benchmarks: a shared-image cache
// that reads files with the image library into surface images of a display that is never
// opened (so nothing holds pixels but the images themselves), and a popup that records.
#pragma once
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "../graphics/DisplayFixture.h"
#include "graphics/SharedImage.h"
#include "resources/ImageLib.h"
#include "resources/ResourceManagerHost.h"

namespace resfixture {

class ImageCacheHost : public Lumo::ResourceManagerHost {
public:
    ImageCacheHost() : display(std::make_unique<Lumo::DDInterface>(&displayHost)) {}
    ~ImageCacheHost() override {
        for (auto& [key, slot] : slots) delete slot.mImage;
    }

    Lumo::SharedImageHandle AcquireSharedImage(const std::string& fileName,
                                               const std::string& variant,
                                               bool* isNew) override {
        auto [it, inserted] = slots.try_emplace({Upper(fileName), Upper(variant)});
        if (inserted) it->second.mImage = LoadImageAsSurface(fileName, false);
        if (isNew) *isNew = inserted;
        ++acquired[fileName];
        return Lumo::SharedImageHandle(&it->second);
    }

    Lumo::DDImage* LoadImageAsSurface(const std::string& fileName, bool commitBits) override {
        std::unique_ptr<ImageLib::Image> file = ImageLib::LoadImageFile(fileName, true);
        if (!file) return nullptr;
        auto* image = new Lumo::DDImage(display.get());
        image->mFilePath = fileName;
        image->SetPixels(file->mBits.data(), file->mWidth, file->mHeight, commitBits);
        return image;
    }

    Lumo::SoundManager* GetSoundManager() const override { return nullptr; }

    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }

    // Deletes the shared images no handle holds.
    void PurgeSharedImages() {
        for (auto it = slots.begin(); it != slots.end();) {
            if (it->second.mRefCount != 0) {
                ++it;
                continue;
            }
            delete it->second.mImage;
            it = slots.erase(it);
        }
    }

    static std::string Upper(std::string text) {
        for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return text;
    }

    testsupport::TestDisplayHost displayHost;
    std::unique_ptr<Lumo::DDInterface> display;
    std::map<std::pair<std::string, std::string>, Lumo::SharedImageSlot> slots;
    std::map<std::string, int> acquired;  // calls per file name
    std::vector<std::string> popups;
};

}  // namespace resfixture
