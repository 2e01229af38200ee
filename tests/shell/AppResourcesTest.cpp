// Groups loaded through the application object itself: images through its shared image cache
// onto its display, font images as surfaces, sounds into its sound manager. Headless: the
// offscreen video and dummy audio drivers, with the user folders in the test's scratch folder.
// (Here, not with the other resource tests: the application brings the process's pak
// interface, which those tests must run without.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "fonts/ImageFont.h"
#include "fonts/SysFont.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "resources/ImageLib.h"
#include "resources/ResourceManager.h"
#include "resources/ScratchFolder.h"
#include "shell/LumoAppBase.h"
#include "resources/ImageFixtures.h"
#include "support/SoundFixtures.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;

namespace {

// Kept exactly by a 16-bit texture.
constexpr uint32_t kHullColour = 0xFF21C342;

// The user folders of the run point into the scratch folder; put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        if (const char* old = getenv(name)) mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mOld.empty()) unsetenv(mName);
        else setenv(mName, mOld.c_str(), 1);
    }

private:
    const char* mName;
    std::string mOld;
};

void WritePng(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels)
{
    ASSERT_TRUE(ImageLib::WritePNG(name, ImageLib::Image(width, height, pixels)));
}

// Draws one image at the top-left corner.
class Picture : public Widget {
public:
    explicit Picture(Image* image) : mImage(image) {}
    void Draw(Graphics* g) override { g->DrawImage(mImage, 0, 0); }

private:
    Image* mImage;
};

// A manifest as the game writes it (backslashes), with images, fonts and sounds in one group.
template <typename App>
struct AppFixtureFor {
    AppFixtureFor()
        : folder("app"),
          dataHome("XDG_DATA_HOME", folder.Path("data")),
          configHome("XDG_CONFIG_HOME", folder.Path("config")),
          audio("SDL_AUDIODRIVER", "dummy")
    {
        folder.Write("images/.keep", "");
        folder.Write("fonts/main.txt",
                     "CreateLayer Main; LayerSetImage Main 'glyphs.png'; LayerSetAscent Main 8;\n"
                     "LayerSetImageMap Main ('a' 'b') ((0 0 4 8) (4 0 4 8));\n"
                     "LayerSetCharWidths Main ('a' 'b') (4 5);\n");
        folder.Write("fonts/legacy.txt", "3 5 x 4 y 8");
        folder.Write("properties/resources.xml", R"(<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Game">
    <SetDefaults path="images\" idprefix="IMAGE_"/>
    <Image path="ship" alphaimage="ship_a" nopal />
    <Image path="hull" nobits nopal />
    <Image path="!program" id="SCREEN"/>
    <SetDefaults path="fonts\" idprefix="FONT_"/>
    <Font id="MAIN" path="main.txt" tags="outline"/>
    <Font id="OLD" path="legacy.txt" image="fonts\legacy.png"/>
    <Font id="SYS" path="!sys:Tahoma" size="12"/>
    <SetDefaults path="sounds\" idprefix=""/>
    <Sound path="click" id="CLICK_SND" volume="0.5"/>
    <Sound path="tune" id="TUNE_SND"/>
  </Resources>
  <Resources id="Start">
    <SetDefaults path="images\" idprefix="IMAGE_"/>
    <Image path="badge"/>
  </Resources>
</ResourceManifest>
)");
        WritePng("images/ship.png", 2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
        WritePng("images/ship_a.png", 2, 2, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF});
        WritePng("images/hull.png", 8, 8, std::vector<uint32_t>(64, kHullColour));
        WritePng("fonts/glyphs.png", 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF));
        WritePng("fonts/legacy.png", 12, 6, std::vector<uint32_t>(72, 0xFFFFFFFF));
        ImageFixtures::WriteJpeg2000File(folder.Path("images/badge.j2k"), false, 2, 2, 1,
                                         {0x40, 0xC0, 0x40, 0xC0});
        folder.Write("sounds/.keep", "");
        EXPECT_TRUE(fixtures::CopyTone(folder.Path("sounds/click.ogg"), {4410, 1, 44100, 440, 8000, "ogg"}));
        EXPECT_TRUE(fixtures::CopyTone(folder.Path("sounds/tune.ogg"), {8820, 1, 44100, 220, 8000, "ogg"}));

        app.mProductName = "ResourceManagerAppTest";
        app.mLogicalWidth = app.mGameWindowWidth = 320;
        app.mLogicalHeight = app.mGameWindowHeight = 200;
        app.SetCommandLine("game");
        app.Init();
    }

    ScratchFolder folder;
    ScopedEnv dataHome;
    ScopedEnv configHome;
    ScopedEnv audio;
    App app;
};
using AppFixture = AppFixtureFor<LumoAppBase>;

// Shows what is left of the images decoded ahead.
class AheadApp : public LumoAppBase {
public:
    using LumoAppBase::mImageDecodeAhead;
};

// Starts decoding images ahead from its start-up hook, as the game does.
class StartDecodingApp : public AheadApp {
public:
    void InitWindowsHook() override
    {
        if (mResourceManager->ReadManifest("properties\\resources.xml"))
            DecodeGroupImagesAhead({"Start"});
    }
};

TEST(AppResources, JpegTwoThousandPicturesDecodeAheadFromTheStartUpHook)
{
    ImageLib::FreeJ2KLibrary();  // as in a process that has just begun
    AppFixtureFor<StartDecodingApp> f;
    ASSERT_TRUE(f.app.mInitDone);
    const std::vector<ImageDecodeAhead::Request> files =
        f.app.GetResourceManager()->GroupImageFiles("Start");
    ASSERT_EQ(files.size(), 1u);
    const ImageDecodeAhead::Pixels badge =
        f.app.mImageDecodeAhead.Take(files[0].path, files[0].alphaColor);
    f.app.StopDecodingAhead();
    ASSERT_NE(badge.bits, nullptr);
    EXPECT_EQ(badge.width, 2);
    EXPECT_EQ(std::vector<uint32_t>(badge.bits.get(), badge.bits.get() + 2),
              (std::vector<uint32_t>{0xFF404040, 0xFFC0C0C0}));
}

TEST(AppResources, AGroupLoadsThroughTheApplicationAndIsReleasedByIt)
{
    AppFixture f;
    ASSERT_TRUE(f.app.mInitDone);
    ASSERT_NE(f.app.GetDisplay(), nullptr);
    SoundManager* sounds = f.app.GetSoundManager();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->IsInitialized()) << "no audio device";
    ResourceManager* manager = f.app.GetResourceManager();
    ASSERT_TRUE(manager->ReadManifest("properties\\resources.xml")) << manager->GetErrorMessage();
    const size_t sharedBefore = f.app.SharedImageCount();

    ASSERT_TRUE(manager->LoadGroup("Game")) << manager->GetErrorMessage();
    EXPECT_EQ(manager->CountGroupResources("Game"), 7);

    // Images live in the application's cache, on its display, with their alpha merged.
    SharedImageHandle ship = manager->GetImageOrThrow("IMAGE_ship");
    DDImage* shipImage = ship.GetDDImage();
    ASSERT_NE(shipImage, nullptr);
    EXPECT_EQ(shipImage->mDisplay, f.app.GetDisplay());
    const uint32_t* pixels = shipImage->GetPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 4),
              (std::vector<uint32_t>{0x00102030, 0x55405060, 0xAA708090, 0xFFA0B0C0}));
    // The two images and the descriptor font's layer image.
    EXPECT_EQ(f.app.SharedImageCount(), sharedBefore + 3);
    bool isNew = true;
    SharedImageHandle again = f.app.AcquireSharedImage("images/SHIP", "", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.GetDDImage(), shipImage);
    again.Release();
    EXPECT_THROW(manager->GetImageOrThrow("IMAGE_SCREEN"), ResourceManagerException);

    // A "nobits" image still shows on the screen: its pixels go only once a texture holds them.
    SharedImageHandle hull = manager->GetImageOrThrow("IMAGE_hull");
    ASSERT_NE(hull.GetDDImage(), nullptr);
    EXPECT_TRUE(hull.GetDDImage()->mDropPixelsWanted);
    Picture picture(hull.GetImage());
    picture.Resize(0, 0, 8, 8);
    f.app.GetWidgetManager()->AddWidget(&picture);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        f.app.mDrawPending = true;
        f.app.mForcePresent = true;
        picture.MarkDirty();
        ASSERT_TRUE(f.app.DrawFrame());
        std::vector<uint32_t> screen;
        int width = 0, height = 0;
        ASSERT_TRUE(f.app.GetDisplay()->ReadPresented(screen, width, height));
        EXPECT_EQ(screen[0], kHullColour);
        EXPECT_EQ(screen[size_t(3 * width + 3)], kHullColour);
        EXPECT_EQ(screen[size_t(9 * width + 3)], 0xFF000000u);
    }
    // Drawn once, the texture holds the pixels and the software copy is gone.
    EXPECT_EQ(hull.GetDDImage()->mPixels, nullptr);
    f.app.GetWidgetManager()->RemoveWidget(&picture);

    // Fonts: a descriptor font through the application, an image-and-widths font whose image
    // is a surface of the application's display, a system font.
    auto* main = dynamic_cast<ImageFont*>(manager->GetFontOrThrow("FONT_MAIN"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->CharWidth('b'), 5);
    EXPECT_EQ(main->mTags, std::vector<std::string>{"OUTLINE"});
    auto* old = dynamic_cast<ImageFont*>(manager->GetFontOrThrow("FONT_OLD"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->CharWidth('y'), 8);
    EXPECT_NE(dynamic_cast<SysFont*>(manager->GetFontOrThrow("FONT_SYS")), nullptr);

    // Sounds take free ids of the application's sound manager, one each.
    const int click = manager->GetSoundOrThrow("CLICK_SND");
    const int tune = manager->GetSoundOrThrow("TUNE_SND");
    EXPECT_NE(click, tune);
    EXPECT_EQ(sounds->CountLoadedSounds(), 2);
    SoundInstance* instance = sounds->CreateInstance(click);
    ASSERT_NE(instance, nullptr);
    instance->Release();

    // Unloading frees the sound ids; the images go at the application's next update.
    ship.Release();
    hull.Release();
    manager->UnloadGroup("Game");
    EXPECT_EQ(sounds->CountLoadedSounds(), 0);
    EXPECT_EQ(manager->FindFontRes("FONT_MAIN"), nullptr);
    f.app.UpdateTick();
    EXPECT_EQ(f.app.SharedImageCount(), sharedBefore);
    EXPECT_THROW(manager->GetImageOrThrow("IMAGE_ship"), ResourceManagerException);

    // The records stay: the group loads again through the application.
    ASSERT_TRUE(manager->LoadGroup("Game")) << manager->GetErrorMessage();
    EXPECT_NE(manager->GetImageOrThrow("IMAGE_hull").GetDDImage(), nullptr);
    EXPECT_EQ(sounds->CountLoadedSounds(), 2);
}

}  // namespace

TEST(AppResources, ImagesDecodedAheadLoadAsTheyWouldHaveBeenRead)
{
    AppFixtureFor<AheadApp> f;
    ASSERT_TRUE(f.app.mInitDone);
    ResourceManager* manager = f.app.GetResourceManager();
    ASSERT_TRUE(manager->ReadManifest("properties\\resources.xml")) << manager->GetErrorMessage();
    // The group's image files in loading order, the fonts' layer images with them; the
    // program's own image and the system font are no files.
    const std::vector<ImageDecodeAhead::Request> files = manager->GroupImageFiles("Game");
    std::vector<std::string> paths;
    for (const ImageDecodeAhead::Request& file : files) paths.push_back(file.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"images/ship", "images/hull", "fonts/glyphs.png", "fonts\\legacy.png"}));

    f.app.DecodeGroupImagesAhead({"Game"});
    ASSERT_TRUE(manager->LoadGroup("Game")) << manager->GetErrorMessage();
    // The loads took every file decoded ahead.
    for (const ImageDecodeAhead::Request& file : files)
        EXPECT_FALSE(f.app.mImageDecodeAhead.Take(file.path, file.alphaColor).bits) << file.path;
    f.app.StopDecodingAhead();

    SharedImageHandle ship = manager->GetImageOrThrow("IMAGE_ship");
    ASSERT_NE(ship.GetDDImage(), nullptr);
    const uint32_t* pixels = ship.GetDDImage()->GetPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 4),
              (std::vector<uint32_t>{0x00102030, 0x55405060, 0xAA708090, 0xFFA0B0C0}));
    EXPECT_TRUE(ship.GetDDImage()->mHasTranslucent);
    SharedImageHandle hull = manager->GetImageOrThrow("IMAGE_hull");
    ASSERT_NE(hull.GetDDImage(), nullptr);
    EXPECT_EQ(hull.GetDDImage()->GetWidth(), 8);
    EXPECT_EQ(hull.GetDDImage()->GetPixels()[63], kHullColour);
    EXPECT_EQ(hull.GetDDImage()->mFilePath, "images/hull");

    // Loaded again from cold, the group has nothing to take and reads the files itself.
    ship.Release();
    hull.Release();
    manager->UnloadGroup("Game");
    f.app.PurgeUnusedSharedImages();
    ASSERT_TRUE(manager->LoadGroup("Game")) << manager->GetErrorMessage();
    EXPECT_EQ(manager->GetImageOrThrow("IMAGE_hull").GetDDImage()->GetPixels()[0], kHullColour);
}
