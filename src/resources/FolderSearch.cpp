/*
 * Lists the entries of one folder that match a mask with '*' and '?', compared without ASCII case,
 * and fills a PakFindData for each match. Start splits the pattern at its last '/', resolves the
 * folder part through LocateFolderFile, opens it and reads the first match. Next continues the
 * same directory stream, and the destructor closes it. Start returns null when nothing matches.
 */
#include "resources/FolderSearch.h"

#include "resources/FolderPath.h"

#include <sys/stat.h>

#include <algorithm>

namespace Lumo {

namespace {

// A run of '*' is collapsed, then the rest of the mask is tried against each suffix of the name.
// For "*.txt" against "a.b.txt", the suffixes "a.b.txt", ".b.txt" and "b.txt" fail and ".txt"
// matches. '?' takes exactly one character.
bool MatchFrom(const char* name, const char* mask)
{
    while (*mask) {
        if (*mask == '*') {
            while (*mask == '*')
                ++mask;
            if (!*mask)
                return true;
            for (const char* rest = name; *rest; ++rest)
                if (MatchFrom(rest, mask))
                    return true;
            return false;
        }
        if (!*name)
            return false;
        if (*mask != '?' && AsciiUpper(*mask) != AsciiUpper(*name))
            return false;
        ++mask;
        ++name;
    }
    // The mask is used up, so the name must be used up too.
    return !*name;
}

uint64_t ToFileTime(const timespec& t)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t kEpochDelta = 11644473600LL;
    // The result counts 100-nanosecond ticks since 1601, so a time of 0 seconds becomes
    // 11644473600 × 10^7.
    return static_cast<uint64_t>((t.tv_sec + kEpochDelta) * 10000000LL + t.tv_nsec / 100);
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask)
{
    if (MatchFrom(name.c_str(), mask.c_str()))
        return true;
    // A mask ending in ".*" also matches a name without a dot against the mask with that ending
    // removed, so "readme" matches "*.*" through "*".
    return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
           name.find('.') == std::string::npos &&
           MatchFrom(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
}

FolderSearch::FolderSearch(DIR* dir, std::string folder, std::string mask)
    : mDir(dir), mFolder(std::move(folder)), mMask(std::move(mask))
{
}

FolderSearch::~FolderSearch()
{
    closedir(mDir);
}

std::unique_ptr<FolderSearch> FolderSearch::Start(const std::string& pattern, PakFindData* data)
{
    std::string path = pattern;
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t slash = path.rfind('/');
    // A pattern with no '/' searches the current folder and is used whole as the mask. A folder
    // part keeps its trailing '/', which the path join in Next allows for.
    std::string folder = slash == std::string::npos ? "." : LocateFolderFile(path.substr(0, slash + 1));
    std::string mask = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return nullptr;
    std::unique_ptr<FolderSearch> search(new FolderSearch(dir, folder, mask));
    if (!search->Next(data))
        return nullptr;
    return search;
}

bool FolderSearch::Next(PakFindData* data)
{
    while (dirent* entry = readdir(mDir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchesMask(name, mMask))
            continue;
        struct stat st;
        std::string full = mFolder.back() == '/' ? mFolder + name : mFolder + "/" + name;
        if (stat(full.c_str(), &st) != 0)
            continue;  // vanished, or a dangling link
        *data = PakFindData();
        data->fileName = name;
        data->attributes = S_ISDIR(st.st_mode) ? PAK_FILE_ATTRIBUTE_DIRECTORY : 0;
        uint64_t size = static_cast<uint64_t>(st.st_size);
        data->fileSizeHigh = static_cast<uint32_t>(size >> 32);
        data->fileSizeLow = static_cast<uint32_t>(size);
        // The modification time is reported as the creation time too.
        data->creationTime = ToFileTime(st.st_mtim);
        data->lastAccessTime = ToFileTime(st.st_atim);
        data->lastWriteTime = ToFileTime(st.st_mtim);
        return true;
    }
    return false;
}

}  // namespace Lumo
