// The id tables: group sizes and kinds, binding order, and one global per id.
#include "catalogue/ResourceIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lumo::ResourceEntry;
using Lumo::ResourceGroup;

// Scans the catalogue's groups in order and returns the first whose name equals the given one, or
// nullptr when none does; Ids and the later lookups dereference the result, so they may only name
// groups that exist.
const ResourceGroup* FindGroup(std::string_view name)
{
    for (const ResourceGroup& group : Lumo::ResourceGroups())
        if (name == group.mName) return &group;
    return nullptr;
}

// Copies the group's entry ids in table order, which is binding order, so the order tests can
// compare positions in the returned vector.
std::vector<std::string> Ids(std::string_view groupName)
{
    std::vector<std::string> ids;
    for (const ResourceEntry& e : FindGroup(groupName)->mEntries) ids.push_back(e.mId);
    return ids;
}

struct Count {
    int images = 0;
    int sounds = 0;
    int fonts = 0;
};

// Tallies a group's entries by which slot is set; a wrong number of set slots is reported with the
// id, but counting goes on and such an entry adds to every kind it has.
Count CountKinds(const ResourceGroup& group)
{
    Count c;
    for (const ResourceEntry& e : group.mEntries) {
        // Exactly one slot per entry.
        EXPECT_EQ((e.mImage != nullptr) + (e.mSound != nullptr) + (e.mFont != nullptr), 1)
            << e.mId;
        c.images += e.mImage != nullptr;
        c.sounds += e.mSound != nullptr;
        c.fonts += e.mFont != nullptr;
    }
    return c;
}

TEST(ResourceIds, EveryGroupHasItsIdsOfItsKinds)
{
    struct Case {
        const char* group;
        int images, sounds, fonts;
    };
    // The 52 named groups with their expected images, sounds and fonts; the 40 sky groups checked
    // below bring the total to 92.
    const Case cases[] = {
        {"Common", 49, 24, 0}, {"RussianFonts", 0, 0, 23}, {"TitleScreen", 7, 0, 0},
        {"PelloranIcon", 3, 0, 0}, {"Menu", 15, 0, 0}, {"Game", 607, 0, 0},
        {"CruiserAgano", 27, 0, 0}, {"CruiserFurutaka", 25, 0, 0}, {"CruiserKuma", 28, 0, 0},
        {"CruiserMogami", 28, 0, 0}, {"CruiserNaka", 28, 0, 0}, {"CruiserTakao", 25, 0, 0},
        {"TraderAkita", 29, 0, 0}, {"TraderHakusika", 28, 0, 0}, {"TraderNagara", 29, 0, 0},
        {"TraderZinbu", 28, 0, 0}, {"CarrierAkitsu", 29, 0, 0}, {"CarrierHiryu", 28, 0, 0},
        {"CarrierShokaku", 28, 0, 0}, {"CarrierTaiho", 28, 0, 0},
        {"DestroyerAkizuki", 29, 0, 0}, {"DestroyerAsashio", 27, 0, 0},
        {"DestroyerFubuki", 29, 0, 0}, {"DestroyerMutsuki", 29, 0, 0},
        {"BattleshipFuso", 27, 0, 0}, {"BattleshipIse", 29, 0, 0}, {"BattleshipIse2", 29, 0, 0},
        {"BattleshipKongo", 29, 0, 0}, {"BattleshipYamato", 29, 0, 0},
        {"PreloadDay", 2, 0, 0}, {"PreloadEvening", 2, 0, 0}, {"PreloadNight", 2, 0, 0},
        {"PreloadMorning", 2, 0, 0}, {"PreloadObjects", 10, 0, 0}, {"Objects", 130, 0, 0},
        {"Boat1", 26, 0, 0}, {"Boat2", 26, 0, 0}, {"Boat3", 26, 0, 0}, {"Boat4", 26, 0, 0},
        {"Boat5", 26, 0, 0}, {"DAY1", 18, 0, 0}, {"DAY2", 18, 0, 0}, {"DAY3", 18, 0, 0},
        {"EVENING1", 18, 0, 0}, {"EVENING2", 18, 0, 0}, {"EVENING3", 18, 0, 0},
        {"NIGHT1", 18, 0, 0}, {"NIGHT2", 18, 0, 0}, {"NIGHT3", 18, 0, 0},
        {"MORNING1", 18, 0, 0}, {"MORNING2", 18, 0, 0}, {"MORNING3", 18, 0, 0},
    };
    for (const Case& c : cases) {
        const ResourceGroup* group = FindGroup(c.group);
        // ASSERT inside the loop ends the whole test at the first missing group, so later cases
        // are not checked after one is absent.
        ASSERT_NE(group, nullptr) << c.group;
        const Count n = CountKinds(*group);
        EXPECT_EQ(n.images, c.images) << c.group;
        EXPECT_EQ(n.sounds, c.sounds) << c.group;
        EXPECT_EQ(n.fonts, c.fonts) << c.group;
    }
    // The sky groups: one picture each, named after the group.
    for (std::string time : {"DAY", "NIGHT", "EVENING", "MORNING"})
        for (int k = 0; k < 10; ++k) {
            // Builds names such as SKY_DAY0 and SKY_MORNING9, ten for each of the four times; each
            // group must hold exactly the id IMAGE_ plus its own name.
            const std::string name = "SKY_" + time + std::to_string(k);
            ASSERT_NE(FindGroup(name), nullptr) << name;
            EXPECT_EQ(Ids(name), std::vector<std::string>{"IMAGE_" + name});
        }

    int groups = 0, ids = 0;
    Count all;
    // Walks every group again, the sky groups included, so the one-slot rule is checked for all
    // entries; only sound and font totals are kept.
    for (const ResourceGroup& group : Lumo::ResourceGroups()) {
        ++groups;
        ids += int(group.mEntries.size());
        const Count n = CountKinds(group);
        all.sounds += n.sounds;
        all.fonts += n.fonts;
    }
    EXPECT_EQ(groups, 92);
    // 1907 = 1860 images + 24 sounds + 23 fonts, where 1860 is 1820 from the named groups plus 40
    // sky images.
    EXPECT_EQ(ids, 1907);
    EXPECT_EQ(all.sounds, 24);
    EXPECT_EQ(all.fonts, 23);
}

TEST(ResourceIds, GroupsBindInAscendingByteOrder)
{
    // Strict less-than on string_view compares raw bytes, so each group must be sorted and must
    // not repeat an id.
    for (const ResourceGroup& group : Lumo::ResourceGroups())
        for (size_t i = 1; i < group.mEntries.size(); ++i)
            EXPECT_LT(std::string_view(group.mEntries[i - 1].mId),
                      std::string_view(group.mEntries[i].mId))
                << group.mName;

    // Returns false when either id is missing, so each check also proves both ids are present.
    auto before = [](const std::vector<std::string>& ids, const char* a, const char* b) {
        auto pa = std::find(ids.begin(), ids.end(), a), pb = std::find(ids.begin(), ids.end(), b);
        return pa != ids.end() && pb != ids.end() && pa < pb;
    };
    const auto common = Ids("Common");
    // '0' (0x30) sorts before '_' (0x5F), so O_10 comes before O_1_; the same rule puts
    // NOTIFICATION before NO_ since 'T' is below '_'.
    EXPECT_TRUE(before(common, "IMAGE_O_10_ADM", "IMAGE_O_1_ENSIGN"));
    EXPECT_TRUE(before(common, "IMAGE_NOTIFICATION", "IMAGE_NO_BUTTONS_DLG"));
    EXPECT_TRUE(before(common, "HIGH_SCORES_SND", "IMAGE_ADMIRAL"));
    EXPECT_TRUE(before(common, "IMAGE_VICE_ADMIRAL", "LASER_DOUBLE_SND"));
    EXPECT_EQ(common.front(), "APPLAUSE_SND");
    EXPECT_EQ(common.back(), "WOW_SND");

    const auto game = Ids("Game");
    // LASER1 is a prefix of LASER10, so it comes first; LASER10 then precedes LASER2 because '1'
    // is below '2'.
    EXPECT_TRUE(before(game, "IMAGE_LASER1", "IMAGE_LASER10"));
    EXPECT_TRUE(before(game, "IMAGE_LASER10", "IMAGE_LASER2"));
    // Lower-case names come after every upper-case one, and keep their case.
    EXPECT_TRUE(before(game, "IMAGE_US_TRADE_ICON", "IMAGE_fair"));
    EXPECT_TRUE(before(game, "IMAGE_FON_BIG_LASER_RELOADING", "IMAGE_fon_big"));
    EXPECT_EQ(game.back(), "IMAGE_torp");
    // The series that start at 2.
    EXPECT_TRUE(before(game, "IMAGE_FW0002", "IMAGE_FW0014"));
    // Equality with end() means the id is absent from Game.
    EXPECT_TRUE(std::find(game.begin(), game.end(), "IMAGE_FW0001") == game.end());
    EXPECT_TRUE(std::find(game.begin(), game.end(), "IMAGE_FX50001") == game.end());
    EXPECT_TRUE(before(game, "IMAGE_FX50002", "IMAGE_FX50040"));
}

TEST(ResourceIds, FrameGroupsRunFromZeroWithoutGaps)
{
    struct Case {
        const char* group;
        const char* first;
        const char* last;
    };
    // Each last id follows from the group's count, e.g. CruiserTakao's 25 frames run _00 to _24;
    // Objects ends with a STATIC name because 'S' sorts after every digit.
    const Case cases[] = {
        {"CruiserTakao", "IMAGE_CRUISER_TAKAO_00", "IMAGE_CRUISER_TAKAO_24"},
        {"DestroyerAsashio", "IMAGE_DESTROYER_ASASHIO_00", "IMAGE_DESTROYER_ASASHIO_26"},
        {"BattleshipIse2", "IMAGE_BATTLESHIP_ISE2_00", "IMAGE_BATTLESHIP_ISE2_28"},
        {"TraderZinbu", "IMAGE_TRADER_ZINBU_00", "IMAGE_TRADER_ZINBU_27"},
        {"Boat2", "IMAGE_T1_00", "IMAGE_T1_25"},
        {"Boat5", "IMAGE_G1_00", "IMAGE_G1_25"},
        {"EVENING3", "IMAGE_EVENING_RIGHT00", "IMAGE_EVENING_RIGHT17"},
        {"NIGHT2", "IMAGE_NIGHT_CENTER00", "IMAGE_NIGHT_CENTER17"},
        {"Objects", "IMAGE_OBJECT1_00", "IMAGE_OBJECT5_STATIC"},
    };
    for (const Case& c : cases) {
        const auto ids = Ids(c.group);
        // front() and back() need a non-empty group; every group listed here has a non-zero count
        // in the first test.
        EXPECT_EQ(ids.front(), c.first) << c.group;
        EXPECT_EQ(ids.back(), c.last) << c.group;
    }
}

TEST(ResourceIds, EachIdHasItsOwnGlobalInOneGroup)
{
    // The sets span all groups, so insert().second is false for an id or a global that appears a
    // second time anywhere.
    std::set<std::string> ids;
    std::set<const void*> slots;
    for (const ResourceGroup& group : Lumo::ResourceGroups())
        for (const ResourceEntry& e : group.mEntries) {
            EXPECT_TRUE(ids.insert(e.mId).second) << e.mId;
            // Takes whichever slot is set as the global's address, cast to const void* so image,
            // sound and font globals share one set.
            const void* slot = e.mImage ? static_cast<const void*>(e.mImage)
                               : e.mSound ? static_cast<const void*>(e.mSound)
                                          : static_cast<const void*>(e.mFont);
            EXPECT_TRUE(slots.insert(slot).second) << e.mId;
        }
    // The globals bear the ids' names.
    EXPECT_EQ(FindGroup("Common")->mEntries.front().mSound, &Lumo::APPLAUSE_SND);
    EXPECT_EQ(FindGroup("BattleshipIse")->mEntries.front().mImage,
              &Lumo::IMAGE_BATTLESHIP_ISE_00);
    EXPECT_EQ(FindGroup("RussianFonts")->mEntries.back().mFont, &Lumo::FONT_SCORE);
}

}  // namespace
