// The stand-in content the build writes into build/game: its manifest declares every group
// and id of the catalogue but the optional title pages, and every group loads and binds,
// from the folder and from "main.pak", with missing images not allowed except for those
// pages, which the title screen does without.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "audio/DSoundManager.h"
#include "base/CommonUtils.h"
#include "catalogue/GroupBinders.h"
#include "platform/Mixer.h"
#include "resources/PakInterface.h"
#include "resources/ResourceManagerHostStandIn.h"
#include "resources/ResourceManager.h"
#include "resources/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// The build runs the generator into build/game, beside the tests' scratch area.
const fs::path kGameDir = fs::path(TORVANEL_TEST_TMP) / ".." / "game";

bool IsOptionalTitlePage(const std::string& id)
{
    return id == "IMAGE_OPTIONAL_PARTNER_LOGO" || id == "IMAGE_OPTIONAL_PELLORAN_SPLASH1" ||
           id == "IMAGE_OPTIONAL_PELLORAN_SPLASH2";
}

struct GroupBinding {
    const char* group;
    Lumo::GroupBinder binder;
};

#define LUMO_GROUP(stem, name) {name, Lumo::Bind##stem##Resources},
const GroupBinding kBinders[] = {
#include "catalogue/ResourceGroups.def"
};

// The application's side with a real sound manager that mixes nowhere.
class ContentHost : public resfixture::ImageCacheHost {
public:
    Lumo::SoundManager* GetSoundManager() const override { return &sounds; }

    mutable Lumo::DSoundManager sounds{plat::Mixer::CreateOffline(), false};
};

class ManifestReader : public Lumo::ResourceManager {
public:
    using ResourceManager::ResourceManager;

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
            if (IsOptionalTitlePage(e.mId)) {
                EXPECT_EQ(manifest.Kind(e.mId), -1) << e.mId;
                continue;
            }
            expected.push_back(e.mId);
            const int kind = e.mImage   ? Lumo::ResourceManager::ResType_Image
                             : e.mSound ? Lumo::ResourceManager::ResType_Sound
                                        : Lumo::ResourceManager::ResType_Font;
            EXPECT_EQ(manifest.Kind(e.mId), kind) << e.mId;
        }
        EXPECT_EQ(manifest.GroupIds(group.mName), expected) << group.mName;
    }
}

// The board loads its scenery groups with the level's environment folder in front of their
// paths.
bool IsSceneryGroup(const std::string& group) { return group == "PreloadObjects" || group == "Objects"; }

// The folders the board puts in front of the scenery paths for the generated environment
// files: "images/env<location>" and the time of day's suffix.
std::set<std::string> SceneryFolders()
{
    std::set<std::string> folders;
    for (const fs::directory_entry& file : fs::directory_iterator(kGameDir / "environments")) {
        FILE* f = std::fopen(file.path().c_str(), "r");
        char key[260];
        char timeOfDay = 0;
        int location = 0;
        const bool read = f && std::fscanf(f, "%259s %c", key, &timeOfDay) == 2 &&
                          std::fscanf(f, "%259s %d", key, &location) == 2;
        if (f) std::fclose(f);
        EXPECT_TRUE(read) << file.path();
        const char* suffix = timeOfDay == 'e' ? "/evening" : timeOfDay == 'n' ? "/night"
                             : timeOfDay == 'm' ? "/morning" : "/day";
        folders.insert("images/env" + std::to_string(location) + suffix);
    }
    return folders;
}

// The scenery groups as the board loads them, but with missing images not allowed: every
// image is found in the folder of every environment.
void LoadAndBindScenery(ContentHost& host, ManifestReader& manager)
{
    const std::set<std::string> folders = SceneryFolders();
    ASSERT_FALSE(folders.empty());
    // The binders and the catalogue's groups come from the same list, in the same order.
    const auto groups = Lumo::ResourceGroups();
    ASSERT_EQ(groups.size(), std::size(kBinders));
    for (const std::string& folder : folders)
        for (size_t i = 0; i < groups.size(); ++i) {
            if (!IsSceneryGroup(groups[i].mName)) continue;
            const std::string where = std::string(groups[i].mName) + " under " + folder;
            for (const Lumo::ResourceEntry& e : groups[i].mEntries) *e.mImage = nullptr;
            manager.SetLoadPathPrefix(folder);
            ASSERT_TRUE(manager.LoadGroup(groups[i].mName)) << where << ": " << manager.GetErrorMessage();
            EXPECT_TRUE(kBinders[i].binder(&manager)) << where << ": " << manager.GetErrorMessage();
            for (const Lumo::ResourceEntry& e : groups[i].mEntries) EXPECT_NE(*e.mImage, nullptr) << e.mId << " " << where;
            manager.UnloadGroup(groups[i].mName);
            manager.SetLoadPathPrefix("");
            host.PurgeSharedImages();
        }
}

// Reads the manifest, then loads and binds every group; every global ends up set.
void LoadAndBindEverything()
{
    ContentHost host;
    ManifestReader manager(&host);
    ASSERT_TRUE(manager.ReadManifest("properties\\resources.xml")) << manager.GetErrorMessage();
    ExpectEveryGroupDeclared(manager);

    manager.SetAllowMissingImages(false);
    LoadAndBindScenery(host, manager);
    for (const GroupBinding& b : kBinders) {
        if (IsSceneryGroup(b.group)) continue;
        // As the game binds the title: a page it does not have binds as none.
        manager.SetAllowMissingImages(std::string(b.group) == "TitleScreen");
        ASSERT_TRUE(manager.LoadGroup(b.group)) << b.group << ": " << manager.GetErrorMessage();
        EXPECT_TRUE(b.binder(&manager)) << b.group << ": " << manager.GetErrorMessage();
    }
    for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups())
        for (const Lumo::ResourceEntry& e : group.mEntries) {
            if (IsSceneryGroup(group.mName)) continue;
            if (e.mImage) {
                EXPECT_EQ(*e.mImage == nullptr, IsOptionalTitlePage(e.mId)) << e.mId;
            } else if (e.mFont) {
                EXPECT_NE(*e.mFont, nullptr) << e.mId;
            } else {
                EXPECT_EQ(*e.mSound, manager.GetSoundOrThrow(e.mId)) << e.mId;
            }
        }
    manager.UnloadGroup("");
}

TEST(GeneratedContent, EveryGroupLoadsAndBindsFromTheFolder)
{
    ScratchFolder data("content-data");
    setenv("XDG_DATA_HOME", data.Path("").c_str(), 1);
    Lumo::SetUserDataDir();  // the decoded sounds are cached there, never beside the content
    fs::current_path(kGameDir);
    LoadAndBindEverything();
}

TEST(GeneratedContent, EveryGroupLoadsAndBindsFromThePak)
{
    // Only the archive is there: nothing can come from loose files.
    ScratchFolder folder("content-pak");
    setenv("XDG_DATA_HOME", folder.Path("").c_str(), 1);
    Lumo::SetUserDataDir();
    fs::copy_file(kGameDir / "main.pak", folder.Path("main.pak"));
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak("main.pak"));
    LoadAndBindEverything();
}

}  // namespace
