// File search in a real folder, the way the game's file search reports it: one record per
// matching name of the folder named by the pattern, the pattern's last component holding
// '*' (any run) and '?' (any one character) and compared without regard to ASCII case.
#pragma once
#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>

// One result of a file search.
struct PakFindData {
    uint32_t attributes = 0;  // PAK_FILE_ATTRIBUTE_DIRECTORY or 0
    // Windows FILETIME values: 100-nanosecond intervals since 1601-01-01 UTC.
    uint64_t creationTime = 0;
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0;
    uint32_t fileSizeHigh = 0;
    uint32_t fileSizeLow = 0;
    std::string fileName;  // without its folder
};

constexpr uint32_t PAK_FILE_ATTRIBUTE_DIRECTORY = 0x10;

namespace Lumo {

class FolderSearch {
public:
    // The first match of the pattern ('\' or '/' separators), or null when there is none.
    static std::unique_ptr<FolderSearch> Start(const std::string& pattern, PakFindData* data);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // The next match; false when the folder has no more.
    bool Next(PakFindData* data);

private:
    FolderSearch(DIR* dir, std::string folder, std::string mask);

    DIR* mDir;
    std::string mFolder;
    std::string mMask;
};

// Whether a name fits a mask of '*' and '?' without regard to ASCII case. A mask ending in
// ".*" also fits names without an extension, so "*.*" fits every name.
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace Lumo
