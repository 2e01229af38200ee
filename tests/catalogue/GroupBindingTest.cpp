// Binding loaded groups to their globals: order, the failure rule and its partial state,
// the allow-missing-images switch, rebinding, and the sky tables.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/GroupBinders.h"
#include "catalogue/SkyGroups.h"
#include "resources/ResourceManagerFixture.h"

namespace {

using resfixture::ManagerFixture;
using testing::_;
using testing::Return;

// A marker pointer written into slots before a bind, so any slot still equal to it afterwards is
// one the binder did not write.
Lumo::Image* const kOld = reinterpret_cast<Lumo::Image*>(0x1000);  // never dereferenced

std::string FrameId(const std::string& prefix, int k)
{
    // Pads one-digit frame numbers to two digits: FrameId("IMAGE_DAY_CENTER", 5) gives
    // "IMAGE_DAY_CENTER05", and 17 gives "IMAGE_DAY_CENTER17".
    return prefix + (k < 10 ? "0" : "") + std::to_string(k);
}

// A scratch folder whose manifest has the given groups of one-pixel images.
struct BindFixture : ManagerFixture {
    explicit BindFixture(const std::string& tag) : ManagerFixture(tag) {}

    // <Image> elements of the ids, each with its own file.
    std::string Images(const std::vector<std::string>& ids)
    {
        std::string body;
        for (const std::string& id : ids) {
            // The last argument is built from the length of the text written so far, so each id's
            // file differs from the one before: the first gets 0xFF000000, and the second gets
            // that value ORed with the length of the first element.
            WritePng(id + ".png", 2, 1, 0xFF000000u | uint32_t(body.size()));
            body += "<Image id=\"" + id + "\" path=\"" + id + ".png\"/>\n";
        }
        return body;
    }

    std::string Group(const std::string& name, const std::string& elements)
    {
        // Several of these strings can be joined into one manifest, as the sky test does with
        // forty groups.
        return "<Resources id=\"" + name + "\">\n" + elements + "</Resources>\n";
    }
};

// With a skip, that frame is left out: Frames("IMAGE_EVENING_CENTER", 18, 5) gives the 17 ids 00
// to 17 without 05. The default of -1 never matches, so every frame is kept.
std::vector<std::string> Frames(const std::string& prefix, int count, int skip = -1)
{
    std::vector<std::string> ids;
    for (int k = 0; k < count; ++k)
        if (k != skip) ids.push_back(FrameId(prefix, k));
    return ids;
}

// The slots of a group of frames, in frame order.
std::vector<Lumo::Image**> Slots(std::span<const Lumo::ResourceEntry> entries)
{
    std::vector<Lumo::Image**> slots;
    // Meant for groups of images only, since a non-image entry would add a null slot that Fill
    // then writes through.
    for (const Lumo::ResourceEntry& e : entries) slots.push_back(e.mImage);
    return slots;
}

void Fill(const std::vector<Lumo::Image**>& slots, Lumo::Image* value)
{
    for (Lumo::Image** slot : slots) *slot = value;
}

TEST(GroupBinding, ALoadedGroupBindsEveryFrameAndKeepsTheCounts)
{
    BindFixture fx("bind-all");
    fx.ReadManifest(fx.Group("DAY2", fx.Images(Frames("IMAGE_DAY_CENTER", 18))));
    ASSERT_TRUE(fx.manager.LoadGroup("DAY2"));
    const auto slots = Slots(Lumo::gDay2Entries);
    // Every slot starts as the marker, so the checks below show that the binder overwrote all 18
    // of them.
    Fill(slots, kOld);

    ASSERT_TRUE(Lumo::BindDay2Resources(&fx.manager));
    for (int k = 0; k < 18; ++k) {
        const std::string id = FrameId("IMAGE_DAY_CENTER", k);
        // Slot k belongs to frame k because gDay2Entries lists the frames in order.
        EXPECT_EQ(*slots[size_t(k)], fx.manager.DD(id)) << id;
        // The record's own handle is the only reference left.
        EXPECT_EQ(fx.manager.Image(id).mImage.mShared->mRefCount, 1) << id;
    }
    // The same value is seen through the named global, so the entry's slot is that global itself.
    EXPECT_EQ(Lumo::IMAGE_DAY_CENTER17, fx.manager.DD("IMAGE_DAY_CENTER17"));

    // Binding again gives the same pointers.
    std::vector<Lumo::Image*> first;
    // With the group still loaded, a second bind must leave each slot's pointer unchanged.
    for (Lumo::Image** slot : slots) first.push_back(*slot);
    ASSERT_TRUE(Lumo::BindDay2Resources(&fx.manager));
    for (size_t k = 0; k < slots.size(); ++k) EXPECT_EQ(*slots[k], first[k]);
}

TEST(GroupBinding, AGroupNotLoadedFailsAtItsFirstIdAndChangesNothing)
{
    BindFixture fx("bind-unloaded");
    fx.ReadManifest(fx.Group("DAY2", fx.Images(Frames("IMAGE_DAY_CENTER", 18))));
    const auto slots = Slots(Lumo::gDay2Entries);
    Fill(slots, kOld);

    // DAY2 is declared in the manifest but never loaded, so the lookup of the very first id fails.
    // The binder then returns false, writes no slot, and leaves the manager in its failed state.
    EXPECT_FALSE(Lumo::BindDay2Resources(&fx.manager));
    for (Lumo::Image** slot : slots) EXPECT_EQ(*slot, kOld);
    EXPECT_TRUE(fx.manager.HasFailed());
    EXPECT_EQ(fx.manager.GetErrorMessage(), "Image resource not found: IMAGE_DAY_CENTER00");
}

TEST(GroupBinding, AMissingIdStopsTheBindingThereUnlessMissingImagesAreAllowed)
{
    BindFixture fx("bind-missing");
    fx.ReadManifest(fx.Group("EVENING2", fx.Images(Frames("IMAGE_EVENING_CENTER", 18, 5))));
    ASSERT_TRUE(fx.manager.LoadGroup("EVENING2"));
    const auto slots = Slots(Lumo::gEvening2Entries);
    Fill(slots, kOld);

    // Frame 05 is not in the manifest. Binding goes in entry order and stops at the first missing
    // id, so slots 00 to 04 are bound and 05 to 17 keep the marker.
    EXPECT_FALSE(Lumo::BindEvening2Resources(&fx.manager));
    for (int k = 0; k < 18; ++k) {
        if (k < 5)
            EXPECT_EQ(*slots[size_t(k)], fx.manager.DD(FrameId("IMAGE_EVENING_CENTER", k))) << k;
        else
            EXPECT_EQ(*slots[size_t(k)], kOld) << k;
    }
    EXPECT_EQ(fx.manager.GetErrorMessage(), "Image resource not found: IMAGE_EVENING_CENTER05");

    // With the switch on the missing frame binds as null and the rest are bound.
    fx.manager.SetAllowMissingImages(true);
    // The marker is put back so this bind has to write every slot again.
    Fill(slots, kOld);
    EXPECT_TRUE(Lumo::BindEvening2Resources(&fx.manager));
    EXPECT_EQ(Lumo::IMAGE_EVENING_CENTER05, nullptr);
    EXPECT_EQ(Lumo::IMAGE_EVENING_CENTER04, fx.manager.DD("IMAGE_EVENING_CENTER04"));
    EXPECT_EQ(Lumo::IMAGE_EVENING_CENTER17, fx.manager.DD("IMAGE_EVENING_CENTER17"));
}

TEST(GroupBinding, MissingFontsAndSoundsFailWhateverTheSwitch)
{
    BindFixture fx("bind-kinds");
    // "Common" without its first sound: everything else is there.
    std::vector<std::string> images;
    std::string sounds;
    for (const Lumo::ResourceEntry& e : Lumo::gCommonEntries) {
        if (e.mImage) images.push_back(e.mId);
        if (e.mSound && std::string(e.mId) != "APPLAUSE_SND")
            sounds += "<Sound id=\"" + std::string(e.mId) + "\" path=\"s.wav\"/>\n";
    }
    // The mocked sound manager hands out ids 1, 2, 3 and so on, and every file load succeeds.
    // Because of this, only the undeclared APPLAUSE_SND can fail.
    int nextId = 1;
    ON_CALL(fx.host.sounds, FindUnusedId()).WillByDefault([&] { return nextId++; });
    ON_CALL(fx.host.sounds, LoadSoundFile(_, _)).WillByDefault(Return(true));
    fx.ReadManifest(fx.Group("Common", fx.Images(images) + sounds));
    ASSERT_TRUE(fx.manager.LoadGroup("Common")) << fx.manager.GetErrorMessage();
    // The switch is on here to show that it covers images only.
    fx.manager.SetAllowMissingImages(true);
    // Both sounds are preset to 77. After the failure neither may change: the missing sound is not
    // written, and the bind stops before CAMPAIGN_SND.
    Lumo::APPLAUSE_SND = 77;
    Lumo::CAMPAIGN_SND = 77;

    EXPECT_FALSE(Lumo::BindCommonResources(&fx.manager));
    EXPECT_EQ(Lumo::APPLAUSE_SND, 77);
    EXPECT_EQ(Lumo::CAMPAIGN_SND, 77);
    EXPECT_EQ(fx.manager.GetErrorMessage(), "Sound resource not found: APPLAUSE_SND");

    // RussianFonts is neither declared nor loaded, so its first font is missing and the bind fails
    // even though the switch is still on.
    Lumo::FONT_BIG_TIMER = nullptr;
    EXPECT_FALSE(Lumo::BindRussianFontsResources(&fx.manager));
}

TEST(GroupBinding, RebindingAfterAReloadTakesTheNewImages)
{
    BindFixture fx("bind-reload");
    fx.ReadManifest(fx.Group("Boat3", fx.Images(Frames("IMAGE_S1_", 26))));
    ASSERT_TRUE(fx.manager.LoadGroup("Boat3"));
    ASSERT_TRUE(Lumo::BindBoat3Resources(&fx.manager));
    // The unload drops the group's resources but must not clear the globals it bound.
    fx.manager.UnloadGroup("Boat3");
    // Unloading leaves the globals alone.
    EXPECT_NE(Lumo::IMAGE_S1_13, nullptr);
    // The host's shared images are purged before the reload, as LoadAndBindScenery does between
    // groups.
    fx.host.PurgeSharedImages();
    ASSERT_TRUE(fx.manager.LoadGroup("Boat3"));

    // The rebind must take the reloaded images, so each global is compared with what the manager
    // gives now, not with the first bind.
    ASSERT_TRUE(Lumo::BindBoat3Resources(&fx.manager));
    for (int k = 0; k < 26; ++k)
        EXPECT_EQ(*Lumo::gBoat3Entries[size_t(k)].mImage, fx.manager.DD(FrameId("IMAGE_S1_", k)));
}

TEST(GroupBinding, LookupsGoByIdAlone)
{
    BindFixture fx("bind-by-id");
    // The frames are filed under another group; "MORNING2" is not in the manifest at all.
    fx.ReadManifest(fx.Group("Elsewhere", fx.Images(Frames("IMAGE_MORNING_RIGHT", 18))));
    ASSERT_TRUE(fx.manager.LoadGroup("Elsewhere"));
    Fill(Slots(Lumo::gMorning3Entries), kOld);
    Fill(Slots(Lumo::gMorning2Entries), kOld);

    EXPECT_TRUE(Lumo::BindMorning3Resources(&fx.manager));
    EXPECT_EQ(Lumo::IMAGE_MORNING_RIGHT00, fx.manager.DD("IMAGE_MORNING_RIGHT00"));
    EXPECT_EQ(Lumo::IMAGE_MORNING_RIGHT17, fx.manager.DD("IMAGE_MORNING_RIGHT17"));

    EXPECT_FALSE(Lumo::BindMorning2Resources(&fx.manager));
    // The failure names IMAGE_MORNING_CENTER00, the first id MORNING2 asks for, and every MORNING2
    // slot keeps the marker.
    EXPECT_EQ(fx.manager.GetErrorMessage(), "Image resource not found: IMAGE_MORNING_CENTER00");
    for (Lumo::Image** slot : Slots(Lumo::gMorning2Entries)) EXPECT_EQ(*slot, kOld);
}

// A manager whose image lookups fail with a foreign exception from the given call on.
struct ThrowingManager : resfixture::ManagerProbe {
    using ManagerProbe::ManagerProbe;
    Lumo::SharedImageHandle GetImageOrThrow(const std::string& id) override
    {
        // The count runs across all lookups. With failAt at 3, the first two lookups succeed and
        // the third throws.
        if (++calls >= failAt) throw std::runtime_error("out of memory");
        return ManagerProbe::GetImageOrThrow(id);
    }
    int calls = 0;
    int failAt = 3;
};

TEST(GroupBinding, OtherExceptionsReachTheCaller)
{
    BindFixture fx("bind-foreign");
    fx.ReadManifest(fx.Group("NIGHT1", fx.Images(Frames("IMAGE_NIGHT_LEFT", 18))));
    ThrowingManager manager(&fx.host);
    ASSERT_TRUE(manager.ReadManifest("resources.xml"));
    ASSERT_TRUE(manager.LoadGroup("NIGHT1"));
    const auto slots = Slots(Lumo::gNight1Entries);
    Fill(slots, kOld);

    // The runtime_error is not turned into a false return. Frames 00 and 01 are bound, and frame
    // 02, whose lookup threw, keeps the marker.
    EXPECT_THROW(Lumo::BindNight1Resources(&manager), std::runtime_error);
    EXPECT_EQ(Lumo::IMAGE_NIGHT_LEFT01, manager.DD("IMAGE_NIGHT_LEFT01"));
    EXPECT_EQ(Lumo::IMAGE_NIGHT_LEFT02, kOld);
}

TEST(GroupBinding, EverySkyRowBindsOnlyTheSkyOfItsGroup)
{
    BindFixture fx("bind-sky");
    struct Table {
        const Lumo::SkyGroupEntry* rows;
        const char* prefix;
    };
    // Each table's ten rows must name the groups prefix0 to prefix9, for example SKY_NIGHT3. Each
    // such group holds the single image IMAGE_SKY_NIGHT3.
    const Table tables[] = {{Lumo::gSkyDayGroups, "SKY_DAY"},
                            {Lumo::gSkyNightGroups, "SKY_NIGHT"},
                            {Lumo::gSkyEveningGroups, "SKY_EVENING"},
                            {Lumo::gSkyMorningGroups, "SKY_MORNING"}};
    std::string body;
    for (const Table& t : tables)
        for (int n = 0; n < 10; ++n) {
            const std::string group = t.prefix + std::to_string(n);
            body += fx.Group(group, fx.Images({"IMAGE_" + group}));
        }
    fx.ReadManifest(body);

    for (const Table& t : tables)
        for (int n = 0; n < 10; ++n) {
            const Lumo::SkyGroupEntry& row = t.rows[n];
            // The row's position in its table must match the digit in its group name.
            ASSERT_EQ(row.mGroupName, t.prefix + std::to_string(n));
            ASSERT_TRUE(fx.manager.LoadGroup(row.mGroupName));
            // Every sky global is old but the row's own one.
            for (const Lumo::ResourceGroup& g : Lumo::ResourceGroups())
                if (std::string(g.mName).starts_with("SKY_")) *g.mEntries[0].mImage = kOld;
            ASSERT_TRUE(row.mBinder(&fx.manager));
            for (const Lumo::ResourceGroup& g : Lumo::ResourceGroups()) {
                if (!std::string(g.mName).starts_with("SKY_")) continue;
                const Lumo::Image* expected =
                    g.mName == row.mGroupName ? fx.manager.DD("IMAGE_" + row.mGroupName) : kOld;
                EXPECT_EQ(*g.mEntries[0].mImage, expected) << row.mGroupName << " " << g.mName;
            }
        }
}

}  // namespace
