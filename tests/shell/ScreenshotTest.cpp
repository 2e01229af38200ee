#include "shell/ImageDump.h"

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
    EXPECT_EQ(NextScreenshotNumber(shots), 1);
    for (const char* name : {"image7.png", "image12.png", "other.png", "image30.jpg", "imageX.png", "image40.png.bak"})
        std::ofstream(shots + "/" + name) << "x";
    EXPECT_EQ(NextScreenshotNumber(shots), 13);
}

TEST_F(DeveloperTools, WithoutADisplayThereIsNoScreenshot)
{
    LumoAppBase app;
    app.TakeScreenshot();
    EXPECT_FALSE(std::filesystem::exists(folder + "_screenshots"));
}

TEST(ImageDumpThumbnail, SamplesThePixelCentres)
{
    std::vector<uint32_t> pixels(128 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            pixels[size_t(y) * 128 + x] = uint32_t(y * 1000 + x);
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
    EXPECT_NE(page.find("<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>"),
              std::string::npos);
    EXPECT_NE(page.find("<TD>HasTrans</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>images/small</TD>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<TD>Totals</TD>\n<TD>6,864</TD>\n<TD>mBits<BR>6,864</TD>"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 31), "</TABLE></CENTER></BODY></HTML>");
    for (const char* name : {"img0000.png", "img0002.png", "thumb0000.jpg", "thumb0002.jpg"})
        EXPECT_TRUE(std::filesystem::exists(folder + "_dump/" + name)) << name;
}

}  // namespace
