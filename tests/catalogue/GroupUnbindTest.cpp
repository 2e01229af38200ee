// The manager's listener for unloaded groups set to UnbindGroup: a group let go takes its
// globals with it, the other groups keep theirs, and the manager's end unbinds them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/GroupBinders.h"
#include "resources/ResourceManagerFixture.h"

namespace {

using resfixture::ManagerFixture;

// Two groups of one-pixel images, loaded, bound and watched by UnbindGroup.
struct UnbindFixture : ManagerFixture {
    explicit UnbindFixture(const std::string& tag) : ManagerFixture(tag)
    {
        std::string manifest;
        for (const auto& [group, entries] : {std::pair{"DAY2", Lumo::gDay2Entries}, {"Boat3", Lumo::gBoat3Entries}}) {
            manifest += "<Resources id=\"" + std::string(group) + "\">\n";
            for (const Lumo::ResourceEntry& e : entries) {
                WritePng(std::string(e.mId) + ".png", 2, 1, 0xFF000000u);
                manifest += "<Image id=\"" + std::string(e.mId) + "\" path=\"" + e.mId + ".png\"/>\n";
            }
            manifest += "</Resources>\n";
        }
        ReadManifest(manifest);
        manager.SetGroupUnloadedListener(Lumo::UnbindGroup);
        EXPECT_TRUE(manager.LoadGroup("DAY2") && Lumo::BindDay2Resources(&manager));
        EXPECT_TRUE(manager.LoadGroup("Boat3") && Lumo::BindBoat3Resources(&manager));
    }
};

int CountBound(std::span<const Lumo::ResourceEntry> entries)
{
    int bound = 0;
    for (const Lumo::ResourceEntry& e : entries) bound += *e.mImage != nullptr;
    return bound;
}

TEST(GroupUnbind, AnUnloadedGroupLosesItsGlobalsAndTheOthersKeepTheirs)
{
    UnbindFixture fx("unbind-one");
    ASSERT_EQ(CountBound(Lumo::gDay2Entries), int(Lumo::gDay2Entries.size()));
    ASSERT_EQ(CountBound(Lumo::gBoat3Entries), int(Lumo::gBoat3Entries.size()));

    fx.manager.UnloadGroup("DAY2");
    EXPECT_EQ(CountBound(Lumo::gDay2Entries), 0);
    for (const Lumo::ResourceEntry& e : Lumo::gBoat3Entries) EXPECT_EQ(*e.mImage, fx.manager.DD(e.mId)) << e.mId;

    // Everything let go at once.
    fx.manager.UnloadGroup("");
    EXPECT_EQ(CountBound(Lumo::gBoat3Entries), 0);
}

TEST(GroupUnbind, TheManagersEndUnbindsEveryGroup)
{
    {
        UnbindFixture fx("unbind-end");
        ASSERT_GT(CountBound(Lumo::gBoat3Entries), 0);
    }
    EXPECT_EQ(CountBound(Lumo::gDay2Entries), 0);
    EXPECT_EQ(CountBound(Lumo::gBoat3Entries), 0);
}

}  // namespace
