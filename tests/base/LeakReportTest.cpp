/*
 * Tests WriteLeakReport on AllocationTable objects filled by hand. Each test gets a fresh folder
 * named after itself, clears the captured debug output, and reads mem_leaks.txt back. A report is
 * written only when mReportAtExit is set. In every case shown, the call ends tracking and empties
 * the records, so a second call writes nothing.
 */
#include "base/LeakReport.h"

#include "platform/DebugLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace Lumo;

namespace {

class LeakReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps tests apart. Removing it first drops
        // anything left by an earlier run.
        mFolder = fs::path(TORVANEL_TEST_TMP) / ("leak-report-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        // Clears the captured debug text so later comparisons see only what this test produced.
        plat::DebugClearCaptured();
    }
    void TearDown() override { fs::remove_all(mFolder); }

    fs::path Report() const { return mFolder / "mem_leaks.txt"; }

    std::string ReadReport() const
    {
        std::ifstream in(Report());
        std::stringstream text;
        // Reads the whole report through its buffer. A file that is absent reads as an empty
        // string.
        text << in.rdbuf();
        return text.str();
    }

    fs::path mFolder;
};

}  // namespace

TEST_F(LeakReportTest, SwitchedOffWritesNothing)
{
    AllocationTable table;
    // A large record is added, yet with mReportAtExit left unset nothing is written and the table
    // is still cleared.
    table.mRecords[1] = {"a.cpp", 10, 5000};
    WriteLeakReport(table, mFolder.string());
    EXPECT_FALSE(fs::exists(Report()));
    EXPECT_EQ(plat::DebugCaptured(), "");
    EXPECT_FALSE(table.mTrackingActive);
    EXPECT_TRUE(table.mRecords.empty());
}

TEST_F(LeakReportTest, ListsOnlyRecordsAbove320Bytes)
{
    AllocationTable table;
    table.mReportAtExit = true;
    table.mRecords[0x30] = {"image.cpp", 77, 321};
    // Exactly 320 bytes is not listed: only records strictly above 320 get a line.
    table.mRecords[0x10] = {"widget.cpp", 12, 320};
    table.mRecords[0x20] = {"font.cpp", 5, 1};
    table.mRecords[0x40] = {"board.cpp", 900, 2048};
    // Listed lines follow key order (0x30 then 0x40). The total counts all four records: 321 + 320
    // + 1 + 2048 = 2690, and 2690 / 1024 truncates to 2KB. Small leaks are 320 + 1 = 321 in 2
    // records; large leaks are 321 + 2048 = 2369 in 2 records.
    WriteLeakReport(table, mFolder.string());

    const std::string body =
        "image.cpp(77) : Leak 321 bytes\n"
        "board.cpp(900) : Leak 2048 bytes\n"
        "-----------------------------------------------------------\n"
        "Total Unfreed: 2690 bytes (2KB)\n\n"
        "number of small leaks [2], size [321]\n"
        "number of large leaks [2], size [2369]\n";
    const std::string text = ReadReport();
    // "Memory Leak Report for " + a 24-character date + its newline + the format's newline.
    const std::string prefix = "Memory Leak Report for ";
    // The report length is the prefix, a 24-character date, two newlines and the fixed body, so a
    // wrong date width fails here.
    ASSERT_EQ(text.size(), prefix.size() + 24 + 2 + body.size()) << text;
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_EQ(text.substr(prefix.size() + 24, 2), "\n\n");
    EXPECT_EQ(text.substr(prefix.size() + 26), body);
    // The debug output receives the same text with one extra newline in front.
    EXPECT_EQ(plat::DebugCaptured(), "\n" + text);

    EXPECT_FALSE(table.mTrackingActive);
    EXPECT_TRUE(table.mRecords.empty());
}

TEST_F(LeakReportTest, ReportRunsOnlyOnce)
{
    AllocationTable table;
    table.mReportAtExit = true;
    table.mRecords[1] = {"x.cpp", 3, 1};
    table.mRecords[2] = {"y.cpp", 4, 400};
    WriteLeakReport(table, mFolder.string());
    EXPECT_NE(ReadReport().find("y.cpp(4) : Leak 400 bytes\n"), std::string::npos);

    // Tracking has ended: a second clean-up writes nothing.
    fs::remove(Report());
    // This record arrives after tracking has ended, so even a large leak goes unreported.
    table.mRecords[3] = {"z.cpp", 1, 1000};
    WriteLeakReport(table, mFolder.string());
    EXPECT_FALSE(fs::exists(Report()));
}
