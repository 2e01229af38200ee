// The font loader: system fonts, descriptor fonts with tags, fonts of an image and a width
// file, aliases of loaded fonts, and the failure texts.
#include <filesystem>

#include "fonts/FontData.h"
#include "fonts/ImageFont.h"
#include "fonts/SysFont.h"
#include "platform/SystemFontFace.h"
#include "resources/ResourceManagerFixture.h"

using Lumo::ImageFont;
using Lumo::SysFont;
using resfixture::ManagerFixture;

namespace {

// Layer Main draws 'a' and 'b' from two 4 x 8 cells of the 8 x 8 glyphs.png, with widths 4 and 5;
// LoadsEveryKindOfFont reads width 5 back for 'b'.
const char* kDescriptor =
    "CreateLayer Main; LayerSetImage Main 'glyphs.png'; LayerSetAscent Main 8;\n"
    "LayerSetImageMap Main ('a' 'b') ((0 0 4 8) (4 0 4 8));\n"
    "LayerSetCharWidths Main ('a' 'b') (4 5);\n";

// Every font test gets the same files: the descriptor, a descriptor whose only command names the
// undeclared layer Nowhere, and legacy.png at the top of the folder with a width file from which
// the test expects 'y' to be 8 wide.
struct FontFixture : ManagerFixture {
    explicit FontFixture(const std::string& tag) : ManagerFixture(tag) {
        WritePng("fonts/glyphs.png", 8, 8, 0xFFFFFFFF);
        folder.Write("fonts/main.txt", kDescriptor);
        folder.Write("fonts/broken.txt", "LayerSetAscent Nowhere 8;\n");
        WritePng("legacy.png", 12, 6, 0xFFFFFFFF);
        folder.Write("fonts/legacy.txt", "3 5 x 4 y 8");
    }
};

// Returns the face file's name for a system font and an empty string for any other font, so a font
// of the wrong kind fails the comparison rather than dereferencing null.
std::string FaceFile(Lumo::Font* font) {
    auto* sysFont = dynamic_cast<SysFont*>(font);
    return sysFont ? std::filesystem::path(sysFont->mFace->FilePath()).filename().string() : "";
}

// SetDefaults gives every later Font in the section the fonts folder and the FONT_ prefix, which
// is why SYS is looked up as FONT_SYS and the refs name FONT_MAIN.
TEST(ResourceManagerFonts, LoadsEveryKindOfFont) {
    FontFixture f("fontkinds");
    f.ReadManifest(R"(<Resources id="Fonts"><SetDefaults path="fonts" idprefix="FONT_"/>
        <Font id="SYS" path="!sys:Tahoma" size="12" bold="" shadow=""/>
        <Font id="MAIN" path="main.txt" tags="outline, Big"/>
        <Font id="PLAIN" path="main.txt" tags=", ,,"/>
        <Font id="OLD" path="legacy.txt" image="legacy.png"/>
        <Font id="COPY" path="!ref:FONT_MAIN"/>
        <Font id="SYSCOPY" path="!ref:FONT_SYS"/>
    </Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("Fonts")) << f.manager.GetErrorMessage();

    // Bold is the face's own bold: simulated bold is only for the Windows 95 family.
    auto* sys = dynamic_cast<SysFont*>(f.manager.GetFontOrThrow("FONT_SYS"));
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(FaceFile(sys), "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(sys->mShadow);
    EXPECT_FALSE(sys->mDoubleStrike);

    auto* main = dynamic_cast<ImageFont*>(f.manager.GetFontOrThrow("FONT_MAIN"));
    ASSERT_NE(main, nullptr);
    // Tags are split at commas, trimmed and upper-cased; the empty pieces of ", ,," leave
    // FONT_PLAIN with no tags at all.
    EXPECT_EQ(main->mTags, (std::vector<std::string>{"OUTLINE", "BIG"}));
    EXPECT_EQ(main->CharWidth('b'), 5);
    EXPECT_TRUE(dynamic_cast<ImageFont*>(f.manager.GetFontOrThrow("FONT_PLAIN"))->mTags.empty());

    auto* old = dynamic_cast<ImageFont*>(f.manager.GetFontOrThrow("FONT_OLD"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->CharWidth('y'), 8);
    ASSERT_NE(f.manager.Font("FONT_OLD").mImage, nullptr);
    EXPECT_EQ(f.manager.Font("FONT_OLD").mImage->GetWidth(), 12);

    // An alias is a copy of the font, sharing its description.
    auto* copy = dynamic_cast<ImageFont*>(f.manager.GetFontOrThrow("FONT_COPY"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, main);
    EXPECT_EQ(copy->mFontData, main->mFontData);
    EXPECT_EQ(FaceFile(f.manager.GetFontOrThrow("FONT_SYSCOPY")), "DejaVuSans-Bold.ttf");

    // Unloading keeps the records, as Font() still reaches FONT_OLD, but FindFontRes no longer
    // answers for an unloaded font, the legacy image is released and GetFontOrThrow throws.
    f.manager.UnloadGroup("Fonts");
    EXPECT_EQ(f.manager.FindFontRes("FONT_MAIN"), nullptr);
    EXPECT_EQ(f.manager.Font("FONT_OLD").mImage, nullptr);
    EXPECT_THROW(f.manager.GetFontOrThrow("FONT_SYS"), Lumo::ResourceManagerException);
}

// Tags are not cut at any length.
TEST(ResourceManagerFonts, TagsAfterALongRunOfSeparatorsCount) {
    FontFixture f("fonttags");
    // 1100 commas come before the one real tag, which must still be found.
    f.ReadManifest(R"(<Resources id="Fonts"><SetDefaults path="fonts"/><Font path="main.txt" tags=")" +
                   std::string(1100, ',') + R"(late"/></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("Fonts")) << f.manager.GetErrorMessage();
    // With no id and no prefix the font is found under main, the stem of its path.
    auto* font = dynamic_cast<ImageFont*>(f.manager.GetFontOrThrow("main"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mTags, (std::vector<std::string>{"LATE"}));
}

TEST(ResourceManagerFonts, FailuresNameTheCause) {
    struct Case {
        const char* element;
        const char* error;
    };
    // The ref points at FONT_LATER, which nothing loaded provides, so it fails even though section
    // Later declares a font; the image failure names absent.png without the fonts folder, while
    // descriptor failures carry it.
    const Case cases[] = {
        {R"(<Font id="A" path="!ref:FONT_LATER"/>)", "Ref font not found: FONT_LATER"},
        {R"(<Font id="A" path="broken.txt"/>)", "Failed to load font: fonts/broken.txt"},
        {R"(<Font id="A" path="absent.txt"/>)", "Failed to load font: fonts/absent.txt"},
        {R"(<Font id="A" path="legacy.txt" image="absent.png"/>)",
         "Failed to load image: absent.png"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A fresh fixture and folder per case, so no font or error from one case reaches the next.
        FontFixture f("fontfail" + std::to_string(n++));
        f.ReadManifest(std::string(R"(<Resources id="Fonts"><SetDefaults path="fonts" idprefix="FONT_"/>)") +
                       c.element + R"(</Resources><Resources id="Later">
                       <Font id="LATER" path="main.txt"/></Resources>)");
        EXPECT_FALSE(f.manager.LoadGroup("Fonts"));
        EXPECT_EQ(f.manager.GetErrorMessage(), c.error);
        // A failed load leaves no findable font under the id.
        EXPECT_EQ(f.manager.FindFontRes("FONT_A"), nullptr);
    }
}

}  // namespace
