// The image and sound loaders: the shared cache, companion alpha images and alpha grids,
// the record's flags and animation, base volume and pan, and the failure texts.
#include "resources/ResourceManagerFixture.h"

using resfixture::ManagerFixture;
using testing::_;
using testing::Return;

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;

// Pixel i of a w x h picture: colour from its position, alpha 0xFF.
std::vector<uint32_t> Gradient(int width, int height) {
    std::vector<uint32_t> pixels;
    // Pixel i is 0xFF000000 | i * 0x010203, so pixel 2 is 0xFF020406; the largest Gradient here
    // has 35 pixels, and 34 * 0x010203 = 0x224466 keeps the product out of the alpha byte.
    for (int i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | uint32_t(i * 0x010203));
    return pixels;
}

// Grey levels of an alpha picture: the low byte is what counts.
std::vector<uint32_t> AlphaLevels(int width, int height, int step) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        // Red and blue carry the level and green carries level ^ 0x55, so an alpha read from the
        // green byte would differ; with step 40, pixel 5 has level 200 = 0xC8 and green 0x9D.
        uint32_t level = uint32_t(i * step) & 0xFF;
        pixels.push_back(0xFF000000u | level << 16 | (level ^ 0x55) << 8 | level);
    }
    return pixels;
}

std::vector<uint32_t> Pixels(Lumo::MemoryImage* image) {
    // Copies the image's software pixels, PixelCount() of them, for comparison.
    uint32_t* p = image->GetPixels();
    return std::vector<uint32_t>(p, p + image->PixelCount());
}

TEST(ResourceManagerLoaders, AlphaImageGivesEveryPixelItsLowByteAsAlpha) {
    ManagerFixture f("alphaimage");
    f.WritePng("gfx/boat.png", 3, 2, Gradient(3, 2));
    f.WritePng("gfx/boat_a.png", 3, 2, AlphaLevels(3, 2, 40));
    f.ReadManifest(R"(<Resources id="G"><SetDefaults path="gfx/"/>
        <Image path="boat.png" alphaimage="boat_a.png" nopal /></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("G")) << f.manager.GetErrorMessage();
    Lumo::DDImage* image = f.manager.DD("boat");
    ASSERT_NE(image, nullptr);
    // The expected pixels keep the gradient's colour and take alpha i * 40: 0, 40 and so on up to
    // 200 for the six pixels.
    std::vector<uint32_t> expected = Gradient(3, 2);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = (expected[i] & 0xFFFFFF) | uint32_t(i * 40) << 24;
    EXPECT_EQ(Pixels(image), expected);
    EXPECT_TRUE(image->mHasTransparent);  // pixel 0 has alpha 0
    // Alphas between 0 and 0xFF make it translucent as well.
    EXPECT_TRUE(image->mHasTranslucent);
}

TEST(ResourceManagerLoaders, AlphaGridAppliesToEveryCelAndLeavesTheRest) {
    ManagerFixture f("alphagrid");
    // Four cels of 3 x 2 in a 2 x 2 grid, plus a column and a row beyond the last whole cel.
    f.WritePng("strip.png", 7, 5, Gradient(7, 5));
    f.WritePng("grid.png", 3, 2, AlphaLevels(3, 2, 50));
    f.ReadManifest(R"(<Resources id="G">
        <Image path="strip.png" alphagrid="grid.png" rows="2" cols="2" nopal /></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("G")) << f.manager.GetErrorMessage();
    // A pixel inside the 6 x 4 area covered by the cels takes the grid's alpha at its place in its
    // cel, ((y % 2) * 3 + x % 3) * 50: x 4, y 3 gives (3 + 1) * 50 = 200. Column 6 and row 4 keep
    // alpha 0xFF.
    std::vector<uint32_t> expected = Gradient(7, 5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint32_t& p = expected[size_t(y * 7 + x)];
            p = (p & 0xFFFFFF) | uint32_t((y % 2) * 3 + x % 3) * 50 << 24;
        }
    EXPECT_EQ(Pixels(f.manager.DD("strip")), expected);
}

TEST(ResourceManagerLoaders, AlphaFailuresNameBothFiles) {
    struct Case {
        const char* element;
        const char* error;
    };
    // Every case uses a 400 x 50 strip; small.png is one pixel narrower, and with cols 8 a grid
    // must be the 50 x 50 cel size.
    const Case cases[] = {
        {R"(<Image path="strip.png" alphaimage="small.png"/>)",
         "AlphaImage size mismatch between gfx/strip.png and gfx/small.png"},
        {R"(<Image path="strip.png" alphaimage="none.png"/>)",
         "Failed to load image: gfx/none.png"},
        // An 8-cel strip of 400 x 50 takes a 50 x 50 grid, not one of its own size.
        {R"(<Image path="strip.png" alphagrid="strip.png" cols="8"/>)",
         "GridAlphaImage size mismatch between gfx/strip.png and gfx/strip.png"},
        // No cel size without rows or columns.
        {R"(<Image path="strip.png" alphagrid="cel.png" cols="8" rows="x"/>)",
         "GridAlphaImage size mismatch between gfx/strip.png and gfx/cel.png"},
        {R"(<Image path="strip.png" alphagrid="none.png" cols="8"/>)",
         "Failed to load image: gfx/none.png"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A fresh folder per case, so each manifest reads only its own files.
        ManagerFixture f("alphafail" + std::to_string(n++));
        f.WritePng("gfx/strip.png", 400, 50, 0xFF00FF00);
        f.WritePng("gfx/cel.png", 50, 50, 0xFF808080);
        f.WritePng("gfx/small.png", 399, 50, 0xFF808080);
        f.ReadManifest(std::string(R"(<Resources id="G"><SetDefaults path="gfx"/>)") + c.element +
                       "</Resources>");
        EXPECT_FALSE(f.manager.LoadGroup("G"));
        EXPECT_EQ(f.manager.GetErrorMessage(), c.error);
        // The failed image is left unloaded.
        EXPECT_EQ(f.manager.DD("strip"), nullptr);
    }

    // cel.png matches the 50 x 50 cel of 8 columns, so the same strip loads when the grid fits.
    ManagerFixture f("alphagridok");
    f.WritePng("gfx/strip.png", 400, 50, 0xFF00FF00);
    f.WritePng("gfx/cel.png", 50, 50, 0xFF808080);
    f.ReadManifest(R"(<Resources id="G"><SetDefaults path="gfx"/>
        <Image path="strip.png" alphagrid="cel.png" cols="8"/></Resources>)");
    EXPECT_TRUE(f.manager.LoadGroup("G")) << f.manager.GetErrorMessage();
}

TEST(ResourceManagerLoaders, LoadPathPrefixGoesInFrontOfImagesOnly) {
    ManagerFixture f("prefix");
    f.WritePng("night/gfx/sky.png", 2, 1, 0xFF102030);
    f.WritePng("night/gfx/sky_a.png", 2, 1, 0xFF000080);
    f.ReadManifest(R"(<Resources id="G"><SetDefaults path="gfx"/>
        <Image path="sky.png" alphaimage="sky_a.png" nopal />
        <Image path="missing.png"/></Resources>)");
    // Both images exist only under night/, so sky and its alpha companion load through the prefix.
    f.manager.SetLoadPathPrefix("night/");
    EXPECT_FALSE(f.manager.LoadGroup("G"));
    // The main image's failure names the path without the prefix.
    EXPECT_EQ(f.manager.GetErrorMessage(), "Failed to load image: gfx/missing.png");
    // Colour 0x102030 from sky.png with alpha 0x80, the low byte of sky_a.png.
    EXPECT_EQ(Pixels(f.manager.DD("sky")), (std::vector<uint32_t>{0x80102030, 0x80102030}));
}

TEST(ResourceManagerLoaders, ImageOfAnAlphaCompanionAloneTakesTheRecordsColour) {
    ManagerFixture f("compose");
    // Only _glow.png exists; the record of glow.png builds its image from that alpha companion
    // alone.
    f.WritePng("_glow.png", 2, 1, std::vector<uint32_t>{0xFF000040, 0xFF0000C0});
    f.ReadManifest(R"(<Resources id="G">
        <Image path="glow.png" alphacolor="FF8800" nopal />
        <Image path="glow.png" id="GLOW2" variant="b" nopal /></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("G")) << f.manager.GetErrorMessage();
    // Alpha comes from the low bytes 0x40 and 0xC0, and colour comes from alphacolor FF8800.
    EXPECT_EQ(Pixels(f.manager.DD("glow")), (std::vector<uint32_t>{0x40FF8800, 0xC0FF8800}));
    // The colour is set back for the next load.
    EXPECT_EQ(Pixels(f.manager.DD("GLOW2")), (std::vector<uint32_t>{0x40FFFFFF, 0xC0FFFFFF}));
    // The global itself is back at 0xFFFFFF once the group is loaded.
    EXPECT_EQ(ImageLib::gAlphaComposeColor, 0xFFFFFFu);
}

TEST(ResourceManagerLoaders, RecordsOfOneFileShareTheImageAndApplyTheirFlags) {
    ManagerFixture f("share");
    f.WritePng("ship.png", 4, 2, Gradient(4, 2));
    f.WritePng("ship_a.png", 4, 2, AlphaLevels(4, 2, 30));
    // ship and SHIP2 name one file and the default variant, so they share a cache entry and
    // SHIP2's rows, columns, animation and hints go onto the image ship loaded.
    f.ReadManifest(R"(<Resources id="G">
        <Image path="ship.png" alphaimage="ship_a.png" nopal />
        <Image path="ship.png" id="SHIP2" alphaimage="missing.png" nopal rows="2" cols="4"
               anim="pingpong" framedelay="3" a4r4g4b4 minsubdivide />
        <Image path="ship.png" id="SHIP3" variant="v" nopal a8r8g8b8 /></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("G")) << f.manager.GetErrorMessage();
    Lumo::DDImage* image = f.manager.DD("ship");
    // The second record's alpha image is never read: the cache already held the image.
    EXPECT_EQ(f.manager.DD("SHIP2"), image);
    EXPECT_EQ(image->mNumRows, 2);
    EXPECT_EQ(image->mNumCols, 4);
    EXPECT_EQ(image->mTextureHints, 5u);
    ASSERT_NE(image->mAnimInfo, nullptr);
    EXPECT_EQ(image->mAnimInfo->mAnimType, Lumo::CelAnimInfo::ANIM_PINGPONG);
    EXPECT_EQ(image->mAnimInfo->mFrameDelay, 3);
    EXPECT_EQ(image->mAnimInfo->mNumFrames, 6);
    // The total is mNumFrames 6 times framedelay 3 = 18.
    EXPECT_EQ(image->mAnimInfo->mTotalAnimTime, 18);
    // Pixel 1's alpha is 1 * 30 from ship_a.png, the first record's companion.
    EXPECT_EQ(Pixels(image)[1] >> 24, 30u);

    // Another variant is another image, without the first record's alpha.
    Lumo::DDImage* variant = f.manager.DD("SHIP3");
    ASSERT_NE(variant, image);
    EXPECT_EQ(variant->mTextureHints, 8u);
    EXPECT_EQ(variant->mAnimInfo, nullptr);
    // The variant's pixels are the gradient unchanged, with no alpha from ship_a.png.
    EXPECT_EQ(Pixels(variant), Gradient(4, 2));
}

TEST(ResourceManagerLoaders, PalettizesUnlessToldNot) {
    ManagerFixture f("palette");
    // few.png has two colours and no nopal, so the loader gives it a palette; the test expects
    // black at index 0 and white at 1.
    f.WritePng("few.png", 2, 2, std::vector<uint32_t>{kOpaqueBlack, 0xFFFFFFFF, 0xFFFFFFFF, kOpaqueBlack});
    f.WritePng("keep.png", 2, 2, 0xFF123456);
    f.ReadManifest(R"(<Resources id="G"><Image path="few.png"/>
        <Image path="keep.png" nopal /></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("G"));
    Lumo::DDImage* few = f.manager.DD("few");
    ASSERT_NE(few->mPalette, nullptr);
    EXPECT_EQ(few->mPalette[0], kOpaqueBlack);
    EXPECT_EQ(few->mPalette[1], 0xFFFFFFFFu);
    // nopal leaves keep.png without a palette.
    EXPECT_EQ(f.manager.DD("keep")->mPalette, nullptr);
}

// Dropping software pixels waits for a surface or texture to hold them; with none, the
// image keeps them, since the screen is drawn from them.
TEST(ResourceManagerLoaders, NoBitsNeverDropsTheOnlyCopyOfThePixels) {
    ManagerFixture f("nobits");
    // b.png's second pixel has alpha 0x80, which is partial.
    f.WritePng("a.png", 2, 1, std::vector<uint32_t>{0xFF010203, 0xFF040506});
    f.WritePng("b.png", 2, 1, std::vector<uint32_t>{0xFF010203, 0x80040506});
    f.ReadManifest(R"(<Resources id="G">
        <Image path="a.png" nobits nopal />
        <Image path="a.png" id="A2" variant="2" ddsurface nopal />
        <Image path="b.png" ddsurface nopal /></Resources>)");
    ASSERT_TRUE(f.manager.LoadGroup("G"));
    // a asks for nobits and A2, another variant of a.png, only for ddsurface; both end up wanting
    // their pixels dropped and still have them.
    for (const char* id : {"a", "A2"}) {
        Lumo::DDImage* image = f.manager.DD(id);
        EXPECT_TRUE(image->mDropPixelsWanted) << id;
        ASSERT_NE(image->mPixels, nullptr) << id;
        EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF010203, 0xFF040506}));
    }
    EXPECT_TRUE(f.manager.DD("A2")->mSurfaceWanted);
    // Partial alpha keeps an image off surfaces.
    EXPECT_FALSE(f.manager.DD("b")->mSurfaceWanted);
    // With no surface wanted, ddsurface on b asks for no drop either.
    EXPECT_FALSE(f.manager.DD("b")->mDropPixelsWanted);
}

TEST(ResourceManagerLoaders, SoundsTakeAFreeIdWithTheirVolumeAndPan) {
    ManagerFixture f("sounds");
    auto& sounds = f.host.sounds;
    f.ReadManifest(R"(<Resources id="G"><SetDefaults path="sfx" idprefix="S_"/>
        <Sound path="a.wav" volume="0" pan="-20"/>
        <Sound path="b.ogg" pan="0"/></Resources>)");
    // Ids come from FindUnusedId in manifest order: 3 for a.wav and 4 for b.ogg.
    EXPECT_CALL(sounds, FindUnusedId()).WillOnce(Return(3)).WillOnce(Return(4));
    EXPECT_CALL(sounds, LoadSoundFile(3, "sfx/a.wav")).WillOnce(Return(true));
    EXPECT_CALL(sounds, LoadSoundFile(4, "sfx/b.ogg")).WillOnce(Return(true));
    // volume="0" is still applied as 0.0 and pan -20 is set; b's pan="0" and absent volume lead to
    // no calls.
    EXPECT_CALL(sounds, SetBaseVolume(3, 0.0));
    EXPECT_CALL(sounds, SetBasePan(3, -20));
    EXPECT_CALL(sounds, SetBaseVolume(4, _)).Times(0);
    EXPECT_CALL(sounds, SetBasePan(4, _)).Times(0);
    // The prefix goes only in front of images, so the sounds load from sfx/ as the expectations
    // above require.
    f.manager.SetLoadPathPrefix("elsewhere/");
    ASSERT_TRUE(f.manager.LoadGroup("G"));
    EXPECT_EQ(f.manager.GetSoundOrThrow("S_a"), 3);
    EXPECT_EQ(f.manager.GetSoundOrThrow("S_b"), 4);
    testing::Mock::VerifyAndClearExpectations(&sounds);

    // Unloading frees each sound id and sets the record back to -1.
    EXPECT_CALL(sounds, FreeSound(3));
    EXPECT_CALL(sounds, FreeSound(4));
    f.manager.UnloadGroup("G");
    EXPECT_EQ(f.manager.Sound("S_a").mSoundId, -1);
}

TEST(ResourceManagerLoaders, SoundFailuresLeaveTheRecordUnloaded) {
    ManagerFixture f("soundfail");
    auto& sounds = f.host.sounds;
    f.ReadManifest(R"(<Resources id="G"><Sound path="a.wav"/></Resources>)");
    // The first load finds no free id (-1) and never calls LoadSoundFile; the retry gets id 5,
    // whose file fails to load.
    EXPECT_CALL(sounds, FindUnusedId()).WillOnce(Return(-1)).WillOnce(Return(5));
    EXPECT_CALL(sounds, LoadSoundFile(5, "a.wav")).WillOnce(Return(false));
    EXPECT_FALSE(f.manager.LoadGroup("G"));
    EXPECT_EQ(f.manager.GetErrorMessage(), "Out of free sound ids");
    EXPECT_FALSE(f.manager.LoadGroup("G"));
    EXPECT_EQ(f.manager.GetErrorMessage(), "Failed to load sound: a.wav");
    // Neither failure leaves an id on the record.
    EXPECT_EQ(f.manager.Sound("a").mSoundId, -1);
    // Set last so that it also covers the manager's destruction at the end of the test: a failed
    // id is never freed.
    EXPECT_CALL(sounds, FreeSound(_)).Times(0);
}

}  // namespace

namespace {

TEST(ResourceManagerLoaders, DestroyingTheManagerFreesItsSounds) {
    ManagerFixture f("sounddtor");
    // The fixture's own manager reads the manifest but never loads G, so the sound calls below
    // come only from other.
    f.ReadManifest(R"(<Resources id="G"><Sound path="a"/></Resources>)");
    // A second manager on the same host, owned here so it can be destroyed partway through the
    // test.
    auto other = std::make_unique<Lumo::ResourceManager>(&f.host);
    ASSERT_TRUE(other->ReadManifest("resources.xml"));
    EXPECT_CALL(f.host.sounds, FindUnusedId()).WillOnce(Return(6));
    EXPECT_CALL(f.host.sounds, LoadSoundFile(6, "a")).WillOnce(Return(true));
    ASSERT_TRUE(other->LoadGroup("G"));
    EXPECT_CALL(f.host.sounds, FreeSound(6));
    // Destroying the manager with G still loaded frees sound 6.
    other.reset();
}

}  // namespace
