// One running copy per user. The running copy holds a lock file; next to it lies a pipe
// through which a second copy, refused the lock, asks the running one to come to the front.
#pragma once
#include <string>

namespace plat {

class RunningCopy {
public:
    // The files "<name>.lock" and "<name>.notify" in the folder (made when missing).
    RunningCopy(std::string folder, std::string name);
    ~RunningCopy();  // gives up the lock
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // True when this is (now) the running copy; false when another copy holds the lock.
    bool TryBecomeRunningCopy();
    // From a second copy: asks the running copy to come to the front. False when no running
    // copy listens.
    bool NotifyRunningCopy();
    // In the running copy's loop: true when a second copy asked since the last poll.
    bool PollNotification();

private:
    void OpenNotifyPipe();

    std::string mLockPath;
    std::string mPipePath;
    int mLockFd = -1;
    int mPipeFd = -1;
};

}  // namespace plat
