#include "base/ReplaceFile.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Lumo {

FileReplace ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FileReplace::kNotCreated;
    bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    if (written && std::rename(temp.c_str(), path.c_str()) == 0) return FileReplace::kDone;
    unlink(temp.c_str());
    return FileReplace::kNotWritten;
}

}  // namespace Lumo
