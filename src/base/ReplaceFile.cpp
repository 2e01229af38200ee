#include "base/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {
namespace {

// A temporary file is "<file>.<pid>-<n>.tmp", locked (flock) by its writer from before anyone
// can rely on it until its name is settled. A killed writer's lock goes with the process, so a
// temporary nobody holds is a leftover, and the next save of the same file removes it.
constexpr std::string_view kTemporaryEnd = ".tmp";

bool IsTemporaryOf(std::string_view entry, std::string_view file)
{
    if (entry.size() <= file.size() + 1 + kTemporaryEnd.size() || !entry.starts_with(file) ||
        entry[file.size()] != '.' || !entry.ends_with(kTemporaryEnd))
        return false;
    const std::string_view id =
        entry.substr(file.size() + 1, entry.size() - file.size() - 1 - kTemporaryEnd.size());
    return id.find_first_not_of("0123456789abcdef-") == std::string_view::npos;
}

// Whether the name still leads to the open file.
bool NamesFile(const std::string& name, int fd)
{
    struct stat byName{}, open{};
    return lstat(name.c_str(), &byName) == 0 && fstat(fd, &open) == 0 && byName.st_dev == open.st_dev &&
           byName.st_ino == open.st_ino;
}

void LockOrGoOn(int fd, int how)
{
    // Without locks on this file system nothing is swept, and saving still works.
    while (flock(fd, how) != 0 && errno == EINTR) {
    }
}

void RemoveLeftovers(const std::string& folder, const std::string& file)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, file)) continue;
        const std::string leftover = folder + entry->d_name;
        const int fd = open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesFile(leftover, fd)) unlink(leftover.c_str());
        close(fd);
    }
    closedir(dir);
}

struct Temporary {
    int fd = -1;
    std::string path;
};

Temporary CreateTemporary(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char id[32];
        std::snprintf(id, sizeof id, ".%x-%x", unsigned(getpid()), counter++);
        std::string temporary = path + id + std::string(kTemporaryEnd);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        LockOrGoOn(fd, LOCK_EX);
        // A sweep that opened the new file before the lock may have removed its name.
        if (NamesFile(temporary, fd)) return {fd, std::move(temporary)};
        close(fd);
    }
    return {};
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

FileReplace Replace(const std::string& path, OverExisting existing,
                    const std::function<bool(int fd, const std::string& temporary)>& write)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    RemoveLeftovers(folder, path.substr(folder.size()));
    const Temporary temporary = CreateTemporary(path);
    if (temporary.fd < 0) return FileReplace::kNotCreated;
    // A killed program's writes are in the page cache already and the rename shows them whole;
    // the flush is for a power cut, after which the new name could otherwise hold an empty file.
    bool done = write(temporary.fd, temporary.path) && fsync(temporary.fd) == 0;
    if (done)
        done = existing == OverExisting::kReplace ? std::rename(temporary.path.c_str(), path.c_str()) == 0
                                                  : MoveFileNoReplace(temporary.path, path);
    if (!done) unlink(temporary.path.c_str());
    close(temporary.fd);  // the lock goes only once the name is settled
    return done ? FileReplace::kDone : FileReplace::kNotWritten;
}

}  // namespace

FileReplace ReplaceFileContents(const std::string& path, std::string_view bytes, OverExisting existing)
{
    return Replace(path, existing, [bytes](int fd, const std::string&) { return WriteAll(fd, bytes); });
}

FileReplace ReplaceFileThrough(const std::string& path,
                               const std::function<bool(int fd, const std::string& temporary)>& write)
{
    return Replace(path, OverExisting::kReplace, write);
}

bool MoveFileNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return MoveFileByLink(from, to);
}

bool MoveFileByLink(const std::string& from, const std::string& to)
{
    if (link(from.c_str(), to.c_str()) != 0) return false;
    if (unlink(from.c_str()) == 0) return true;
    unlink(to.c_str());
    return false;
}

}  // namespace Lumo
