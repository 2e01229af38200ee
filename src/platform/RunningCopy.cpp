#include "platform/RunningCopy.h"

#include "platform/DebugLog.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr char kBringToFront = 'F';

bool IsPipe(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

RunningCopy::RunningCopy(std::string folder, std::string name)
    : mLockPath(folder + "/" + name + ".lock"), mPipePath(folder + "/" + name + ".notify")
{
}

RunningCopy::~RunningCopy()
{
    if (mPipeFd >= 0)
        close(mPipeFd);
    if (mLockFd >= 0)
        close(mLockFd);  // closing releases the lock, as the end of the process would
}

bool RunningCopy::TryBecomeRunningCopy()
{
    if (mLockFd >= 0)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(mLockPath).parent_path(), ec);
    // Close-on-exec, so that a browser started from the game does not keep the lock.
    const int fd = open(mLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        DebugOutput("Cannot open the lock file " + mLockPath + "\n");
        return false;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        close(fd);
        return false;
    }
    mLockFd = fd;
    OpenNotifyPipe();
    return true;
}

void RunningCopy::OpenNotifyPipe()
{
    // Only the lock holder gets here, so replacing whatever lies at the path is safe.
    for (int attempt = 0; attempt < 2 && mPipeFd < 0; ++attempt) {
        mPipeFd = open(mPipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (mPipeFd >= 0 && IsPipe(mPipeFd))
            return;
        if (mPipeFd >= 0) {
            close(mPipeFd);
            mPipeFd = -1;
        }
        unlink(mPipePath.c_str());
        mkfifo(mPipePath.c_str(), 0600);
    }
    // Still the running copy; it just hears no second copy.
    if (mPipeFd < 0)
        DebugOutput("Cannot open the notification pipe " + mPipePath + "\n");
}

bool RunningCopy::NotifyRunningCopy()
{
    // Opening for writing without blocking fails when nobody holds the read end.
    const int fd = open(mPipePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A read end of our own means the write cannot raise SIGPIPE if the running copy ends
    // in between; the byte is then simply dropped.
    const int guard = open(mPipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool sent = guard >= 0 && IsPipe(fd) && write(fd, &kBringToFront, 1) == 1;
    if (guard >= 0)
        close(guard);
    close(fd);
    return sent;
}

bool RunningCopy::PollNotification()
{
    if (mPipeFd < 0)
        return false;
    bool asked = false;
    char buffer[64];
    ssize_t n;
    while ((n = read(mPipeFd, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < n; ++i)
            asked = asked || buffer[i] == kBringToFront;
    }
    return asked;
}

}  // namespace plat
