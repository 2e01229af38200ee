#include "platform/WebAddress.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A stand-in launcher that appends its argument count and arguments to a log.
class WebAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = fs::path(TORVANEL_TEST_TMP) /
               (std::string("web-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mLog = mDir / "calls.txt";
        const fs::path launcher = mDir / "launcher";
        std::ofstream(launcher) << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" >> '"
                                << mLog.string() << "'\n";
        fs::permissions(launcher, fs::perms::owner_all);
        plat::SetWebLauncher(launcher.string());
    }
    void TearDown() override { plat::SetWebLauncher("xdg-open"); }

    // The log once every launcher started has ended (they run on their own).
    std::string FinalLog() const
    {
        EXPECT_TRUE(waiting::Until([&] { return waiting::NoChildRunning((mDir / "launcher").string()); }));
        return waiting::FileText(mLog.string());
    }

    fs::path mDir;
    fs::path mLog;
};

}  // namespace

TEST_F(WebAddressTest, OnlyWebAddressesReachTheLauncherAsOneLiteralArgument)
{
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "ftp://host/", "http://", "https://",
        " http://host/", "-http://host/", "http://a b/", "http://host/\n", "http://host/\t",
        "http:/host/", "",
    };
    for (const char* address : refused)
        EXPECT_FALSE(plat::OpenWebAddress(address)) << address;

    // Shell syntax stays text: no shell ever sees it.
    const std::string tricky =
        "https://example.org/?a=1&b=$(touch${IFS}" + (mDir / "pwned").string() + ");`id`|x";
    EXPECT_TRUE(plat::OpenWebAddress(tricky));
    EXPECT_TRUE(plat::OpenWebAddress("HTTP://host/\xCF\xF0\xE8"));  // scheme in capitals, Cyrillic path
    // The two launchers run side by side, so their lines may come in either order.
    const std::string log = FinalLog();
    EXPECT_NE(log.find("1|" + tricky + "|\n"), std::string::npos) << log;
    EXPECT_NE(log.find("1|HTTP://host/При|\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_FALSE(fs::exists(mDir / "pwned"));
}

TEST_F(WebAddressTest, MissingLauncherIsAFailure)
{
    plat::SetWebLauncher((mDir / "no-such-launcher").string());
    EXPECT_FALSE(plat::OpenWebAddress("https://example.org/"));
    plat::SetWebLauncher("torvanel-no-such-program-in-path");
    EXPECT_FALSE(plat::OpenWebAddress("https://example.org/"));
}
