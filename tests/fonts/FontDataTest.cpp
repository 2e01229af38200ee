/*
 * Tests FontData, which loads font descriptor files whose commands create layers and fill them
 * with an image, glyph rectangles, widths, offsets, colours, kerning, tags and draw settings, and
 * also set the shared character map. A RecordingHost stands between the loader and the outside: it
 * serves the images a test has added, records each image request, and collects each error popup.
 * Loaded writes a scratch file and loads it, after which the tests inspect the popups, the
 * requests, mLayerMap and mCharMap. Further tests cover the legacy width-file format, int-limit
 * checks, and whether DescriptorImageFiles predicts exactly the image requests a load makes.
 */
#include "fonts/FontData.h"

#include "FontTestSupport.h"
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Lumo;
using fonttest::RecordingHost;
using fonttest::WriteScratchFile;

namespace {

// Every popup begins with this header. Messages strips the header, the path and a two-character
// "\r\n" to reach the message itself.
const std::string kErrorHeaderStart = "Font Descriptor Error in ";

// Loads the descriptor text from a file of its own and returns what was shown.
struct Loaded {
    // Load is expected to succeed even when a command fails; mLoaded is what shows whether every
    // command ran. The scratch file is named fontdata_<name>.txt, so each case needs a distinct
    // name.
    explicit Loaded(const std::string& name, const std::string& text, RecordingHost* host = nullptr)
        : host(host ? host : &ownHost)
    {
        path = WriteScratchFile("fontdata_" + name + ".txt", text);
        EXPECT_TRUE(data.Load(this->host, path));
    }
    // The messages shown, without the header and the command part.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& popup : host->popups) {
            std::string text = popup.substr(kErrorHeaderStart.size() + path.size() + 2);
            messages.push_back(text.substr(0, text.find(" on Line ")));
        }
        return messages;
    }
    // ownHost is used when no host is passed. A caller-supplied host must outlive this Loaded.
    RecordingHost ownHost;
    RecordingHost* host;
    std::string path;
    FontData data;
};

}  // namespace

TEST(FontData, NewDescriptorIsEmptyAndMapsCharactersToThemselves)
{
    FontData data;
    // A fresh descriptor maps every byte to itself, and by default a ';' ends a command.
    EXPECT_FALSE(data.mLoaded);
    EXPECT_EQ(data.mDefaultPointSize, 0);
    EXPECT_TRUE(data.mLayers.empty());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(data.mCharMap[i], i);
    EXPECT_EQ(data.mOptions, DescParser::OPT_SEMICOLON_ENDS_COMMAND);
}

TEST(FontData, ErrorNamesTheFileTheLineAndTheCommand)
{
    Loaded font("errorline",
                "CreateLayer Main;\n"
                "# a comment\n"
                "\n"
                "LayerSetAscent Main\n"
                "   20 30;\n"
                "CreateLayer Never;\n");
    EXPECT_FALSE(font.data.mLoaded);
    ASSERT_EQ(font.host->popups.size(), 1u);
    // The command text is shown as read: its lines are rejoined with "\n" and their indentation
    // removed, so "   20 30" appears as "20 30". The line given is 4, where the command began.
    EXPECT_EQ(font.host->popups[0], "Font Descriptor Error in " + font.path +
                                        "\r\nInvalid Number of Parameters on Line 4:\r\n\r\n"
                                        "LayerSetAscent Main\n20 30");
    // Loading stops at the failing command, so the later CreateLayer Never never runs.
    EXPECT_EQ(font.data.mLayerMap.count("NEVER"), 0u);
    EXPECT_EQ(font.data.mErrorText, "");  // the popup replaces the stored text
}

TEST(FontData, TokenizerErrorsAreShownWithTheirLine)
{
    Loaded font("tokenerror", "SetDefaultPointSize 12;\nSetDefaultPointSize 'x;");
    ASSERT_EQ(font.host->popups.size(), 1u);
    EXPECT_EQ(font.host->popups[0], "Font Descriptor Error in " + font.path +
                                        "\r\nUnterminated Single Quotes on Line 2:\r\n\r\n"
                                        "SetDefaultPointSize 'x;");
    // The command before the tokenizer error still took effect.
    EXPECT_EQ(font.data.mDefaultPointSize, 12);
}

TEST(FontData, CommandFailuresReportTheirMessages)
{
    struct Case { const char* text; std::vector<std::string> messages; };
    // Command and layer names are matched without regard to case, so "main" clashes with "Main",
    // while a quoted command word is unknown. Define takes a single undefined name without error
    // but not a list holding one. Some failures produce two popups.
    const Case cases[] = {
        {"Frobnicate 1", {"Unknown Command"}},
        {"'CreateLayer' Main", {"Unknown Command"}},
        {"CreateLayer", {"Invalid Number of Parameters"}},
        {"createlayer Main; CreateLayer main", {"Layer Already Exists"}},
        {"CreateLayer Main; LayerSetAscent Main '20'", {"Invalid Paramater Type"}},
        {"Define A 20; CreateLayer Main; LayerSetAscent Main A", {"Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetColorMult Main (1 1 1)", {"Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetColorAdd Main (10000000000 0 0 1)", {"Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetColorAdd Main (0 0 -10000000000 1)", {"Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetDrawMode Main 2", {"Invalid Paramater Type"}},
        {"LayerSetAscent Other 3", {"Undefined Layer", "Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetCharWidths Main ('a' 'b') (1)", {"List Size Mismatch"}},
        {"CreateLayer Main; LayerSetCharWidths Main Missing (1)",
         {"Unable to Dereference \"Missing\"", "Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetImageMap Main ('a') ((0 0 1 1))", {"Layer image not set"}},
        {"CreateLayer Main; LayerSetImage Main 'none.png'", {"Failed to Load Image"}},
        {"Define 5x (1)", {"Invalid Paramater Type"}},
        {"Define X Missing", {}},
        {"Define X (Missing)", {"Unable to Dereference \"Missing\""}},
        {"(CreateLayer) Main", {"Missing Command"}},
        {"SetCharMap ('a' 'b') ('x')", {"List Size Mismatch"}},
        {"CreateLayer Main; LayerSetKerningPairs Main ('A') (1 2)", {"List Size Mismatch"}},
        {"CreateLayer Main; LayerSetOffset Main (1 2 3)", {"Invalid Paramater Type"}},
        // The second span would start past the int limit.
        {"CreateHorzSpanRectList R (2147483000 0 0 1) (1000 1000)", {"Invalid Paramater Type"}},
    };
    // The counter gives each case its own scratch file.
    int n = 0;
    for (const Case& c : cases) {
        Loaded font("fail" + std::to_string(n++), c.text);
        EXPECT_EQ(font.Messages(), c.messages) << c.text;
        // A case loads fully exactly when it expects no message.
        EXPECT_EQ(font.data.mLoaded, c.messages.empty()) << c.text;
    }
}

TEST(FontData, CommandsFillTheLayer)
{
    RecordingHost host;
    host.AddImage("glyphs.png", 40, 20, 0xFFFFFFFF);
    // Rects starts at x 10, and its template width 99 is replaced by 4, 5 and 6, giving rectangles
    // at x 10, 14 and 19 that are 16 tall. SetDefaultPointSize reads 0x10 as 16.
    Loaded font("commands",
                "Define Chars ('a' 'b' 'c');\n"
                "Define Widths (4 5 6);\n"
                "CreateHorzSpanRectList Rects (10 0 99 16) Widths;\n"
                "SetDefaultPointSize 0x10;\n"
                "CreateLayer Main;\n"
                "LayerSetImage Main 'glyphs.png';\n"
                "LayerSetCharOffsets Main ('b') ((1 3));\n"
                "LayerSetImageMap Main Chars Rects;\n"
                "LayerSetCharWidths Main Chars Widths;\n"
                "LayerSetColorMult Main (1 0.5 0 1);\n"
                "LayerSetColorAdd Main 0x00FF0000;\n"
                "LayerSetKerningPairs Main ('AV' 'To' 'ab') (-2 -1 200);\n"
                "LayerPointRange Main 20 10;\n"
                "LayerRequireTags Main ('bold' 'Big');\n"
                "LayerRequireTags Main ('x');\n"
                "LayerExcludeTags Main ('Small');\n"
                "LayerSetDrawMode Main 1;\n"
                "LayerSetOffset Main (-1 2);\n"
                "LayerSetCharOrders Main ('c') (-5);\n"
                "LayerSetBaseOrder Main 3; LayerSetSpacing Main 1; LayerSetPointSize Main 16;\n"
                "LayerSetHeight Main 18; LayerSetAscent Main 14; LayerSetAscentPadding Main 2;\n"
                "LayerSetLineSpacingOffset Main -1;\n"
                "CreateLayerFrom Copy main;\n",
                &host);
    EXPECT_TRUE(host.popups.empty()) << host.popups.front();
    ASSERT_TRUE(font.data.mLoaded);
    EXPECT_EQ(font.data.mDefaultPointSize, 16);
    // The image is requested relative to the descriptor's folder, and each request ends with "|".
    EXPECT_EQ(host.requests, (std::vector<std::string>{
        std::filesystem::path(font.path).parent_path().string() + "/glyphs.png|"}));

    const FontLayer& main = *font.data.mLayerMap.at("MAIN");
    EXPECT_EQ(main.mChars['a'].mImageRect, Rect(10, 0, 4, 16));
    EXPECT_EQ(main.mChars['b'].mImageRect, Rect(14, 0, 5, 16));
    EXPECT_EQ(main.mChars['c'].mImageRect, Rect(19, 0, 6, 16));
    // The glyph height is 16, and 'b' is shifted down 3 by its offset (1 3), so 16 + 3 = 19.
    EXPECT_EQ(main.mDefaultHeight, 19);  // the offset of 'b' counts
    EXPECT_EQ(main.mChars['b'].mOffsetX, 1);
    EXPECT_EQ(main.mChars['c'].mWidth, 6);
    // A multiplier of 0.5 gives 127, so 0.5 × 255 = 127.5 is truncated. The packed 0x00FF0000
    // reads back with alpha 255.
    EXPECT_EQ(main.mColorMult, Color(255, 127, 0, 255));
    EXPECT_EQ(main.mColorAdd, Color(255, 0, 0, 255));
    EXPECT_EQ(main.mChars['A'].mKerning['V'], -2);
    EXPECT_EQ(main.mChars['T'].mKerning['o'], -1);
    // The pair value 200 reads back as -56, which is 200 − 256.
    EXPECT_EQ(main.mChars['a'].mKerning['b'], -56);
    // The point range is stored as given even though the minimum exceeds the maximum.
    EXPECT_EQ(main.mMinPointSize, 20);
    EXPECT_EQ(main.mMaxPointSize, 10);
    // Tags are upper-cased, and repeated LayerRequireTags calls append to the list rather than
    // replacing it.
    EXPECT_EQ(main.mRequiredTags, (std::vector<std::string>{"BOLD", "BIG", "X"}));
    EXPECT_EQ(main.mExcludedTags, (std::vector<std::string>{"SMALL"}));
    EXPECT_EQ(main.mDrawMode, 1);
    EXPECT_EQ(main.mOffset.mX, -1);
    EXPECT_EQ(main.mOffset.mY, 2);
    EXPECT_EQ(main.mChars['c'].mOrder, -5);
    EXPECT_EQ(main.mBaseOrder, 3);
    EXPECT_EQ(main.mSpacing, 1);
    EXPECT_EQ(main.mPointSize, 16);
    EXPECT_EQ(main.mHeight, 18);
    EXPECT_EQ(main.mAscent, 14);
    EXPECT_EQ(main.mAscentPadding, 2);
    EXPECT_EQ(main.mLineSpacingOffset, -1);

    const FontLayer& copy = *font.data.mLayerMap.at("COPY");
    // CreateLayerFrom makes a separate layer that copies the source's values and shares its image.
    EXPECT_NE(&copy, &main);
    EXPECT_EQ(copy.mChars['b'].mImageRect, main.mChars['b'].mImageRect);
    EXPECT_EQ(copy.mRequiredTags, main.mRequiredTags);
    EXPECT_EQ(copy.mImage.GetImage(), main.mImage.GetImage());

    // Definitions are looked up without regard to case, and the result holds the computed
    // rectangles rather than the template.
    EXPECT_EQ(DescParser::ElementToText(font.data.LookupDefinition("rects")),
              "((10, 0, 4, 16), (14, 0, 5, 16), (19, 0, 6, 16))");
}

TEST(FontData, PartialCommandsKeepWhatTheyAssigned)
{
    RecordingHost host;
    host.AddImage("small.png", 10, 10, 0xFFFFFFFF);
    Loaded font("partial",
                "CreateLayer Main; LayerSetImage Main 'small.png';\n"
                "SetCharMap ('a' 'bc') ('x' 'y');\n",
                &host);
    // 'a' maps to 'x' before the two-character 'bc' fails, so 'b' keeps mapping to itself.
    EXPECT_EQ(font.Messages(), (std::vector<std::string>{"Invalid Paramater Type"}));
    EXPECT_EQ(font.data.mCharMap['a'], 'x');
    EXPECT_EQ(font.data.mCharMap['b'], 'b');

    RecordingHost host2;
    host2.AddImage("small.png", 10, 10, 0xFFFFFFFF);
    Loaded bounds("bounds",
                  "CreateLayer Main; LayerSetImage Main 'small.png';\n"
                  "LayerSetImageMap Main ('a' 'bb' 'c' 'd') ((0 0 5 5) (0 0 1 1) (6 0 5 5) (0 0 1 1));\n",
                  &host2);
    // The third rectangle (6 0 5 5) ends at x 11, past the 10-pixel-wide image. 'a', set before
    // it, stays set; 'd', after it, is never set.
    EXPECT_EQ(bounds.Messages(), (std::vector<std::string>{"Image rectangle out of bounds"}));
    const FontLayer& main = *bounds.data.mLayerMap.at("MAIN");
    EXPECT_EQ(main.mChars['a'].mImageRect, Rect(0, 0, 5, 5));
    EXPECT_EQ(main.mChars['d'].mImageRect, Rect());
}

TEST(FontData, RectanglesWhoseEndPassesTheIntLimitAreOutOfBounds)
{
    // Each rectangle's end is 1 + 2147483647, which lies past INT_MAX, and must be refused rather
    // than wrapping around.
    for (const char* rect : {"(1 0 2147483647 1)", "(0 1 1 2147483647)"}) {
        RecordingHost host;
        host.AddImage("small.png", 10, 10, 0xFFFFFFFF);
        // The name takes the second and fourth characters of the rectangle text, giving "wrap10"
        // and "wrap01".
        Loaded font(std::string("wrap") + rect[1] + rect[3],
                    "CreateLayer Main; LayerSetImage Main 'small.png';\n"
                    "LayerSetImageMap Main ('a') (" + std::string(rect) + ");\n",
                    &host);
        EXPECT_EQ(font.Messages(), (std::vector<std::string>{"Image rectangle out of bounds"}))
            << rect;
        EXPECT_EQ(font.data.mLayerMap.at("MAIN")->mChars['a'].mImageRect, Rect()) << rect;
    }
}

TEST(FontData, DefaultHeightWithAnOffsetNearTheIntLimitDoesNotWrap)
{
    RecordingHost host;
    host.AddImage("small.png", 10, 10, 0xFFFFFFFF);
    Loaded font("heightwrap",
                "CreateLayer Main; LayerSetImage Main 'small.png';\n"
                "LayerSetCharOffsets Main ('a') ((0 2147483647));\n"
                "LayerSetImageMap Main ('a') ((0 0 5 5));\n",
                &host);
    EXPECT_TRUE(host.popups.empty());
    // The y offset INT_MAX plus the 5-pixel height would pass the limit, so the default height
    // stops at INT_MAX and no error is shown.
    EXPECT_EQ(font.data.mLayerMap.at("MAIN")->mDefaultHeight, INT_MAX);
}

TEST(FontData, DefinitionsAreReplacedAndFailedOnesDropped)
{
    // Copy takes Q's value at the time it is defined, so redefining q as 7 afterwards does not
    // change Copy.
    Loaded font("defines",
                "Define Q 'it''s'; Define Copy q; Define q 7;\n"
                "Define L (1 Copy (2));\n"
                "Define L (Undefined);\n");
    EXPECT_EQ(font.Messages(), (std::vector<std::string>{"Unable to Dereference \"Undefined\""}));
    EXPECT_EQ(DescParser::ElementToText(font.data.LookupDefinition("copy")), "'it''s'");
    EXPECT_EQ(DescParser::ElementToText(font.data.LookupDefinition("Q")), "7");
    // The failed redefinition removes the earlier L instead of leaving it in place.
    EXPECT_EQ(font.data.LookupDefinition("L"), nullptr);
    std::string text;
    ASSERT_TRUE(font.data.ResolveToString(font.data.LookupDefinition("copy"), &text));
    EXPECT_EQ(text, "it's");
}

TEST(FontData, MissingFileLoadsNothingAndShowsNothing)
{
    RecordingHost host;
    FontData data;
    const std::string path = std::string(TORVANEL_TEST_TMP) + "/fontdata_no_such_file.txt";
    // A missing file still returns true, but nothing is marked loaded and no popup is shown.
    EXPECT_TRUE(data.Load(&host, path));
    EXPECT_FALSE(data.mLoaded);
    EXPECT_TRUE(host.popups.empty());

    // A command run outside a file is reported without a line.
    EXPECT_FALSE(data.RunCommandText("Bogus 1"));
    ASSERT_EQ(host.popups.size(), 1u);
    // The popup uses the path given to Load but has no line part, because no file was being read.
    EXPECT_EQ(host.popups[0], "Font Descriptor Error in " + path + "\r\nUnknown Command");
}

TEST(FontData, SecondLoadIsRefused)
{
    Loaded font("twice", "SetDefaultPointSize 3;");
    EXPECT_TRUE(font.data.mLoaded);
    // Once loaded, both load paths refuse a second load.
    EXPECT_FALSE(font.data.Load(font.host, font.path));
    EXPECT_FALSE(font.data.LoadLegacy(nullptr, font.path));
}

// A small descriptor covering the Cyrillic letters of Windows-1251: the upper-case letters
// have glyphs; the lower-case ones map onto them.
TEST(FontData, CyrillicFixtureFontLoads)
{
    RecordingHost host;
    // Thirty-two glyphs, each 3 pixels wide, fill the 96 × 8 image.
    host.AddImage("cyrillic.png", 32 * 3, 8, 0xFFFFFFFF);
    std::string upper;
    std::string lower;
    std::string widths;
    // For each upper-case letter from 0xC0 to 0xDF, the matching lower-case letter is 32 higher.
    for (int c = 0xC0; c <= 0xDF; ++c) {
        upper += "'" + std::string(1, char(c)) + "' ";
        lower += "'" + std::string(1, char(c + 32)) + "' ";
        widths += "3 ";
    }
    // The text around the letter loop is converted to Windows-1251 so that its letters match the
    // single bytes the loop builds.
    const std::string descriptor =
        plat::Utf8ToCp1251("# Кириллица\n") +
        "Define Upper (" + upper + ");\n"
        "CreateHorzSpanRectList Rects (0 0 0 8) (" + widths + ");\n"
        "CreateLayer Main; LayerSetImage Main 'cyrillic.png'; LayerSetAscent Main 7;\n"
        "LayerSetImageMap Main Upper Rects; LayerSetCharWidths Main Upper (" + widths + ");\n"
        "SetCharMap (" + lower + ") (" + upper + ");\n" +
        plat::Utf8ToCp1251("LayerSetKerningPairs Main ('ГА') (-1);\n");
    Loaded font("cyrillic", descriptor, &host);
    EXPECT_TRUE(host.popups.empty()) << host.popups.front();
    ASSERT_TRUE(font.data.mLoaded);
    const FontLayer& main = *font.data.mLayerMap.at("MAIN");
    const unsigned char ya = 0xDF;  // Я
    // Я is the 32nd letter, so its rectangle starts at 31 × 3 = 93.
    EXPECT_EQ(main.mChars[ya].mImageRect, Rect(31 * 3, 0, 3, 8));
    EXPECT_EQ(main.mChars[ya].mWidth, 3);
    EXPECT_EQ(font.data.mCharMap[0xFF], ya);  // я -> Я
    EXPECT_EQ(font.data.mCharMap[0xE0], 0xC0);
    EXPECT_EQ(main.mChars[0xC3].mKerning[0xC0], -1);  // Г then А
}

TEST(FontData, LegacyFontReadsItsWidthFile)
{
    MemoryImage image(nullptr);
    image.Create(30, 12);
    // The first two numbers are the space width and the ascent, followed by pairs of a character
    // and its width. The final d has no width.
    const std::string path = WriteScratchFile("fontdata_legacy.txt", "4 9\na 5 b 6\nc 7 d");
    FontData data;
    ASSERT_TRUE(data.LoadLegacy(&image, path));
    EXPECT_TRUE(data.mLoaded);
    const FontLayer& layer = *data.mLayerMap.at("");
    EXPECT_EQ(layer.mAscent, 9);
    EXPECT_EQ(layer.mDefaultHeight, 12);
    EXPECT_EQ(layer.mChars[' '].mWidth, 4);
    EXPECT_EQ(layer.mChars[' '].mImageRect, Rect());
    // Glyphs are laid out left to right from x 0, each as tall as the image: a spans 0 to 5, b
    // spans 5 to 11, c starts at 11.
    EXPECT_EQ(layer.mChars['a'].mImageRect, Rect(0, 0, 5, 12));
    EXPECT_EQ(layer.mChars['b'].mImageRect, Rect(5, 0, 6, 12));
    EXPECT_EQ(layer.mChars['c'].mImageRect, Rect(11, 0, 7, 12));
    EXPECT_EQ(layer.mChars['d'].mWidth, 0);
    // The other letter case maps onto the glyph's case. A character without a width, such as d,
    // gets no mapping from its other case.
    EXPECT_EQ(data.mCharMap['A'], 'a');
    EXPECT_EQ(data.mCharMap['C'], 'c');
    EXPECT_EQ(data.mCharMap['D'], 'D');  // d has no width
    EXPECT_EQ(data.mCharMap['a'], 'a');

    FontData upper;
    ASSERT_TRUE(upper.LoadLegacy(&image, WriteScratchFile("fontdata_legacy_upper.txt", "3 8 Q 4")));
    EXPECT_EQ(upper.mCharMap['q'], 'Q');

    // Named the game's way: a backslash separator, another letter case.
    WriteScratchFile("FontData_Legacy_Named.txt", "3 8 x 4");
    FontData named;
    // The file is found even though the name uses a backslash and a different letter case from the
    // file on disk.
    EXPECT_TRUE(named.LoadLegacy(&image, std::string(TORVANEL_TEST_TMP) + "\\fontdata_legacy_named.TXT"));
    EXPECT_EQ(named.mLayerMap.at("")->mChars['x'].mWidth, 4);

    // A width file with only the space width keeps the image height as the ascent.
    FontData spaceOnly;
    ASSERT_TRUE(spaceOnly.LoadLegacy(&image, WriteScratchFile("fontdata_legacy_space.txt", "6")));
    EXPECT_EQ(spaceOnly.mLayerMap.at("")->mChars[' '].mWidth, 6);
    // With no ascent given, the image height of 12 is used.
    EXPECT_EQ(spaceOnly.mLayerMap.at("")->mAscent, 12);

    // A width without a number counts 0; the next glyph follows.
    FontData bare;
    ASSERT_TRUE(bare.LoadLegacy(&image, WriteScratchFile("fontdata_legacy_bare.txt", "3 8 a b 2")));
    EXPECT_EQ(bare.mLayerMap.at("")->mChars['a'].mWidth, 0);
    // b is not a number, so a counts 0 and b starts at x 0.
    EXPECT_EQ(bare.mLayerMap.at("")->mChars['b'].mImageRect, Rect(0, 0, 2, 12));

    FontData missing;
    EXPECT_FALSE(missing.LoadLegacy(&image, std::string(TORVANEL_TEST_TMP) + "/no_widths.txt"));
    EXPECT_FALSE(missing.mLoaded);
    // The load fails, but the unnamed layer has already been created.
    EXPECT_EQ(missing.mLayerMap.count(""), 1u);
}

TEST(FontData, LegacyWidthFilePastTheIntLimitIsRefused)
{
    MemoryImage image(nullptr);
    image.Create(30, 12);
    const char* const files[] = {
        "4 9 a 2147483000 b 1000 c 5",  // positions that add up past the int limit
        "4 9 a -2147483000 b -1000",     // and below it
        "4 9 a 2147483648",             // a width outside the int range
        "99999999999 9 a 5",            // a header value outside it
        "4 -2147483649 a 5",
    };
    int n = 0;
    for (const char* text : files) {
        FontData data;
        EXPECT_FALSE(data.LoadLegacy(
            &image, WriteScratchFile("fontdata_legacy_limit" + std::to_string(n++) + ".txt", text)))
            << text;
        EXPECT_FALSE(data.mLoaded) << text;
    }

    // Just inside the limit still reads.
    FontData edge;
    // Values exactly at the limits still load. a fills x 0 to INT_MAX, so b starts at INT_MAX with
    // width 0.
    ASSERT_TRUE(edge.LoadLegacy(&image, WriteScratchFile("fontdata_legacy_edge.txt",
                                                         "-2147483648 2147483647 a 2147483647 b 0")));
    const FontLayer& layer = *edge.mLayerMap.at("");
    EXPECT_EQ(layer.mChars[' '].mWidth, INT_MIN);
    EXPECT_EQ(layer.mAscent, INT_MAX);
    EXPECT_EQ(layer.mChars['b'].mImageRect, Rect(INT_MAX, 0, 0, 12));
}

TEST(FontData, WithoutApplicationNothingIsShownOrLoaded)
{
    FontData data;
    // A descriptor that was never loaded has no host, so Error shows nothing and returns false.
    EXPECT_FALSE(data.Error("anything"));
    EXPECT_TRUE(data.RunCommandText("CreateLayer X"));
    // Setting an image fails without a host, and the layer is left with no image.
    EXPECT_FALSE(data.RunCommandText("LayerSetImage X 'a.png'"));
    EXPECT_EQ(data.mLayerMap.at("X")->mImage.GetImage(), nullptr);
}

// Reading ahead must name exactly the files the load itself asks for, in its order.
TEST(FontData, TheImageFilesOfADescriptorAreThoseItsLoadAsksFor)
{
    struct Case {
        const char* name;
        std::string text;
        size_t files;
        bool loads = true;
    };
    // Command names are matched without regard to case, and image names may be single-quoted,
    // double-quoted, unquoted or relative. When a list is given instead of a file name, the load
    // fails and no file is named.
    const Case cases[] = {
        {"two_layers",
         "CreateLayer Main; CreateLayer Shadow;\n"
         "LayerSetImage Main 'glyphs.png';\nLayerSetImage Shadow \"sub/shadow.png\";\n"
         "LayerSetAscent Main 8;\n",
         2},
        {"relative", "CreateLayer Main; layersetimage Main '../up.png';", 1},
        {"unquoted", "CreateLayer Main; LayerSetImage Main plain.png;", 1},
        {"no_image", "CreateLayer Main; LayerSetAscent Main 8;", 0},
        {"list_instead", "CreateLayer Main; LayerSetImage Main ('a' 'b');", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        for (const char* file : {"glyphs.png", "shadow.png", "up.png", "plain.png"}) host.AddImage(file, 4, 4, 0xFFFFFFFF);
        Loaded font(c.name, c.text, &host);
        EXPECT_EQ(font.data.mLoaded, c.loads);
        std::vector<std::string> asked;
        // Each request is compared up to its "|" separator.
        for (const std::string& request : host.requests) asked.push_back(request.substr(0, request.find('|')));
        EXPECT_EQ(DescriptorImageFiles(font.path), asked);
        EXPECT_EQ(asked.size(), c.files);
    }
    // A load stops at a failing command; reading ahead goes on (what the load then does not
    // take is only decoded in vain), but names the load's own files first.
    RecordingHost host;
    host.AddImage("first.png", 4, 4, 0xFFFFFFFF);
    Loaded broken("broken", "CreateLayer Main; LayerSetImage Main 'first.png'; Bogus 1; LayerSetImage Main 'x.png';",
                  &host);
    // The load stops at Bogus, so only first.png is requested, while the read-ahead goes on to
    // name x.png as well.
    ASSERT_EQ(host.requests.size(), 1u);
    const std::vector<std::string> ahead = DescriptorImageFiles(broken.path);
    ASSERT_EQ(ahead.size(), 2u);
    EXPECT_EQ(ahead[0] + "|", host.requests[0]);
    EXPECT_TRUE(DescriptorImageFiles(std::string(TORVANEL_TEST_TMP) + "/fontdata_no_such_file.txt").empty());
}
