/*
 * Checks the developer tools of LumoAppBase and ImageDump: how the next screenshot is numbered,
 * that no screenshot is made without a display, how a thumbnail samples its source, and the HTML
 * image list the dump writes. The UserDataScratch fixture supplies `folder`, and the tools write
 * under folder + "_screenshots" and folder + "_dump". The dump orders images by the memory they
 * use, and an image's texture counts towards that.
 */
#include "shell/ImageDump.h"

#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "base/CommonUtils.h"
#include "shell/LumoAppBase.h"

#include <gtest/gtest.h>

#include "DemoScratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Lumo;

namespace {

using DeveloperTools = UserDataScratch;

TEST_F(DeveloperTools, TheNextScreenshotFollowsTheHighestNumber)
{
    const std::string shots = folder + "_screenshots";
    std::filesystem::create_directories(shots);
    // An empty folder has no numbers yet, so the first screenshot is number 1.
    EXPECT_EQ(NextScreenshotNumber(shots), 1);
    for (const char* name : {"image7.png", "image12.png", "other.png", "image30.jpg", "imageX.png", "image40.png.bak"})
        std::ofstream(shots + "/" + name) << "x";
    // Only names of the form image<digits>.png count here: image30.jpg, imageX.png and
    // image40.png.bak are passed over, so the highest is 12 and the next is 13.
    EXPECT_EQ(NextScreenshotNumber(shots), 13);
}

TEST_F(DeveloperTools, WithoutADisplayThereIsNoScreenshot)
{
    LumoAppBase app;
    app.TakeScreenshot();
    // No CreateMainWindow has been called, so there is no display, and not even the folder is
    // created.
    EXPECT_FALSE(std::filesystem::exists(folder + "_screenshots"));
}

TEST(ImageDumpThumbnail, SamplesThePixelCentres)
{
    // Each pixel holds y * 1000 + x, so a thumbnail value shows which source pixel was sampled.
    std::vector<uint32_t> pixels(128 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            pixels[size_t(y) * 128 + x] = uint32_t(y * 1000 + x);
    // 128 by 32 scaled to 64 by 64 steps 2 across and 0.5 down from the pixel centres. Column i
    // samples x = floor((i + 0.5) * 2) = 2i + 1, giving 1, 3, ... 127. Row j samples y = floor((j
    // + 0.5) * 0.5), giving 0, 0, 1, 1, ... 31.
    const std::vector<uint32_t> thumb = Thumbnail(pixels.data(), 128, 32);
    ASSERT_EQ(thumb.size(), 64u * 64u);
    EXPECT_EQ(thumb[0], 1u);
    EXPECT_EQ(thumb[1], 3u);
    EXPECT_EQ(thumb[2], 5u);
    EXPECT_EQ(thumb[63], 127u);
    EXPECT_EQ(thumb[64 * 1], 1u);          // row 1 samples source row 0
    EXPECT_EQ(thumb[64 * 2], 1001u);       // row 2 samples source row 1
    EXPECT_EQ(thumb[64 * 3], 1001u);
    EXPECT_EQ(thumb[64 * 63 + 63], 31127u);
}

TEST_F(DeveloperTools, ADumpListsTheImagesSmallestFirst)
{
    LumoAppBase app;
    MemoryImage large(&app), small(&app), middle(&app);
    large.Create(40, 40);
    small.Create(4, 4);
    middle.Create(10, 10);
    // Each image is given its pixel buffer, which the dump counts under mBits at 4 bytes a pixel:
    // 64, 400 and 6,400 bytes, 6,864 in all.
    large.GetPixels();
    small.GetPixels();
    middle.GetPixels();
    small.mFilePath = "images/small";
    small.mHasTransparent = true;
    app.DumpImageList();

    std::ifstream in(folder + "_dump/imagelist.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(page.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    EXPECT_NE(page.find("Total Image Allocation: 6,864 bytes<BR>"), std::string::npos) << page;
    const size_t first = page.find("4 x 4<BR>64 bytes");
    const size_t second = page.find("10 x 10<BR>400 bytes");
    const size_t third = page.find("40 x 40<BR>6,400 bytes");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The smallest image is listed first, and its row links img0000.png and thumb0000.jpg.
    EXPECT_NE(page.find("<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>"),
              std::string::npos);
    EXPECT_NE(page.find("<TD>HasTrans</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>images/small</TD>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<TD>Totals</TD>\n<TD>6,864</TD>\n<TD>mBits<BR>6,864</TD>"), std::string::npos);
    // 31 is the length of the four closing tags together.
    EXPECT_EQ(page.substr(page.size() - 31), "</TABLE></CENTER></BODY></HTML>");
    for (const char* name : {"img0000.png", "img0002.png", "thumb0000.jpg", "thumb0002.jpg"})
        EXPECT_TRUE(std::filesystem::exists(folder + "_dump/" + name)) << name;
}

TEST_F(DeveloperTools, ATexturedImageCountsItsTextureInTheDump)
{
    LumoAppBase app;
    // A display is needed here so there is a D3D device to make the texture on.
    app.mLogicalWidth = app.mGameWindowWidth = 320;
    app.mLogicalHeight = app.mGameWindowHeight = 200;
    app.CreateMainWindow();
    ASSERT_TRUE(app.GetDisplay() && app.GetDisplay()->GetD3D());
    const std::vector<uint32_t> opaque(100 * 100, 0xFF102030u);
    MemoryImage textured(&app), larger(&app);
    textured.SetPixels(opaque.data(), 100, 100, true);
    larger.Create(120, 120);
    larger.GetPixels();
    // An opaque image takes a 16-bit texture of 128 by 128.
    ASSERT_TRUE(app.GetDisplay()->GetD3D()->EnsureImageTexture(&textured));
    const ImageMemoryUse use = MeasureImage(textured);
    EXPECT_EQ(use.texture, 128 * 128 * 2);
    EXPECT_STREQ(use.textureFormat, "R5G6B5");
    app.DumpImageList();

    std::ifstream in(folder + "_dump/imagelist.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With its texture the 100 by 100 image weighs more than the 120 by 120 one.
    const size_t largerRow = page.find("120 x 120<BR>57,600 bytes");
    // The image's 40,000 bytes of bits plus its 32,768-byte texture make 72,768, more than the
    // 57,600 of the 120 by 120 image, so its row comes after that one.
    const std::string texturedRow = "100 x 100<BR>72,768 bytes</TD>\n<TD>mBits<BR>40,000</TD>\n<TD>&nbsp;</TD>\n"
                                    "<TD>&nbsp;</TD>\n<TD>R5G6B5<BR>32,768</TD>\n";
    const size_t texturedAt = page.find(texturedRow);
    ASSERT_NE(largerRow, std::string::npos) << page;
    ASSERT_NE(texturedAt, std::string::npos) << page;
    EXPECT_LT(largerRow, texturedAt);
}

}  // namespace
