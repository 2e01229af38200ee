// Loading groups at once and step by step, counting, unloading, and the lookups with their
// exceptions.
#include <atomic>
#include <functional>
#include <thread>

#include "resources/ResourceManagerFixture.h"

using Lumo::ResourceManagerException;
using resfixture::ManagerFixture;
using testing::_;
using testing::Return;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// Three images of group "Game", a sound, a program-made image and a second group.
struct GameFixture : ManagerFixture {
    // Every sound gets id 7 and every sound file loads unless a test sets its own expectations;
    // the second SetDefaults clears the prefix so the sound keeps the id BOOM_SND, and Menu reads
    // the same images/a.png as Game.
    explicit GameFixture(const std::string& tag) : ManagerFixture(tag) {
        WritePng("images/a.png", 2, 2, kRed);
        WritePng("images/b.png", 2, 2, kRed);
        WritePng("images/c.png", 2, 2, kRed);
        ON_CALL(host.sounds, FindUnusedId()).WillByDefault(Return(7));
        ON_CALL(host.sounds, LoadSoundFile(_, _)).WillByDefault(Return(true));
        ReadManifest(R"(
  <Resources id="Game">
    <SetDefaults path="images" idprefix="IMAGE_"/>
    <Image path="a.png"/>
    <Image path="b.png"/>
    <Image path="!program" id="SCREEN"/>
    <Image path="c.png"/>
    <SetDefaults path="sounds" idprefix=""/>
    <Sound path="boom.wav" id="BOOM_SND"/>
  </Resources>
  <Resources id="Menu">
    <SetDefaults path="images" idprefix="MENU_"/>
    <Image path="a.png"/>
  </Resources>)");
    }
};

TEST(ResourceManagerGroups, OnlyLoadGroupMarksAGroupLoaded) {
    GameFixture f("groups");
    f.manager.BeginGroupLoad("Game");
    int steps = 0;
    while (f.manager.LoadNextInGroup()) ++steps;
    EXPECT_FALSE(f.manager.HasFailed());
    // Each step loads one resource: the three image files and the sound make 4, and the !program
    // image takes no step.
    EXPECT_EQ(steps, f.manager.CountGroupResources("Game"));
    EXPECT_EQ(steps, 4);
    EXPECT_NE(f.manager.DD("IMAGE_c"), nullptr);
    // The record keeps the id FindUnusedId gave it.
    EXPECT_EQ(f.manager.Sound("BOOM_SND").mSoundId, 7);
    EXPECT_FALSE(f.manager.IsGroupLoaded("Game"));

    EXPECT_TRUE(f.manager.LoadGroup("Game"));
    EXPECT_TRUE(f.manager.IsGroupLoaded("Game"));
    EXPECT_FALSE(f.manager.IsGroupLoaded("Menu"));

    // Unloading gives id 7 back to the sound manager and sets the record's id to -1; the
    // expectations are checked and cleared here so later calls are not held against them.
    EXPECT_CALL(f.host.sounds, FreeSound(7));
    f.manager.UnloadGroup("Game");
    testing::Mock::VerifyAndClearExpectations(&f.host.sounds);
    EXPECT_FALSE(f.manager.IsGroupLoaded("Game"));
    EXPECT_EQ(f.manager.DD("IMAGE_a"), nullptr);
    EXPECT_EQ(f.manager.Sound("BOOM_SND").mSoundId, -1);
    // The records stay: the group loads again.
    EXPECT_TRUE(f.manager.LoadGroup("Game"));
    EXPECT_NE(f.manager.DD("IMAGE_a"), nullptr);
}

TEST(ResourceManagerGroups, SecondLoadSkipsWhatIsLoaded) {
    GameFixture f("twice");
    // LoadSoundFile is expected once, so the second LoadGroup must skip the loaded sound just as
    // it skips the images, whose acquire counts stay at 1.
    EXPECT_CALL(f.host.sounds, LoadSoundFile(7, "sounds/boom.wav")).WillOnce(Return(true));
    ASSERT_TRUE(f.manager.LoadGroup("Game"));
    ASSERT_TRUE(f.manager.LoadGroup("Game"));
    EXPECT_EQ(f.host.acquired["images/a.png"], 1);
    EXPECT_EQ(f.host.acquired["images/c.png"], 1);
    // The program-made image is never loaded.
    EXPECT_EQ(f.host.acquired.count("!program"), 0u);
    EXPECT_EQ(f.manager.DD("IMAGE_SCREEN"), nullptr);
}

TEST(ResourceManagerGroups, CountsLeaveOutProgramImagesExceptForAllGroups) {
    GameFixture f("count");
    EXPECT_EQ(f.manager.CountGroupImages("Game"), 3);
    EXPECT_EQ(f.manager.CountGroupSounds("Game"), 1);
    EXPECT_EQ(f.manager.CountGroupFonts("Game"), 0);
    EXPECT_EQ(f.manager.CountGroupResources("Menu"), 1);
    // The program-made image counts only when every group is asked for: Game's four images and
    // sound plus Menu's image give 6, while Game's own image count is 3.
    EXPECT_EQ(f.manager.CountGroupResources(""), 6);
    EXPECT_EQ(f.manager.CountGroupResources("Nothing"), 0);
}

TEST(ResourceManagerGroups, UnloadingAllReleasesEveryGroupAndKeepsTheNames) {
    GameFixture f("unloadall");
    ASSERT_TRUE(f.manager.LoadGroup("Game"));
    ASSERT_TRUE(f.manager.LoadGroup("Menu"));
    // The empty name unloads every group's resources, yet IsGroupLoaded still answers true for
    // both groups.
    f.manager.UnloadGroup("");
    EXPECT_EQ(f.manager.DD("IMAGE_b"), nullptr);
    EXPECT_EQ(f.manager.DD("MENU_a"), nullptr);
    EXPECT_TRUE(f.manager.IsGroupLoaded("Game"));
    EXPECT_TRUE(f.manager.IsGroupLoaded("Menu"));
    // The shared image lost its last handle.
    for (auto& [key, slot] : f.host.slots) EXPECT_EQ(slot.mRefCount, 0);
}

TEST(ResourceManagerGroups, StepsWithoutABegunGroupLoadNothing) {
    // No section read and no group begun.
    Lumo::ResourceManager empty(nullptr);
    EXPECT_FALSE(empty.LoadNextInGroup());

    // After the manifest the last section's list is current, but no load has begun there.
    GameFixture f("nobegin");
    // Reading the manifest alone loads nothing and acquires no file.
    EXPECT_FALSE(f.manager.LoadNextInGroup());
    EXPECT_FALSE(f.manager.HasFailed());
    EXPECT_EQ(f.manager.DD("MENU_a"), nullptr);
    EXPECT_TRUE(f.host.acquired.empty());
}

TEST(ResourceManagerGroups, UndeclaredGroupIsEmpty) {
    GameFixture f("undeclared");
    // An unknown group name gives an empty load: no step, no failure, and LoadGroup succeeds.
    f.manager.BeginGroupLoad("Nowhere");
    EXPECT_FALSE(f.manager.LoadNextInGroup());
    EXPECT_FALSE(f.manager.HasFailed());
    EXPECT_TRUE(f.manager.LoadGroup("Nowhere"));
}

// b.png is missing: with missing images refused the group stops there.
TEST(ResourceManagerGroups, MissingImageStopsTheGroupUnlessAllowed) {
    // Steps go a, b, c, then the sound. When b is refused, its step returns false, the manager has
    // failed and later steps return false, so c stays unloaded; when allowed, the step returns
    // true and c loads next.
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        GameFixture f(allow ? "missing-on" : "missing-off");
        std::filesystem::remove(f.folder.Path("images/b.png"));
        f.manager.SetAllowMissingImages(allow);
        f.manager.BeginGroupLoad("Game");
        EXPECT_TRUE(f.manager.LoadNextInGroup());
        EXPECT_EQ(f.manager.LoadNextInGroup(), allow);
        EXPECT_EQ(f.manager.HasFailed(), !allow);
        EXPECT_EQ(f.manager.LoadNextInGroup(), allow);
        EXPECT_EQ(f.manager.DD("IMAGE_c") != nullptr, allow);
        if (allow) {
            // An allowed missing image gives a handle with no image instead of an exception.
            EXPECT_EQ(f.manager.GetImageOrThrow("IMAGE_b").GetImage(), nullptr);
            EXPECT_NE(f.manager.GetImageOrThrow("IMAGE_c").GetImage(), nullptr);
            // The skipped image is tried again only by a new pass over the group.
            f.WritePng("images/b.png", 2, 2, kRed);
            // The pass has already moved past b, so its next step is the sound and then the end.
            EXPECT_TRUE(f.manager.LoadNextInGroup());  // the sound
            EXPECT_FALSE(f.manager.LoadNextInGroup());
            EXPECT_EQ(f.manager.DD("IMAGE_b"), nullptr);
            f.host.PurgeSharedImages();  // the empty cache entry of the failed read
            // The new pass skips the loaded a without acquiring it again, so its first step reads
            // b, now found because the purge dropped the empty entry.
            f.manager.BeginGroupLoad("Game");
            EXPECT_TRUE(f.manager.LoadNextInGroup());
            EXPECT_NE(f.manager.DD("IMAGE_b"), nullptr);
            EXPECT_EQ(f.host.acquired["images/a.png"], 1);
        } else {
            // The text names the path with the default folder in front.
            EXPECT_EQ(f.manager.GetErrorMessage(), "Failed to load image: images/b.png");
            // A retry stops at b again and does not mark the group.
            EXPECT_FALSE(f.manager.LoadGroup("Game"));
            EXPECT_FALSE(f.manager.IsGroupLoaded("Game"));
            // What loaded before the failure stays loaded.
            EXPECT_NE(f.manager.DD("IMAGE_a"), nullptr);
        }
    }
}

// The hook hears of each successful load, and of nothing else.
TEST(ResourceManagerGroups, ResourceLoadedFollowsEachSuccessOnly) {
    // A probe whose hook records the id of every resource it is told of.
    struct LoadedProbe : resfixture::ManagerProbe {
        using ManagerProbe::ManagerProbe;
        void ResourceLoaded(BaseRes* res) override { loaded.push_back(res->mId); }
        std::vector<std::string> loaded;
    };
    GameFixture f("loadedhook");
    std::filesystem::remove(f.folder.Path("images/c.png"));
    // A second manager on the same host, reading the manifest the fixture wrote.
    LoadedProbe probe(&f.host);
    ASSERT_TRUE(probe.ReadManifest("resources.xml"));
    // c.png is gone, so the first load stops at c after a and b.
    EXPECT_FALSE(probe.LoadGroup("Game"));
    EXPECT_EQ(probe.loaded, (std::vector<std::string>{"IMAGE_a", "IMAGE_b"}));
    // An image allowed to be missing is no load.
    probe.loaded.clear();
    probe.SetAllowMissingImages(true);
    EXPECT_TRUE(probe.LoadGroup("Game"));
    // On the retry a and b are already loaded and c is skipped as missing, leaving the sound as
    // the only load.
    EXPECT_EQ(probe.loaded, (std::vector<std::string>{"BOOM_SND"}));
}

TEST(ResourceManagerGroups, LookupsAnswerOrThrowWithTheFirstError) {
    GameFixture f("lookups");
    ASSERT_TRUE(f.manager.LoadGroup("Game"));
    Lumo::SharedImageHandle handle = f.manager.GetImageOrThrow("IMAGE_a");
    EXPECT_EQ(handle.GetDDImage(), f.manager.DD("IMAGE_a"));
    // One count for the record and one for this handle.
    EXPECT_EQ(handle.mShared->mRefCount, 2);
    EXPECT_EQ(f.manager.GetSoundOrThrow("BOOM_SND"), 7);

    struct Case {
        std::function<void()> lookup;
        const char* text;
    };
    // MENU_a is declared but its group is not loaded, and the program-made image is never loaded,
    // so both throw like ids that were never declared.
    const Case cases[] = {
        {[&] { f.manager.GetImageOrThrow("MENU_a"); }, "Image resource not found: MENU_a"},
        {[&] { f.manager.GetImageOrThrow("IMAGE_SCREEN"); },
         "Image resource not found: IMAGE_SCREEN"},
        {[&] { f.manager.GetSoundOrThrow("NONE_SND"); }, "Sound resource not found: NONE_SND"},
        {[&] { f.manager.GetFontOrThrow("FONT_X"); }, "Font resource not found: FONT_X"},
    };
    for (const Case& c : cases) {
        f.manager.BeginGroupLoad("Menu");  // clears the error
        try {
            c.lookup();
            ADD_FAILURE() << c.text;
        } catch (const ResourceManagerException& e) {
            EXPECT_EQ(e.mText, c.text);
        }
        // Each throw also leaves the manager failed.
        EXPECT_TRUE(f.manager.HasFailed());
    }

    // A second miss carries the text of the first.
    try {
        // No BeginGroupLoad since the last case, so the stored first error is thrown instead of a
        // text for BOOM2_SND.
        f.manager.GetSoundOrThrow("BOOM2_SND");
        ADD_FAILURE();
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(e.mText, "Font resource not found: FONT_X");
    }
}

TEST(ResourceManagerGroups, DeclaredButUnloadedSoundThrows) {
    GameFixture f("unloadedsound");
    try {
        // The Game group was never loaded, so the declared record has no id yet.
        f.manager.GetSoundOrThrow("BOOM_SND");
        ADD_FAILURE();
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(e.mText, "Sound resource not found: BOOM_SND");
    }
    // Missing sounds are never allowed.
    f.manager.SetAllowMissingImages(true);
    EXPECT_THROW(f.manager.GetSoundOrThrow("BOOM_SND"), ResourceManagerException);
}

// The loading thread loads step by step while the main thread switches missing images and
// looks up another group's images; every step and lookup must see whole state.
TEST(ResourceManagerGroups, LoadingThreadAndMainThreadShareTheManager) {
    GameFixture f("threads");
    // MENU_a holds the same cached images/a.png that the loader acquires and releases for IMAGE_a
    // each round, so both threads touch that entry.
    ASSERT_TRUE(f.manager.LoadGroup("Menu"));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 50; ++round) {
            f.manager.BeginGroupLoad("Game");
            while (f.manager.LoadNextInGroup()) {
            }
            f.manager.UnloadGroup("Game");
        }
        // done is atomic, so the main loop sees the loader's end and stops.
        done = true;
    });
    int lookups = 0;
    while (!done) {
        // The flag flips on every lookup while the loader's steps read it.
        f.manager.SetAllowMissingImages(lookups % 2 == 0);
        EXPECT_NE(f.manager.GetImageOrThrow("MENU_a").GetImage(), nullptr);
        ++lookups;
    }
    loader.join();
    // No step or lookup failed in any round.
    EXPECT_FALSE(f.manager.HasFailed());
}

}  // namespace
