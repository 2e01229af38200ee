// The stand-in content the build writes into build/game: its manifest declares every group
// and id of the catalogue, read from the folder and from "main.pak".
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/ResourceIds.h"
#include "resources/PakInterface.h"
#include "resources/ResourceManager.h"
#include "resources/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The build runs the generator into build/game, beside the tests' scratch area.
const fs::path kGameDir = fs::path(TORVANEL_TEST_TMP) / ".." / "game";

class ManifestReader : public Lumo::ResourceManager {
public:
    // Reading the manifest needs no application.
    ManifestReader() : ResourceManager(nullptr) {}

    // The ids the manifest files under the group, in file order.
    std::vector<std::string> GroupIds(const std::string& group) const
    {
        std::vector<std::string> ids;
        const auto it = mResGroupMap.find(group);
        if (it != mResGroupMap.end())
            for (const BaseRes* res : it->second) ids.push_back(res->mId);
        return ids;
    }
    int Kind(const std::string& id) const
    {
        for (const ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
            if (map->count(id)) return map->at(id)->mType;
        return -1;
    }
};

void ExpectEveryGroupDeclared(const ManifestReader& manifest)
{
    for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups()) {
        std::vector<std::string> expected;
        for (const Lumo::ResourceEntry& e : group.mEntries) {
            expected.push_back(e.mId);
            const int kind = e.mImage   ? Lumo::ResourceManager::ResType_Image
                             : e.mSound ? Lumo::ResourceManager::ResType_Sound
                                        : Lumo::ResourceManager::ResType_Font;
            EXPECT_EQ(manifest.Kind(e.mId), kind) << e.mId;
        }
        EXPECT_EQ(manifest.GroupIds(group.mName), expected) << group.mName;
    }
}

TEST(GeneratedContent, ManifestReadsFromTheFolder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(kGameDir);
    ManifestReader manifest;
    const bool read = manifest.ReadManifest("properties\\resources.xml");
    fs::current_path(previous);
    ASSERT_TRUE(read) << manifest.GetErrorMessage();
    ExpectEveryGroupDeclared(manifest);
}

TEST(GeneratedContent, ManifestReadsFromThePak)
{
    ScratchFolder folder("content");
    fs::copy_file(kGameDir / "main.pak", folder.Path("main.pak"));
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak("main.pak"));
    ManifestReader manifest;
    ASSERT_TRUE(manifest.ReadManifest("properties\\resources.xml")) << manifest.GetErrorMessage();
    ExpectEveryGroupDeclared(manifest);
}

}  // namespace
