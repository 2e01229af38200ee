// Helpers shared by the font tests: an application stand-in that records popups and serves
// layer images from its shared-image table, and descriptor files in the scratch folder.
#pragma once
#include "fonts/FontHost.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/DisplayHost.h"
#include "graphics/SharedImage.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fonttest {

// Images made here stand in for a display that has not been initialised: no native format,
// no 3-D.
class NoDisplayHost : public Lumo::DisplayHost {
public:
    void AddMemoryImage(Lumo::MemoryImage*) override {}
    void ForgetMemoryImage(Lumo::MemoryImage*) override {}
    bool Is3DAccelerated() override { return false; }
    Lumo::NativeDisplay* GetNativeDisplay() override { return nullptr; }
    void RemoveImage3DData(Lumo::MemoryImage*) override {}
    bool ReadTexturePixels(Lumo::MemoryImage*) override { return false; }
};

class RecordingHost : public Lumo::FontHost {
public:
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }

    // Served by file name, whatever the folder.
    Lumo::SharedImageHandle AcquireSharedImage(const std::string& fileName,
                                               const std::string& variant, bool* isNew) override
    {
        requests.push_back(fileName + "|" + variant);
        if (isNew)
            *isNew = served.insert(fileName).second;
        Lumo::SharedImageHandle handle;
        auto it = slots.find(std::filesystem::path(fileName).filename().string());
        handle = it != slots.end() ? &it->second : &missing;
        return handle;
    }

    // An image of the given size filled with one colour, served under the file name.
    Lumo::DDImage* AddImage(const std::string& name, int width, int height, uint32_t argb)
    {
        auto image = std::make_unique<Lumo::DDImage>(&display);
        const std::vector<uint32_t> pixels(size_t(width) * height, argb);
        image->SetPixels(pixels.data(), width, height, true);
        slots[name].mImage = image.get();
        images.push_back(std::move(image));
        return images.back().get();
    }

    std::vector<std::string> popups;
    std::vector<std::string> requests;
    std::set<std::string> served;

private:
    NoDisplayHost displayHost;
    Lumo::DDInterface display{&displayHost};
    std::vector<std::unique_ptr<Lumo::DDImage>> images;
    std::map<std::string, Lumo::SharedImageSlot> slots;
    Lumo::SharedImageSlot missing;  // a file that could not be read
};

#ifdef TORVANEL_TEST_TMP
inline std::string ScratchPath(const std::string& name)
{
    std::filesystem::create_directories(TORVANEL_TEST_TMP);
    return std::string(TORVANEL_TEST_TMP) + "/" + name;
}

inline std::string WriteScratchFile(const std::string& name, const std::string& text)
{
    const std::string path = ScratchPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
#endif

}  // namespace fonttest
