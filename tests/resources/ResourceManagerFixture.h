// A resource manager over a stand-in application, with a manifest and image files the test
// writes into its own scratch folder, and a mock sound manager.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "resources/ImageLib.h"
#include "resources/ResourceManagerHostStandIn.h"
#include "resources/ResourceManager.h"
#include "resources/ScratchFolder.h"

namespace resfixture {

class MockSoundManager : public Lumo::SoundManager {
public:
    MOCK_METHOD(bool, IsInitialized, (), (override));
    MOCK_METHOD(int, LoadSoundByName, (const std::string&), (override));
    MOCK_METHOD(bool, LoadSoundFile, (int, const std::string&), (override));
    MOCK_METHOD(void, FreeSound, (int), (override));
    MOCK_METHOD(void, SetMasterFactor, (double), (override));
    MOCK_METHOD(bool, SetBaseVolume, (int, double), (override));
    MOCK_METHOD(bool, SetBasePan, (int, int), (override));
    MOCK_METHOD(Lumo::SoundInstance*, CreateInstance, (int), (override));
    MOCK_METHOD(void, FreeAllSounds, (), (override));
    MOCK_METHOD(void, DeleteAllInstances, (), (override));
    MOCK_METHOD(double, GetSystemVolume, (), (override));
    MOCK_METHOD(void, SetSystemVolume, (double), (override));
    MOCK_METHOD(void, StopAllInstances, (), (override));
    MOCK_METHOD(int, FindUnusedId, (), (override));
    MOCK_METHOD(int, CountLoadedSounds, (), (override));
};

// The stand-in application with a mock sound manager.
class FixtureHost : public ImageCacheHost {
public:
    Lumo::SoundManager* GetSoundManager() const override { return &sounds; }

    mutable testing::NiceMock<MockSoundManager> sounds;
};

// Opens the manager's records to the tests.
struct ManagerProbe : Lumo::ResourceManager {
    explicit ManagerProbe(Lumo::ResourceManagerHost* app) : ResourceManager(app) {}

    ImageRes& Image(const std::string& id) { return static_cast<ImageRes&>(*mImageMap.at(id)); }
    SoundRes& Sound(const std::string& id) { return static_cast<SoundRes&>(*mSoundMap.at(id)); }
    FontRes& Font(const std::string& id) { return static_cast<FontRes&>(*mFontMap.at(id)); }
    Lumo::DDImage* DD(const std::string& id) { return Image(id).mImage.GetDDImage(); }
};

// A scratch folder, made current, with a manifest and image files written by the test.
struct ManagerFixture {
    explicit ManagerFixture(const std::string& tag) : folder(tag), manager(&host) {}

    // Solid pixels of one value, or the given ones.
    void WritePng(const std::string& name, int width, int height, uint32_t pixel) {
        WritePng(name, width, height, std::vector<uint32_t>(size_t(width) * height, pixel));
    }
    void WritePng(const std::string& name, int width, int height,
                  const std::vector<uint32_t>& pixels) {
        std::filesystem::create_directories(std::filesystem::path(folder.Path(name)).parent_path());
        ASSERT_TRUE(ImageLib::WritePNG(name, ImageLib::Image(width, height, pixels)));
    }

    // Reads the body as the manifest's one "ResourceManifest" element.
    void ReadManifest(const std::string& body) {
        folder.Write("resources.xml", "<ResourceManifest>\n" + body + "\n</ResourceManifest>\n");
        ASSERT_TRUE(manager.ReadManifest("resources.xml")) << manager.GetErrorMessage();
    }

    ScratchFolder folder;
    FixtureHost host;
    ManagerProbe manager;
};

}  // namespace resfixture
