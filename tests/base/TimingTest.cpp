/*
 * Tests PrecisionTimer and PerfSections against plat::VirtualClock, whose readings the code sees
 * once it is installed, so time moves only when the test advances it. PerfSections keeps
 * process-wide state: Start clears earlier sections, RecordSample is honoured only while running,
 * Stop ends collection, and the results stay readable afterwards.
 */
#include "base/PerfSections.h"
#include "base/PrecisionTimer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(PrecisionTimer, MeasuresOnThePreciseCounter)
{
    plat::VirtualClock clock(1000);
    clock.Install();
    PrecisionTimer timer;
    // A timer that was never started reports zero.
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Stop();  // not running: nothing changes
    EXPECT_EQ(timer.GetDuration(), 0.0);

    timer.Start();
    // Durations come out in milliseconds: 2500 microseconds read as 2.5.
    clock.AdvanceUs(2500);  // 2500 counts * 1000 / 1000000 counts per second
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 2.5);
    clock.AdvanceUs(1);
    timer.Stop();
    clock.AdvanceMs(50);
    // The frozen value is 2.5 + 0.001 = 2.501, unaffected by the 50 ms that pass after Stop.
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 2.501);  // the stopped value, counter not read

    timer.Start();
    clock.AdvanceMs(3);
    // Restarting measures from zero again rather than adding to 2.501.
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 3.0);
}

// Runs before any other test calibrates, since the speed is cached for the process.
TEST(PerfSections, CalibrationOnAStoppedCounterGivesOne)
{
    plat::VirtualClock clock;
    clock.Install();
    // With the clock never advancing, the calibration measures no cycles and settles on 1.
    EXPECT_EQ(PerfSections::CpuSpeed(), 1);
}

TEST(PerfSections, NestedSectionsAndUnknownStops)
{
    // Passing false starts collection at once; true starts it paused.
    PerfSections::Start(false);
    ASSERT_TRUE(PerfSections::IsRunning());
    PerfSections::RecordSample("B", false, 50);   // stop of an unknown section: ignored
    PerfSections::RecordSample("A", true, 100);
    // A start inside an open section adds a call and depth but not a new timing. A runs from 100
    // to its outermost stop at 400, giving 300 cycles.
    PerfSections::RecordSample("A", true, 150);   // nested: a call, but not timed on its own
    PerfSections::RecordSample("A", false, 200);
    PerfSections::RecordSample("A", false, 400);
    PerfSections::RecordSample("A", false, 450);  // one stop too many: ignored
    PerfSections::RecordSample("B", true, 600);
    PerfSections::RecordSample("B", false, 700);
    // B has two separate runs, 700 - 600 = 100 and 1100 - 800 = 300, for a total of 400 and a
    // longest of 300.
    PerfSections::RecordSample("B", true, 800);
    PerfSections::RecordSample("B", false, 1100);
    PerfSections::Stop();
    EXPECT_FALSE(PerfSections::IsRunning());

    const double speed = static_cast<double>(PerfSections::CpuSpeed());
    const auto& sections = PerfSections::Sections();
    ASSERT_EQ(sections.size(), 2u);
    const PerfSectionStats& a = sections.at("A");
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(a.depth, 0);
    EXPECT_EQ(a.totalCycles, 300u);
    // Times are cycles x 1000 / CpuSpeed, so 300 cycles give 300000 / speed.
    EXPECT_DOUBLE_EQ(a.totalTime, 300000.0 / speed);
    EXPECT_DOUBLE_EQ(a.longest, 300000.0 / speed);
    const PerfSectionStats& b = sections.at("B");
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(b.totalCycles, 400u);
    EXPECT_DOUBLE_EQ(b.longest, 300000.0 / speed);

    // A new run starts empty.
    PerfSections::Start(false);
    PerfSections::Stop();
    EXPECT_TRUE(PerfSections::Sections().empty());
}

TEST(PerfSections, PausedStartCollectsNothing)
{
    PerfSections::Start(true);
    // A paused start is not running, so the samples below are dropped.
    EXPECT_FALSE(PerfSections::IsRunning());
    PerfSections::RecordSample("A", true, 1);
    PerfSections::RecordSample("A", false, 2);
    PerfSections::Stop();
    EXPECT_TRUE(PerfSections::Sections().empty());
}

TEST(PerfSections, ReportListsSectionsByName)
{
    PerfSections::Start(false);
    // Sections are started in the order zeta then alpha, yet the report lists alpha first.
    PerfSections::RecordSample("zeta", true);
    PerfSections::RecordSample("alpha", true);
    PerfSections::RecordSample("alpha", false);
    PerfSections::RecordSample("zeta", false);
    PerfSections::Stop();

    const std::string report = PerfSections::GetReport();
    // rfind with position 0 matches only when the report starts with "Total Time: ".
    ASSERT_EQ(report.rfind("Total Time: ", 0), 0u) << report;
    const size_t alpha = report.find("\nalpha (1 calls, %");
    const size_t zeta = report.find("\nzeta (1 calls, %");
    ASSERT_NE(alpha, std::string::npos) << report;
    ASSERT_NE(zeta, std::string::npos) << report;
    EXPECT_LT(alpha, zeta);
    EXPECT_NE(report.find(" time): "), std::string::npos);
    EXPECT_NE(report.find(" avg, "), std::string::npos);
    EXPECT_EQ(report.back(), '\n');
    // The sections lie inside the run.
    EXPECT_LE(PerfSections::Sections().at("zeta").totalTime, PerfSections::TotalTime());
}
