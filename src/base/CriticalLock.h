// The framework's basic lock. The display takes it again while already holding it, so it
// is recursive.
#pragma once
#include <mutex>

namespace Lumo {

class CriticalLock {
public:
    CriticalLock() = default;
    CriticalLock(const CriticalLock&) = delete;
    CriticalLock& operator=(const CriticalLock&) = delete;

    void Enter() { mMutex.lock(); }
    void Leave() { mMutex.unlock(); }

    // Lockable, so std::lock_guard and std::unique_lock work too.
    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return mMutex.try_lock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a CriticalLock for the lifetime of the scope.
class CriticalLockGuard {
public:
    explicit CriticalLockGuard(CriticalLock& lock) : mLock(lock) { mLock.Enter(); }
    ~CriticalLockGuard() { mLock.Leave(); }
    CriticalLockGuard(const CriticalLockGuard&) = delete;
    CriticalLockGuard& operator=(const CriticalLockGuard&) = delete;

private:
    CriticalLock& mLock;
};

}  // namespace Lumo
