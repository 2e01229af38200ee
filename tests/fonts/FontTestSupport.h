// Shared pieces of the font tests: an application stand-in that records popups and serves
// layer images built in memory, and descriptor files written into the scratch folder.
#pragma once
#include "fonts/FontHost.h"
#include "graphics/MemoryImage.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fonttest {

class RecordingHost : public Lumo::FontHost {
public:
    void ShowFatalPopup(const std::string& text) override { popups.push_back(text); }

    Lumo::SharedImageHandle AcquireSharedImage(const std::string& fileName,
                                               const std::string& variant, bool* isNew) override
    {
        requests.push_back(fileName + "|" + variant);
        if (isNew)
            *isNew = served.insert(fileName).second;
        Lumo::SharedImageHandle handle;
        auto it = images.find(std::filesystem::path(fileName).filename().string());
        if (it != images.end())
            handle = it->second.get();
        return handle;
    }

    // An image of the given size filled with one colour, served under the file name.
    Lumo::MemoryImage* AddImage(const std::string& name, int width, int height, uint32_t argb)
    {
        auto image = std::make_unique<Lumo::MemoryImage>(nullptr);
        image->Create(width, height);
        uint32_t* pixels = image->GetPixels();
        std::fill(pixels, pixels + width * height, argb);
        Lumo::MemoryImage* raw = image.get();
        images[name] = std::move(image);
        return raw;
    }

    std::vector<std::string> popups;
    std::vector<std::string> requests;
    std::set<std::string> served;
    std::map<std::string, std::unique_ptr<Lumo::MemoryImage>> images;
};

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

}  // namespace fonttest
