// The generated pictures: every image of the catalogue loads with a cel grid that divides it,
// at the sizes and cel layouts the board and the screens draw them with; and the generator
// writes the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "ContentFixture.h"
#include "board/ShipTable.h"
#include "game/GameStaticData.h"
#include "resources/ImageLib.h"

namespace {

using namespace contenttest;

struct ManifestImage {
    std::string path;
    int rows = 1;
    int cols = 1;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The image elements of the manifest the generator wrote.
const std::map<std::string, ManifestImage>& ManifestImages()
{
    static const std::map<std::string, ManifestImage> images = [] {
        std::map<std::string, ManifestImage> found;
        const std::string text = ReadText(GameDir() / "properties" / "resources.xml");
        const std::regex element(R"re(<Image id="([^"]+)" path="([^"]+)"( rows="(\d+)")?( cols="(\d+)")?)re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            found[m[1]] = {m[2], m[4].matched ? std::stoi(m[4]) : 1, m[6].matched ? std::stoi(m[6]) : 1};
        }
        return found;
    }();
    return images;
}

struct Loaded {
    std::unique_ptr<ImageLib::Image> image;
    ManifestImage entry;
    int CelWidth() const { return image->mWidth / entry.cols; }
    int CelHeight() const { return image->mHeight / entry.rows; }
};

Loaded Load(const std::string& id)
{
    const auto it = ManifestImages().find(id);
    if (it == ManifestImages().end()) return {};
    // A scenery image's path follows an environment folder; the first one holds them all.
    const std::string& path = it->second.path;
    const fs::path file = path[0] == '/' ? GameDir() / ("images/env1/day" + path) : GameDir() / path;
    return {ImageLib::ReadPNG(file.string()), it->second};
}

TEST(GeneratedImages, EveryImageLoadsWithAWholeCelGridAndSomethingToSee)
{
    for (const std::string& id : CatalogueIds(Kind::Image)) {
        SCOPED_TRACE(id);
        const Loaded l = Load(id);
        ASSERT_TRUE(l.image);
        EXPECT_EQ(l.image->mWidth % l.entry.cols, 0);
        EXPECT_EQ(l.image->mHeight % l.entry.rows, 0);
        bool visible = false;
        for (uint32_t p : l.image->mBits) visible |= (p >> 24) != 0;
        EXPECT_TRUE(visible);
    }
}

// The optional title pages are left out: neither the manifest nor the folder has them, so
// the title begins with the publisher's page.
TEST(GeneratedImages, TheOptionalTitlePagesAreLeftOut)
{
    ASSERT_EQ(kLeftOutImages.size(), 3u);
    for (const std::string& id : kLeftOutImages) {
        EXPECT_EQ(ManifestImages().count(id), 0u) << id;
        EXPECT_FALSE(fs::exists(GameDir() / "images" / "TitleScreen" / (id + ".png"))) << id;
    }
    EXPECT_TRUE(Load("IMAGE_PUBLISHER_LOGO").image);
}

// The torpedo and laser sprites of each aim sector have the size the aim path and the hit
// tests take from the game's data.
TEST(GeneratedImages, TorpedoSpritesHaveTheirSectorSizes)
{
    for (const char* family : {"IMAGE_TORPEDO", "IMAGE_TORPEDOW", "IMAGE_LASER", "IMAGE_LASERW"})
        for (int k = 0; k < Lumo::kTorpedoSectors; ++k) {
            const std::string id = family + std::to_string(k);
            const Loaded l = Load(id);
            ASSERT_TRUE(l.image) << id;
            EXPECT_EQ(l.image->mWidth, Lumo::gTorpedoFrameSizes[k].mX) << id;
            EXPECT_EQ(l.image->mHeight, Lumo::gTorpedoFrameSizes[k].mY) << id;
        }
}

struct Layout {
    const char* id;
    int minWidth, minHeight;  // at least
    int cels;                 // rows x cols, 0: any
    bool squareCels;
};

TEST(GeneratedImages, InterfacePicturesHaveTheLayoutsTheirDrawingExpects)
{
    const Layout layouts[] = {
        // Dialogs place buttons up to (800 + 114, 552 + a button's height).
        {"IMAGE_DIALOG_BOX", 915, 600, 1, false},
        {"IMAGE_RANK_DIALOG_BACK", 915, 600, 1, false},
        {"IMAGE_PROMOTION_DIALOG_BACK", 915, 600, 1, false},
        // The name entry's two buttons side by side from x 51, their top at y 196.
        {"IMAGE_NO_BUTTONS_DLG", 51 + 2 * 202, 196 + 48, 1, false},
        {"IMAGE_BUTTON_NORMAL", 202, 48, 1, false},
        {"IMAGE_CHECKBOX", 2, 1, 2, false},       // unchecked and checked side by side
        {"IMAGE_SLIDER_TRACK", 1, 3, 3, false},   // three cels
        {"IMAGE_CURSOR_TARGET", 4, 1, 0, true},   // a strip of at least four square cels
        {"IMAGE_ISLAND_MAP", 1280, 720, 1, false},
        {"IMAGE_MENU_BACK", 1280, 720, 1, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.id);
        const Loaded l = Load(layout.id);
        ASSERT_TRUE(l.image);
        EXPECT_GE(l.image->mWidth, layout.minWidth);
        EXPECT_GE(l.image->mHeight, layout.minHeight);
        if (layout.cels) {
            EXPECT_EQ(l.entry.rows * l.entry.cols, layout.cels);
        }
        if (layout.squareCels) {
            EXPECT_EQ(l.CelWidth(), l.CelHeight());
            EXPECT_GE(l.entry.cols, 4);
        }
    }
    EXPECT_EQ(Load("IMAGE_CHECKBOX").entry.cols, 2);  // the checkbox halves its width
}

// Pictures the screens draw at fixed places inside another picture, or on the screen, fit
// there whole.
TEST(GeneratedImages, PicturesDrawnAtFixedPlacesFitWhereTheyAreDrawn)
{
    const struct {
        const char* id;
        int x, y;
        const char* within;  // null: the 1280 x 720 screen
    } places[] = {
        {"IMAGE_CERT_OF_APT", 150, 86, "IMAGE_RANK_DIALOG_BACK"},
        {"IMAGE_POGON10", 11 * 81 - 45, 305, "IMAGE_RANK_DIALOG_BACK"},  // the last of the rank strip
        {"IMAGE_OLD_DOCUMENT", 20, 52, "IMAGE_SCORES_BACK"},
        {"IMAGE_rama", 26, 473, nullptr},                                // the weapon panel's frame
        {"IMAGE_GRAY_RADIATOR", 410 - 26, 574 - 473, "IMAGE_rama"},      // the lower ammunition gauge
        {"IMAGE_BUTTON_LONG", 1280 / 5 * 3 + 213, 720 / 5 * 4 + 90, nullptr},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.id);
        const Loaded picture = Load(place.id);
        ASSERT_TRUE(picture.image);
        int width = 1280, height = 720;
        if (place.within) {
            const Loaded outer = Load(place.within);
            ASSERT_TRUE(outer.image);
            width = outer.image->mWidth;
            height = outer.image->mHeight;
        }
        EXPECT_LE(place.x + picture.image->mWidth, width);
        EXPECT_LE(place.y + picture.image->mHeight, height);
    }
}

TEST(GeneratedImages, BoardPicturesFitTheHarbour)
{
    // Skies span the screen; water strips (left at 0, centre at 512, right at 1024) reach from
    // the bottom to above the farthest ship layer (y 133).
    for (const char* time : {"DAY", "EVENING", "NIGHT", "MORNING"}) {
        for (int sky = 0; sky < 10; ++sky) {
            const Loaded l = Load(std::string("IMAGE_SKY_") + time + std::to_string(sky));
            ASSERT_TRUE(l.image);
            EXPECT_EQ(l.image->mWidth, 1280);
        }
        for (int frame = 0; frame < 18; ++frame) {
            const std::string number = (frame < 10 ? "0" : "") + std::to_string(frame);
            for (const auto& [strip, width] : {std::pair{"LEFT", 512}, {"CENTER", 512}, {"RIGHT", 256}}) {
                const std::string id = std::string("IMAGE_") + time + "_" + strip + number;
                const Loaded l = Load(id);
                ASSERT_TRUE(l.image) << id;
                EXPECT_EQ(l.image->mWidth, width) << id;
                EXPECT_GE(l.image->mHeight, 720 - 133) << id;
            }
        }
    }
    // Map markers animate through eight cels, and each reflection matches its buoy.
    for (const char* colour : {"GREEN", "BLUE", "RED", "YELLOW"}) {
        const Loaded buoy = Load(std::string("IMAGE_BUOY_") + colour);
        const Loaded reflection = Load(std::string("IMAGE_BUOY_") + colour + "_REFLECTION");
        ASSERT_TRUE(buoy.image && reflection.image) << colour;
        EXPECT_EQ(buoy.entry.cols, 8) << colour;
        EXPECT_EQ(reflection.entry.cols, buoy.entry.cols) << colour;
        EXPECT_EQ(reflection.image->mWidth, buoy.image->mWidth) << colour;
    }
}

// All frames of a ship, and of a boat, have one size: the board measures frame 0 only.
TEST(GeneratedImages, AnimationFramesShareOneSize)
{
    for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups()) {
        const std::string name = group.mName;
        const bool frames = name.starts_with("Cruiser") || name.starts_with("Trader") || name.starts_with("Carrier") ||
                            name.starts_with("Destroyer") || name.starts_with("Battleship") || name.starts_with("Boat");
        if (!frames) continue;
        const Loaded first = Load(group.mEntries[0].mId);
        ASSERT_TRUE(first.image) << name;
        for (const Lumo::ResourceEntry& e : group.mEntries) {
            const Loaded l = Load(e.mId);
            ASSERT_TRUE(l.image) << e.mId;
            EXPECT_EQ(l.image->mWidth, first.image->mWidth) << e.mId;
            EXPECT_EQ(l.image->mHeight, first.image->mHeight) << e.mId;
        }
    }
}

// A ship's picture rises above its waterline, 12 pixels above the bottom, by the hull the
// board draws it with: the ship table's height / 1.5, truncated.
TEST(GeneratedImages, ShipPicturesRiseAsHighAsTheBoardDrawsTheHull)
{
    int ships = 0;
    for (const Lumo::ShipTypeRow& row : Lumo::gShipTypeTable) {
        if (row.mFrameCount == 0) continue;
        for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups())
            for (const Lumo::ResourceEntry& e : group.mEntries) {
                if (e.mImage != row.mFrames[0]) continue;
                const Loaded l = Load(e.mId);
                ASSERT_TRUE(l.image) << e.mId;
                EXPECT_EQ(l.image->mHeight - 12, int(row.mHeight / 1.5)) << row.mName;
                ++ships;
            }
    }
    EXPECT_EQ(ships, 23);
}

// A second run of the generator writes exactly the same files.
TEST(GeneratedContent, TheGeneratorWritesTheSameBytesEveryRun)
{
    const fs::path generator = GameDir().parent_path() / "tools" / "contentgen" / "contentgen";
    const fs::path again = fs::path(TORVANEL_TEST_TMP) / "content-again";
    fs::remove_all(again);
    ASSERT_EQ(std::system((generator.string() + " " + again.string() + " >/dev/null").c_str()), 0);
    // Other tests add cache files to the game folder: compare what the generator writes.
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), again);
        EXPECT_TRUE(ReadText(entry.path()) == ReadText(GameDir() / relative)) << relative;
        ++files;
    }
    EXPECT_GT(files, 2000u);
    fs::remove_all(again);
}

}  // namespace
