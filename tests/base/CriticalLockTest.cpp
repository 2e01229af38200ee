/*
 * Checks that CriticalLock is re-entrant and exclusive. The owning thread can take it again
 * through Enter, CriticalLockGuard and std::lock_guard, and another thread's try_lock fails until
 * every entry is matched by a leave. Four threads bumping one counter under the guard lose no
 * increment.
 */
#include "base/CriticalLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Lumo::CriticalLock;
using Lumo::CriticalLockGuard;

TEST(CriticalLock, TheOwningThreadMayEnterAgain)
{
    CriticalLock lock;
    lock.Enter();
    {
        CriticalLockGuard again(lock);
        // std::lock_guard compiles here because CriticalLock offers lock and unlock, so it also
        // works with standard lock helpers.
        std::lock_guard<CriticalLock> third(lock);
    }
    bool otherGotIt = true;
    // The probe runs on a second thread because the owner itself would get the lock again.
    std::thread([&] { otherGotIt = lock.try_lock(); }).join();
    // Three entries and two leaves from the scopes above leave one entry still held.
    EXPECT_FALSE(otherGotIt);  // still held once
    lock.Leave();
    std::thread([&] {
        otherGotIt = lock.try_lock();
        // Leave only after a successful try_lock, so the lock is not held when it is destroyed.
        if (otherGotIt)
            lock.Leave();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(CriticalLock, ExcludesOtherThreads)
{
    CriticalLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CriticalLockGuard guard(lock);
                // The read and the write are separate steps, so any gap in exclusion shows up as
                // lost increments below 4 x 20000.
                const long seen = counter;
                counter = seen + 1;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}
