/*
 * Tests a named running-copy lock kept in a per-test directory. Each product name admits one
 * holder. A refused copy can notify the holder through a pipe that the holder polls, and the lock
 * and its listener go away when the holder is destroyed or its process dies. The fixture gives
 * each test a fresh directory named after the test. The last test forks a child to hold the lock
 * in another process and reads single report bytes from it over a pipe.
 */
#include "platform/RunningCopy.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RunningCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own directory, removed first, so a lock or pipe left by an earlier
        // run cannot change the result.
        mDir = (fs::path(TORVANEL_TEST_TMP) /
                (std::string("copy-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        fs::remove_all(mDir);
    }
    std::string mDir;
};

}  // namespace

TEST_F(RunningCopyTest, SecondCopyIsRefusedAndItsNotificationArrivesOnce)
{
    plat::RunningCopy first(mDir, "Torvanel");
    plat::RunningCopy second(mDir, "Torvanel");
    EXPECT_FALSE(second.NotifyRunningCopy());  // nobody runs yet
    ASSERT_TRUE(first.TryBecomeRunningCopy());
    // Asking again while already holding the lock still answers true.
    EXPECT_TRUE(first.TryBecomeRunningCopy());
    EXPECT_FALSE(first.PollNotification());

    EXPECT_FALSE(second.TryBecomeRunningCopy());
    EXPECT_TRUE(second.NotifyRunningCopy());
    EXPECT_TRUE(second.NotifyRunningCopy());
    EXPECT_TRUE(first.PollNotification());
    EXPECT_FALSE(first.PollNotification());  // both asks were taken by the one poll
    EXPECT_FALSE(second.PollNotification());

    // Another product name is another lock.
    plat::RunningCopy other(mDir, "Other");
    EXPECT_TRUE(other.TryBecomeRunningCopy());
}

TEST_F(RunningCopyTest, LockIsReleasedWhenTheRunningCopyEnds)
{
    auto first = std::make_unique<plat::RunningCopy>(mDir, "Torvanel");
    plat::RunningCopy second(mDir, "Torvanel");
    ASSERT_TRUE(first->TryBecomeRunningCopy());
    EXPECT_FALSE(second.TryBecomeRunningCopy());
    first.reset();
    EXPECT_FALSE(second.NotifyRunningCopy());  // the pipe has no listener any more
    ASSERT_TRUE(second.TryBecomeRunningCopy());
    plat::RunningCopy third(mDir, "Torvanel");
    EXPECT_TRUE(third.NotifyRunningCopy());
    EXPECT_TRUE(second.PollNotification());
}

TEST_F(RunningCopyTest, AFileInPlaceOfThePipeIsReplaced)
{
    fs::create_directories(mDir);
    // A plain file sits where the notification pipe goes. TryBecomeRunningCopy must replace it so
    // that a later notify reaches the holder.
    std::ofstream(mDir + "/Torvanel.notify") << "junk";
    plat::RunningCopy first(mDir, "Torvanel");
    ASSERT_TRUE(first.TryBecomeRunningCopy());
    EXPECT_FALSE(first.PollNotification());
    EXPECT_TRUE(plat::RunningCopy(mDir, "Torvanel").NotifyRunningCopy());
    EXPECT_TRUE(first.PollNotification());
}

TEST_F(RunningCopyTest, AnotherProcessHearsTheSecondCopyAndItsDeathFreesTheLock)
{
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(600);  // never outlive a failed test
        // The running copy: says it runs, waits for the second copy.
        plat::RunningCopy running(mDir, "Torvanel");
        char report = running.TryBecomeRunningCopy() ? 'R' : 'X';
        if (write(toParent[1], &report, 1) != 1)
            _exit(1);
        report = waiting::Until([&] { return running.PollNotification(); }) ? 'N' : 'T';
        if (write(toParent[1], &report, 1) != 1)
            _exit(1);
        pause();  // killed by the parent while holding the lock
        _exit(0);
    }
    close(toParent[1]);
    // Kills and reaps the child if an assertion returns early. On the normal path pid is set to 0
    // once the child is reaped, so the destructor does nothing.
    struct KillOnFailure {
        pid_t pid;
        ~KillOnFailure()
        {
            if (pid > 0 && kill(pid, SIGKILL) == 0)
                waitpid(pid, nullptr, 0);
        }
    } guard{child};
    char report = 0;
    // Blocks until the child reports: 'R' means it holds the lock, 'X' that it was refused.
    ASSERT_EQ(read(toParent[0], &report, 1), 1);
    EXPECT_EQ(report, 'R');

    plat::RunningCopy second(mDir, "Torvanel");
    EXPECT_FALSE(second.TryBecomeRunningCopy());
    EXPECT_TRUE(second.NotifyRunningCopy());
    // 'N' means the child's poll saw the notification; 'T' means waiting::Until gave up first.
    ASSERT_EQ(read(toParent[0], &report, 1), 1);
    EXPECT_EQ(report, 'N');

    // SIGKILL gives the child no chance to release anything itself, so the lock being free
    // afterwards shows that the process ending releases it.
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    guard.pid = 0;
    close(toParent[0]);
    EXPECT_TRUE(second.TryBecomeRunningCopy());
}
