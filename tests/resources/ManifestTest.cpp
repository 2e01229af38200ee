// Reading the resource manifest: what it accepts, the records it builds, and the first
// error with its exact text, line and file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "resources/ResourceManager.h"

namespace fs = std::filesystem;
using Lumo::ResourceManager;

namespace {

// Opens the manager's tables to the tests.
struct ManifestProbe : ResourceManager {
    // Reading the manifest needs no application.
    ManifestProbe() : ResourceManager(nullptr) {}

    using ResourceManager::mFontMap;
    using ResourceManager::mImageMap;
    using ResourceManager::mResGroupMap;
    using ResourceManager::mSoundMap;

    // Each accessor casts the stored base record to the kind its map holds. The id must be present
    // in that kind's map.
    ImageRes& Image(const std::string& id) { return static_cast<ImageRes&>(*mImageMap.at(id)); }
    SoundRes& Sound(const std::string& id) { return static_cast<SoundRes&>(*mSoundMap.at(id)); }
    FontRes& Font(const std::string& id) { return static_cast<FontRes&>(*mFontMap.at(id)); }

    // Lists a group's record ids in the order the group holds them.
    std::vector<std::string> GroupIds(const std::string& group) {
        std::vector<std::string> ids;
        for (BaseRes* res : mResGroupMap.at(group)) ids.push_back(res->mId);
        return ids;
    }
};

// Writes the text as a manifest of the test's own and returns its path.
std::string WriteManifest(const std::string& name, const std::string& text) {
    // Every manifest goes into one shared directory, and the name keeps the cases apart.
    fs::path dir = fs::path(TORVANEL_TEST_TMP) / "manifest";
    fs::create_directories(dir);
    fs::path path = dir / (name + ".xml");
    // Binary mode keeps newlines exactly as written, which matters because the error line numbers
    // count them. The temporary stream closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// A flag written just before "/>" needs a blank after it, or the slash joins its name.
TEST(ManifestRead, BuildsRecordsByKindAndGroup) {
    // The defaults path ends in a backslash, yet paths come out with a forward slash. An image
    // without an id takes its file stem after the prefix. The prefix "SND_\" loses its backslash.
    // The third section, "Game" again, still has the Menu defaults and adds to the first group.
    std::string path = WriteManifest("records", R"(<?xml version="1.0"?>
<!-- the game's resources -->
<ResourceManifest>
  <Resources id="Game">
    <SetDefaults path="images\" idprefix="IMAGE_"/>
    <Image path="logo.png"/>
    <Image id="BOAT" path="ships/boat.png" alphaimage="ships/boat_a.png" alphagrid="grid.png"
           variant="night" nopal a4r4g4b4 ddsurface a8r8g8b8 minsubdivide noalpha
           alphacolor="FF8800" rows="2" cols="5" anim="loop" framedelay="3"/>
    <Image path="!program" id="SCREEN"/>
    <Sound path="boom.wav" volume="0" pan="-20"/>
  </Resources>
  <Resources id="Menu">
    <SetDefaults path="sounds/" idprefix="SND_\"/>
    <Sound path="click.ogg"/>
    <Image path="logo.png"/>
  </Resources>
  <Resources id="Game">
    <Image path="sea.jpg" framedelay="9" nobits3d />
  </Resources>
</ResourceManifest>
)");
    ManifestProbe manager;
    // ReadManifest returns false at the first error, and the message then says why.
    ASSERT_TRUE(manager.ReadManifest(path)) << manager.GetErrorMessage();
    EXPECT_FALSE(manager.HasFailed());
    EXPECT_EQ("", manager.GetErrorMessage());

    // Sections with one id make one group, in file order; the defaults carry over.
    EXPECT_EQ((std::vector<std::string>{"IMAGE_logo", "IMAGE_BOAT", "IMAGE_SCREEN",
                                        "IMAGE_boom", "SND_sea"}),
              manager.GroupIds("Game"));
    EXPECT_EQ((std::vector<std::string>{"SND_click", "SND_logo"}), manager.GroupIds("Menu"));

    // logo shows the defaults: palletized, no other flags, one row and one column, alpha colour
    // 0xFFFFFF and no animation.
    ResourceManager::ImageRes& logo = manager.Image("IMAGE_logo");
    EXPECT_EQ("images/logo.png", logo.mPath);
    EXPECT_EQ("Game", logo.mResGroup);
    EXPECT_EQ(ResourceManager::ResType_Image, logo.mType);
    EXPECT_TRUE(logo.mPalletize);
    EXPECT_FALSE(logo.mPurgeBits || logo.mDDSurface || logo.mA4R4G4B4 || logo.mA8R8G8B8 ||
                 logo.mMinimizeSubdivisions);
    EXPECT_EQ(1, logo.mRows);
    EXPECT_EQ(1, logo.mCols);
    EXPECT_EQ(0xFFFFFFu, logo.mAlphaColor);
    EXPECT_EQ(0, logo.mAnimInfo.mAnimType);

    ResourceManager::ImageRes& boat = manager.Image("IMAGE_BOAT");
    // The alpha image and alpha grid paths get the same default folder as the main path.
    EXPECT_EQ("images/ships/boat.png", boat.mPath);
    EXPECT_EQ("images/ships/boat_a.png", boat.mAlphaImage);
    EXPECT_EQ("images/grid.png", boat.mAlphaGridImage);
    EXPECT_EQ("night", boat.mVariant);
    // nopal clears palletizing, while the other flags each set their field.
    EXPECT_FALSE(boat.mPalletize);
    EXPECT_TRUE(boat.mA4R4G4B4 && boat.mDDSurface && boat.mA8R8G8B8 &&
                boat.mMinimizeSubdivisions);
    EXPECT_FALSE(boat.mPurgeBits);
    EXPECT_EQ(0xFF8800u, boat.mAlphaColor);
    EXPECT_EQ(2, boat.mRows);
    EXPECT_EQ(5, boat.mCols);
    EXPECT_EQ(Lumo::CelAnimInfo::ANIM_LOOP, boat.mAnimInfo.mAnimType);
    EXPECT_EQ(3, boat.mAnimInfo.mFrameDelay);
    EXPECT_EQ(5, boat.mAnimInfo.mNumFrames);
    // Five frames at a delay of 3 each give 15.
    EXPECT_EQ(15, boat.mAnimInfo.mTotalAnimTime);
    // The count includes id and path. A bare flag is stored with an empty value.
    EXPECT_EQ(16u, boat.mXMLAttributes.size());  // every attribute, flags included
    EXPECT_EQ("", boat.mXMLAttributes.at("nopal"));
    EXPECT_EQ("FF8800", boat.mXMLAttributes.at("alphacolor"));

    ResourceManager::ImageRes& screen = manager.Image("IMAGE_SCREEN");
    // A "!program" path skips the default folder and marks the image as made by the program.
    EXPECT_EQ("!program", screen.mPath);
    EXPECT_TRUE(screen.mFromProgram);

    // The same id may name an image and a sound.
    EXPECT_EQ("images/logo.png", manager.Image("IMAGE_logo").mPath);
    // SND_logo is the Menu image. Defaults apply whatever the kind, so this image gets the sounds
    // folder.
    EXPECT_EQ("sounds/logo.png", manager.Image("SND_logo").mPath);

    // boom is a Sound in Game, so it takes the image prefix.
    ResourceManager::SoundRes& boom = manager.Sound("IMAGE_boom");
    EXPECT_EQ(ResourceManager::ResType_Sound, boom.mType);
    EXPECT_EQ(0.0, boom.mVolume);
    EXPECT_EQ(-20, boom.mPanning);
    // mSoundId starts at -1.
    EXPECT_EQ(-1, boom.mSoundId);
    ResourceManager::SoundRes& click = manager.Sound("SND_click");
    EXPECT_EQ("sounds/click.ogg", click.mPath);
    // With no volume attribute the volume is -1.0.
    EXPECT_EQ(-1.0, click.mVolume);
    EXPECT_EQ(0, click.mPanning);

    ResourceManager::ImageRes& sea = manager.Image("SND_sea");
    EXPECT_EQ(1, sea.mAnimInfo.mFrameDelay);  // no animation: "framedelay" is not read
    // nobits3d sets mPurgeBits.
    EXPECT_TRUE(sea.mPurgeBits);
    EXPECT_EQ("Game", sea.mResGroup);
}

TEST(ManifestRead, AnimationAttributes) {
    std::string path = WriteManifest("anim", R"(<ResourceManifest><Resources id="A">
<Image path="a.png" cols="4" anim="pingpong" framedelay="2"/>
<Image path="b.png" rows="3" anim="once" framedelay="5" begindelay="20" enddelay="30"/>
<Image path="c.png" cols="3" anim="loop" perframedelay="4,,6"/>
<Image path="d.png" cols="2" anim="loop" framemap="1, 0,1" framedelay="x"/>
<Image path="e.png" anim="none" framedelay="7"/>
<Image path="f.png" rows="abc" cols="-2" alphacolor="zz"/>
</Resources></ResourceManifest>)");
    ManifestProbe manager;
    ASSERT_TRUE(manager.ReadManifest(path)) << manager.GetErrorMessage();

    const Lumo::CelAnimInfo& a = manager.Image("a").mAnimInfo;
    // Pingpong over 4 columns plays 0 to 3 and back through 2 and 1: 2*4-2 = 6 frames at 2 each,
    // 12 in all.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 2, 1}), a.mFrameMap);
    EXPECT_EQ(6, a.mNumFrames);
    EXPECT_EQ(12, a.mTotalAnimTime);

    const Lumo::CelAnimInfo& b = manager.Image("b").mAnimInfo;
    EXPECT_EQ(3, b.mNumFrames);
    // begindelay replaces the first frame's delay and enddelay the last, around the frame delay of
    // 5: 20+5+30 = 55.
    EXPECT_EQ((std::vector<int32_t>{20, 5, 30}), b.mPerFrameDelay);
    EXPECT_EQ(55, b.mTotalAnimTime);

    // The empty item between the commas reads as 0 and takes the frame delay.
    const Lumo::CelAnimInfo& c = manager.Image("c").mAnimInfo;
    EXPECT_EQ((std::vector<int32_t>{4, 1, 6}), c.mPerFrameDelay);
    // 4+1+6 = 11.
    EXPECT_EQ(11, c.mTotalAnimTime);

    const Lumo::CelAnimInfo& d = manager.Image("d").mAnimInfo;
    // The frame map, spaces allowed, sets the frame count to its length, 3, even though there are
    // only 2 columns.
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1}), d.mFrameMap);
    EXPECT_EQ(3, d.mNumFrames);
    EXPECT_EQ(1, d.mFrameDelay);  // "x" reads as 0, raised to 1

    // anim="none" leaves framedelay unread, as if no animation were given.
    EXPECT_EQ(1, manager.Image("e").mAnimInfo.mFrameDelay);
    // rows "abc" reads as 0 and cols -2 is kept, and neither is refused. alphacolor "zz" keeps the
    // default.
    EXPECT_EQ(0, manager.Image("f").mRows);
    EXPECT_EQ(-2, manager.Image("f").mCols);
    EXPECT_EQ(0xFFFFFFu, manager.Image("f").mAlphaColor);
}

TEST(ManifestRead, CelCountsAndDelaysAtTheirBoundsStillRead) {
    std::string path = WriteManifest("anim-bounds", R"(<ResourceManifest><Resources id="A">
<Image path="a.png" cols="16384" rows="64" anim="pingpong" enddelay="3"/>
<Image path="b.png" cols="2" anim="loop" perframedelay="2147483646,1"/>
</Resources></ResourceManifest>)");
    ManifestProbe manager;
    ASSERT_TRUE(manager.ReadManifest(path)) << manager.GetErrorMessage();
    const Lumo::CelAnimInfo& a = manager.Image("a").mAnimInfo;
    // Pingpong over 16384 columns gives 2*16384-2 = 32766 frames. At delay 1 each, the end delay
    // of 3 replaces the last frame's 1, so the total is 32766 - 1 + 3.
    EXPECT_EQ(2 * 16384 - 2, a.mNumFrames);
    EXPECT_EQ(2 * 16384 - 3 + 3, a.mTotalAnimTime);
    // 2147483646 + 1 is exactly INT32_MAX, and that total is still accepted.
    EXPECT_EQ(INT32_MAX, manager.Image("b").mAnimInfo.mTotalAnimTime);
}

TEST(ManifestRead, FontForms) {
    // Tags of 3000 characters, well past 1023.
    std::string longTags(3000, 'x');
    std::string path = WriteManifest("fonts", R"(<ResourceManifest><Resources id="Fonts">
<SetDefaults path="fonts"/>
<Font id="SYS" path="!sys:Times New Roman" size="12" bold shadow />
<Font id="REF" path="!ref:SYS"/>
<Font id="IMG" path="big.txt" image="images/big.png" tags="small, bold )" + longTags +
                                                 R"("/>
<Font path="plain.txt" italic size="3"/>
</Resources></ResourceManifest>)");
    ManifestProbe manager;
    ASSERT_TRUE(manager.ReadManifest(path)) << manager.GetErrorMessage();

    ResourceManager::FontRes& sys = manager.Font("SYS");
    EXPECT_EQ(ResourceManager::ResType_Font, sys.mType);
    // "!sys:" marks a system font. The prefix is stripped and no default folder is added.
    EXPECT_TRUE(sys.mSysFont);
    EXPECT_EQ("Times New Roman", sys.mPath);
    EXPECT_EQ(12, sys.mSize);
    EXPECT_TRUE(sys.mBold);
    EXPECT_TRUE(sys.mShadow);
    EXPECT_FALSE(sys.mItalic || sys.mUnderline);

    // A "!ref:" path is kept as written, with no folder and no system-font mark.
    EXPECT_EQ("!ref:SYS", manager.Font("REF").mPath);
    EXPECT_FALSE(manager.Font("REF").mSysFont);

    ResourceManager::FontRes& img = manager.Font("IMG");
    // The defaults path "fonts" gains a slash before the file name.
    EXPECT_EQ("fonts/big.txt", img.mPath);
    EXPECT_EQ("images/big.png", img.mImagePath);  // used as written
    EXPECT_EQ("small, bold " + longTags, img.mTags);  // not cut at 1023 characters

    // Flags and size of an image font are not read.
    ResourceManager::FontRes& plain = manager.Font("plain");
    // plain has no id, so its file stem names it.
    EXPECT_FALSE(plain.mItalic);
    EXPECT_EQ(0, plain.mSize);
}

TEST(ManifestRead, NoBitsFlagsAndValuesReadAsNumbers) {
    std::string path = WriteManifest("values", R"(<ResourceManifest><Resources id="V">
<Image path="a.png" nobits />
<Image path="b.png" nobits2d />
<Sound path="s.wav" volume="loud" pan="left"/>
<Sound path="t.wav" volume=" 0.5x" pan="+7px"/>
<Font path="!sys:Arial" size="9pt" italic underline />
</Resources></ResourceManifest>)");
    ManifestProbe manager;
    ASSERT_TRUE(manager.ReadManifest(path)) << manager.GetErrorMessage();

    // nobits sets mPurgeBits.
    EXPECT_TRUE(manager.Image("a").mPurgeBits);
    // Drawing counts as 3-D accelerated, so the 2-D variant of the flag never applies.
    EXPECT_FALSE(manager.Image("b").mPurgeBits);

    // A value that does not parse leaves the default; one with a number in front reads it.
    EXPECT_EQ(-1.0, manager.Sound("s").mVolume);
    EXPECT_EQ(0, manager.Sound("s").mPanning);
    // A leading blank is skipped and trailing text ignored: " 0.5x" reads as 0.5 and "+7px" as 7.
    EXPECT_EQ(0.5, manager.Sound("t").mVolume);
    EXPECT_EQ(7, manager.Sound("t").mPanning);

    // A font with no id under "!sys:" is filed under its whole path.
    ResourceManager::FontRes& arial = manager.Font("!sys:Arial");
    EXPECT_EQ("Arial", arial.mPath);
    // "9pt" reads as 9.
    EXPECT_EQ(9, arial.mSize);
    EXPECT_TRUE(arial.mItalic && arial.mUnderline);
    EXPECT_FALSE(arial.mBold || arial.mShadow);
}

TEST(ManifestRead, DefaultsKeepOneSeparator) {
    std::string path = WriteManifest("defaults", R"(<ResourceManifest><Resources id="D">
<SetDefaults path="images/"/><Image path="a.png"/>
<SetDefaults path="images"/><Image path="b.png"/>
<SetDefaults path=""/><Image path="c.png"/>
<SetDefaults idprefix="P/"/><Image path="d.png" id="D"/>
</Resources></ResourceManifest>)");
    ManifestProbe manager;
    ASSERT_TRUE(manager.ReadManifest(path)) << manager.GetErrorMessage();
    // "images/" and "images" both give a single slash. An empty folder still gets the slash,
    // "/c.png". The prefix "P/" loses its slash, so id D becomes PD, while the path keeps the
    // empty folder.
    EXPECT_EQ("images/a.png", manager.Image("a").mPath);
    EXPECT_EQ("images/b.png", manager.Image("b").mPath);
    EXPECT_EQ("/c.png", manager.Image("c").mPath);
    EXPECT_EQ("/d.png", manager.Image("PD").mPath);
}

// Each case gives a file name, the manifest text, the expected error text and the line number the
// message must report.
struct ErrorCase {
    const char* name;
    const char* text;
    const char* error;  // before the line and file suffix
    int line;
};

TEST(ManifestRead, TheFirstErrorWithItsLineAndFile) {
    const ErrorCase cases[] = {
        {"root", "<?xml version=\"1.0\"?>\n<Manifest>\n</Manifest>\n",
         "Expecting ResourceManifest tag", 2},
        {"no-tag", "just words\n", "Unexpected End of File", 2},
        {"section", "<ResourceManifest>\n<Stuff/>\n", "Invalid Section 'Stuff'", 2},
        {"text-between", "<ResourceManifest>\n<Resources id=\"a\"></Resources>\njunk here\n<x/>",
         "Element Not Expected 'junk here'", 4},
        {"no-id", "<ResourceManifest>\n\n<Resources>\n", "No id specified.", 3},
        {"empty-id", "<ResourceManifest><Resources id=\"\">\n", "No id specified.", 1},
        {"content", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a.png\">\n<Sound "
                    "path=\"b.wav\"/></Image>",
         "Unexpected element found.", 3},
        {"element", "<ResourceManifest><Resources id=\"a\">\n<Music path=\"a.ogg\"/>",
         "Invalid Section 'Music'", 2},
        {"text-inside", "<ResourceManifest><Resources id=\"a\">\nstray\n<Image path=\"a\"/>",
         "Element Not Expected 'stray'", 3},
        {"no-path", "<ResourceManifest><Resources id=\"a\">\n<Image id=\"x\"/>",
         "No path specified.", 2},
        {"empty-path", "<ResourceManifest><Resources id=\"a\">\n<Sound path=\"\"/>",
         "No path specified.", 2},
        {"twice",
         "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a.png\"/>\n<Sound "
         "path=\"a.wav\"/>\n<Image path=\"x/a.jpg\"/>",
         "Resource already defined.", 4},
        {"anim", "<ResourceManifest><Resources id=\"a\">\n\n<Image path=\"a\" anim=\"Pingpong\"/>",
         "Invalid animation type.", 3},
        // Cel counts no image can have: each side, and the two together.
        {"pingpong-cols", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\" "
                          "cols=\"2147483647\" anim=\"pingpong\"/>",
         "Invalid rows or cols.", 2},
        {"end-delay-rows", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\" "
                           "rows=\"2147483647\" anim=\"once\" enddelay=\"5\"/>",
         "Invalid rows or cols.", 2},
        {"rows-side", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\" rows=\"16385\"/>",
         "Invalid rows or cols.", 2},
        {"cel-product", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\" "
                        "rows=\"16384\" cols=\"16384\"/>",
         "Invalid rows or cols.", 2},
        // Play times past the int range.
        {"delay-product", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\" cols=\"3\" "
                          "anim=\"loop\" framedelay=\"1000000000\"/>",
         "Invalid frame delay.", 2},
        {"delay-sum", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\" cols=\"2\" "
                      "anim=\"loop\" perframedelay=\"2147483647,2147483647\"/>",
         "Invalid frame delay.", 2},
        {"sys-zero",
         "<ResourceManifest><Resources id=\"a\">\n<Font path=\"!sys:Arial\" size=\"0\"/>",
         "SysFont needs point size", 2},
        {"sys-none", "<ResourceManifest><Resources id=\"a\">\n<Font path=\"!sys:Arial\"/>",
         "SysFont needs point size", 2},
        {"mismatch", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a\"/>\n</Resource>",
         "End 'Resource' Doesn't Match Start 'Resources'", 3},
        // Nothing to read at all: the missing tag is named, not a blank text.
        {"empty", "", "Expecting ResourceManifest tag", 1},
        {"comments-only", "<!-- nothing -->\n", "Expecting ResourceManifest tag", 2},
        // Cut off inside a group, between or inside resource elements.
        {"cut-in-group", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a.png\"/>\n",
         "Unexpected End of File", 3},
        {"cut-in-element", "<ResourceManifest><Resources id=\"a\">\n<Image path=\"a.png\">",
         "Unexpected End of File", 2},
    };
    for (const ErrorCase& c : cases) {
        std::string path = WriteManifest(std::string("error-") + c.name, c.text);
        // A plain manager is enough here, since no tables are inspected.
        ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.ReadManifest(path)) << c.name;
        EXPECT_TRUE(manager.HasFailed()) << c.name;
        EXPECT_EQ(std::string(c.error) + " on Line " + std::to_string(c.line) + " in File '" +
                      path + "'",
                  manager.GetErrorMessage())
            << c.name;
        // Reports after the manifest carry no suffix and never replace the first.
        EXPECT_FALSE(manager.ReportError("later"));
        // The message must still start with the manifest error.
        EXPECT_EQ(std::string(c.error), manager.GetErrorMessage().substr(0, strlen(c.error)))
            << c.name;
    }
}

TEST(ManifestRead, AMissingFileNamesOnlyTheFile) {
    // WriteManifest never creates this file.
    std::string path = (fs::path(TORVANEL_TEST_TMP) / "manifest" / "absent.xml").string();
    ResourceManager manager(nullptr);
    EXPECT_FALSE(manager.ReadManifest(path));
    // For a missing file the message has no line or file suffix, only the path.
    EXPECT_EQ("Resource file not found: " + path, manager.GetErrorMessage());
}

TEST(ManifestRead, ARecordFailingAfterRegistrationStaysFiled) {
    std::string path = WriteManifest("after-registration", R"(<ResourceManifest>
<Resources id="a"><Image path="a.png" anim="spin"/><Image path="b.png"/></Resources>
</ResourceManifest>)");
    ManifestProbe manager;
    // The first image is registered and then fails on "spin", and reading stops there.
    EXPECT_FALSE(manager.ReadManifest(path));
    // a stays in the image map and in its group, while b is never read.
    EXPECT_EQ(1u, manager.mImageMap.count("a"));
    EXPECT_EQ(0u, manager.mImageMap.count("b"));
    EXPECT_EQ(std::vector<std::string>{"a"}, manager.GroupIds("a"));
}

TEST(ManifestRead, IntegerLists) {
    // Each item reads its leading integer. Empty and non-numeric items give 0, a trailing comma
    // adds a 0, and an empty string gives a single 0.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"", {0}},       {"7", {7}},          {"1,,3", {1, 0, 3}},
        {"4, 5", {4, 5}}, {"1,2,", {1, 2, 0}}, {"-3,x9,12abc", {-3, 0, 12}},
    };
    for (const auto& [text, expected] : cases) {
        // Seeded with 99 to show that the result replaces the contents rather than appending to
        // them.
        std::vector<int> out = {99};
        ResourceManager::ReadIntList(text, out);
        EXPECT_EQ(expected, out) << '"' << text << '"';
    }
}

}  // namespace
